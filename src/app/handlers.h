// Runs the handler a control's event names in the control table.
#pragma once

#include "runtime/control_table.h"
#include "runtime/runtime.h"

namespace kelvaro::app {

void runHandler(runtime::Handler handler, runtime::Runtime& rt);

}  // namespace kelvaro::app
