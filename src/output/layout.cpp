/*
 * Maps each layout to its word and back, and builds each kind's file path inside an output folder.
 * In the game layout the path starts with the kind's game folder; in the flat layout it starts
 * with nothing. Then come the prefix, the base name, the suffix and ".blp".
 */
#include "output/layout.h"

#include <algorithm>

namespace kelvaro::output {
namespace {

constexpr LayoutWord kLayoutWords[] = {
    {Layout::Flat, "flat"},
    {Layout::Game, "game"},
};

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::span<const LayoutWord> layoutWords() {
  return kLayoutWords;
}

std::string_view wordOf(Layout layout) {
  const auto* row = std::find_if(std::begin(kLayoutWords), std::end(kLayoutWords),
                                 [layout](const LayoutWord& r) { return r.layout == layout; });
  // This relies on every Layout having a row in kLayoutWords; otherwise the search returns the
  // table's end.
  return row->word;
}

std::optional<Layout> layoutNamed(const QString& word) {
  for (const LayoutWord& row : kLayoutWords) {
    if (word == fromUtf8(row.word)) return row.layout;
  }
  return std::nullopt;
}

QString kindSubfolder(const icons::IconKind& kind, Layout layout) {
  return layout == Layout::Game ? fromUtf8(kind.gameFolder) : QString();
}

QString kindFilePath(const icons::IconKind& kind, const QString& baseName, Layout layout) {
  // For example, in the flat layout with prefix "A", base name "Sword" and an empty suffix, the
  // result is "ASword.blp".
  return kindSubfolder(kind, layout) + fromUtf8(kind.prefix) + baseName + fromUtf8(kind.suffix) +
         QStringLiteral(".blp");
}

}  // namespace kelvaro::output
