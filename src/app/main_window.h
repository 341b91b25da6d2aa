// The main window: a frameless 719-pixel-wide window whose widgets are built
// from the control table. Widgets show the board; events run handlers.
#pragma once

#include "runtime/runtime.h"

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace kelvaro::app {

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(runtime::Runtime& rt);

  QWidget* control(const QString& name) const { return controls_.value(name); }
  // Clicks a control as the user would (tests and scripted runs).
  void click(const QString& name);

 signals:
  void firstPaint();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void buildControls();
  QWidget* makeControl(const runtime::ControlSpec& row);
  void showBoardValue(const QString& name);
  void followWindowState();
  void pasteFromClipboard();
  void run(runtime::Handler handler);

  runtime::Runtime& rt_;
  QPixmap background_;
  QHash<QString, QWidget*> controls_;
  std::optional<QPoint> dragOffset_;
  bool painted_ = false;
};

}  // namespace kelvaro::app
