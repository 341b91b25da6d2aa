// The main window: a frameless 719-pixel-wide window whose widgets are built
// from the control table. Widgets show the board; events run handlers. A
// right click on the title strip opens the window's own menu (the export into
// a map, the export's layout, the language); the preview canvases and the quality box tell the
// sizes of the files an export writes.
#pragma once

#include <QAbstractButton>
#include <QActionGroup>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <array>
#include <vector>

#include "app/painted_controls.h"
#include "app/shortcuts.h"
#include "app/widgets.h"
#include "export/preview_sizes.h"
#include "runtime/runtime.h"

namespace kelvaro::app {

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(runtime::Runtime& rt);

  // The control's widget, built first when it lies in the area below the
  // compact height; nothing for dialogs and for the controls the window
  // paints itself.
  QWidget* control(runtime::ControlId id);
  // The group boxes, labels and shape boxes the window paints, in the order
  // it paints them.
  const std::vector<PaintedControl>& paintedControls() const { return paintedControls_; }
  // Clicks a control as the user would (tests and scripted runs).
  void click(runtime::ControlId id);

 signals:
  void firstPaint();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The controls of one area: those the window shows at its compact height,
  // or those below it (the level area and the scratch canvases), which are
  // built only when first needed.
  void buildControls(bool belowCompactHeight);
  void buildAreaBelow();
  QWidget* builtControl(runtime::ControlId id) const { return controls_[id.row()]; }
  // One maker per kind of control, each following its table row.
  QWidget* makeControl(runtime::ControlId id);
  QWidget* makeEditBox(runtime::ControlId id);
  QWidget* makeSpinner(runtime::ControlId id);
  QWidget* makeButton(runtime::ControlId id);
  QWidget* makeTickBox(runtime::ControlId id, QAbstractButton* box);
  QWidget* makeComboBox(runtime::ControlId id);
  QWidget* makeCanvas(runtime::ControlId id);
  QWidget* makePictureBox(runtime::ControlId id);
  QWidget* makeImageButton(runtime::ControlId id);
  void showBoardValue(runtime::ControlId id);
  void showPaintedValue(runtime::ControlId id);
  void followWindowState();
  void pasteFromClipboard();
  void run(runtime::Action action);
  void exportIntoMap();
  // A close that came while an export pumped events takes effect once it ended.
  void closeIfAskedDuringExport();
  void buildTitleMenu();
  // The keyboard's commands, made from the shortcut table; the title strip's
  // menu shows them with their keys.
  void buildCommands();
  void runCommand(Command command);
  void copyWorkingPicture();
  void measureSizes();
  void showSizeTips();

  runtime::Runtime& rt_;
  AssetDecode titleStrip_;
  std::array<QWidget*, runtime::kControlCount> controls_{};  // by table row
  std::vector<PaintedControl> paintedControls_;
  QMenu* titleMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  std::vector<QAction*> commands_;  // in the shortcut table's order
  QAction* gameLayoutItem_ = nullptr;
  QActionGroup* languageItems_ = nullptr;
  exporting::PreviewSizes sizes_;  // of the last build at the quality box's quality
  std::optional<QPoint> dragOffset_;
  bool painted_ = false;
  bool areaBelowBuilt_ = false;
  bool closeWhenExportEnds_ = false;
};

}  // namespace kelvaro::app
