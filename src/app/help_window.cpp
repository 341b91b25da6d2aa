#include "app/help_window.h"

#include <QPainter>

#include "app/lifecycle.h"
#include "app/widgets.h"
#include "system/language.h"
#include "system/texts.h"

namespace kelvaro::app {

HelpWindow::HelpWindow(runtime::Runtime& rt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      background_(assetPixmap("window/help-background.png")) {
  setWindowTitle(runtime::translated(texts::kHelpCaption));
  setFixedSize(400, 300);
  auto* close =
      new ImageButton(assetPixmap("window/button-close-normal.png"),
                      QStringLiteral("window/button-close-hover.png"), PressedLook::Normal, this);
  // The help window's close button is named like the main window's.
  close->setObjectName(runtime::toQString(controls::kCloseButton.layoutName()));
  close->setGeometry(368, 1, 30, 30);
  connect(close, &QAbstractButton::clicked, this, [&rt] { closeHelpWindow(rt); });
}

void HelpWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (background_.isNull()) {
    painter.fillRect(rect(), Qt::white);
  } else {
    painter.drawPixmap(0, 0, background_);
  }
}

}  // namespace kelvaro::app
