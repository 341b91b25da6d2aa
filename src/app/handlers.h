// Runs the handler a control's event names in the control table.
#pragma once

#include <QString>

#include "runtime/control_table.h"
#include "runtime/runtime.h"

namespace kelvaro::app {

void runHandler(runtime::Action action, runtime::Runtime& rt);

// Whether a file dropped on a control with this action is imported: the
// source canvases name the import a dropped file runs, without its dialog.
bool takesDrops(runtime::Action action);
void runDrop(runtime::Action action, runtime::Runtime& rt, const QString& path);

}  // namespace kelvaro::app
