// The title strip's list of the pictures imported lately.
#pragma once

#include <QMenu>
#include <functional>

#include "runtime/runtime.h"

namespace kelvaro::app {

// Fills `menu` afresh from the remembered list: newest first, each opening
// as the import it came from; a file no longer there is shown disabled.
// `imported` runs after each import the menu makes.
void fillRecentMenu(QMenu* menu, runtime::Runtime& rt, const std::function<void()>& imported);

}  // namespace kelvaro::app
