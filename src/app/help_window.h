// The help window: one picture with the help text and a close button.
#pragma once

#include "runtime/runtime.h"

#include <QDialog>
#include <QPixmap>

namespace kelvaro::app {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  HelpWindow(runtime::Runtime& rt, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap background_;
};

}  // namespace kelvaro::app
