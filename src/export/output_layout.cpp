#include "export/output_layout.h"

#include <algorithm>

namespace kelvaro::exporting {
namespace {

constexpr LayoutWord kLayoutWords[] = {
    {OutputLayout::Flat, "flat"},
    {OutputLayout::Game, "game"},
};

}  // namespace

std::span<const LayoutWord> layoutWords() {
  return kLayoutWords;
}

std::string_view wordOf(OutputLayout layout) {
  const auto* row = std::find_if(std::begin(kLayoutWords), std::end(kLayoutWords),
                                 [layout](const LayoutWord& r) { return r.layout == layout; });
  return row->word;
}

std::optional<OutputLayout> layoutNamed(const QString& word) {
  for (const LayoutWord& row : kLayoutWords) {
    if (word == runtime::toQString(row.word)) return row.layout;
  }
  return std::nullopt;
}

QString kindSubfolder(const variants::IconVariant& kind, OutputLayout layout) {
  switch (layout) {
    case OutputLayout::Flat:
      return {};
    case OutputLayout::Game:
      return runtime::toQString(kind.gameFolder);
  }
  return {};
}

}  // namespace kelvaro::exporting
