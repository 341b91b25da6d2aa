#include "export/output_layout.h"

#include <algorithm>

namespace kelvaro::exporting {
namespace {

constexpr LayoutWord kLayoutWords[] = {
    {OutputLayout::Flat, "flat"},
    {OutputLayout::Game, "game"},
};

QString layoutKey() {
  return QStringLiteral("export/layout");
}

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

void chooseOutputLayout(runtime::Runtime& rt, OutputLayout layout) {
  rt.state().outputLayout = layout;
  if (runtime::Settings* settings = rt.services().settings)
    settings->setValue(layoutKey(), runtime::toQString(wordOf(layout)));
}

void restoreOutputLayout(runtime::Runtime& rt) {
  const runtime::Settings* settings = rt.services().settings;
  if (settings == nullptr) return;
  rt.state().outputLayout = layoutNamed(settings->value(layoutKey())).value_or(OutputLayout::Flat);
}

}  // namespace kelvaro::exporting
