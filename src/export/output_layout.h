// The window's choice of how an export arranges its files (output/layout.h):
// the title strip's menu item, which the program remembers.
#pragma once

#include "output/layout.h"
#include "runtime/runtime.h"

namespace kelvaro::exporting {

using runtime::OutputLayout;
using output::LayoutWord;
using output::layoutWords;
using output::wordOf;
using output::layoutNamed;
using output::kindSubfolder;

// The title strip's choice: sets the layout the next exports use and
// remembers it in the settings service, when there is one.
void chooseOutputLayout(runtime::Runtime& rt, OutputLayout layout);
// At start: the remembered layout, or the default when none (or an unknown
// word) was remembered.
void restoreOutputLayout(runtime::Runtime& rt);

}  // namespace kelvaro::exporting
