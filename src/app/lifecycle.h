// The handlers of the main window's frame: created, close, minimise, the link
// banner, the auxiliary switch and the help button.
#pragma once

#include "runtime/runtime.h"

namespace kelvaro::app {

// Themed look, compact height, export flags cleared.
void onMainWindowCreated(runtime::Runtime& rt);
void closeMainWindow(runtime::Runtime& rt);
void minimiseMainWindow(runtime::Runtime& rt);
void openGuideLink(runtime::Runtime& rt);
// Opens the level area (height 510, twenty flags on) or closes it again.
void toggleAuxiliaryArea(runtime::Runtime& rt);
void openHelpWindow(runtime::Runtime& rt);
void closeHelpWindow(runtime::Runtime& rt);

}  // namespace kelvaro::app
