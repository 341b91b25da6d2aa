// --show: a window or menu opened over the main window for unattended runs,
// so that --screenshot can take it (the guide's pictures, checks by eye).
#pragma once

#include <QString>
#include <QWidget>

#include "app/shell.h"

namespace kelvaro::app {

// "help" (the help window), "menu" (the title strip's menu) or a preview name such as BTN (that
// icon's enlarged view, once a build made it). The widget opened, or nothing after saying why on
// stderr.
QWidget* showForScreenshot(Shell& shell, const QString& what);

}  // namespace kelvaro::app
