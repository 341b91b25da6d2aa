/*
 * Stores the chosen output layout in the program state and, when a settings service exists, saves
 * its word under the "export/layout" key. At start that word is read back, and a missing or
 * unknown word gives Flat.
 */
#include "export/output_layout.h"

namespace kelvaro::exporting {
namespace {

QString layoutKey() {
  return QStringLiteral("export/layout");
}

}  // namespace

void chooseOutputLayout(runtime::Runtime& rt, OutputLayout layout) {
  rt.state().outputLayout = layout;
  if (runtime::Settings* settings = rt.services().settings)
    settings->setValue(layoutKey(), runtime::toQString(wordOf(layout)));
}

void restoreOutputLayout(runtime::Runtime& rt) {
  const runtime::Settings* settings = rt.services().settings;
  // Without a settings service the state's layout keeps whatever value it already holds.
  if (settings == nullptr) return;
  rt.state().outputLayout = layoutNamed(settings->value(layoutKey())).value_or(OutputLayout::Flat);
}

}  // namespace kelvaro::exporting
