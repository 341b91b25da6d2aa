#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QWindow>
#include <algorithm>

#include "app/handlers.h"
#include "app/icon_view.h"
#include "app/lifecycle.h"
#include "app/painted_controls.h"
#include "app/picture_clipboard.h"
#include "app/recent_menu.h"
#include "app/widgets.h"
#include "compose/import.h"
#include "compose/undo.h"
#include "export/map_export_job.h"
#include "export/output_layout.h"
#include "system/interrupts.h"
#include "system/language.h"
#include "system/texts.h"
#include "variants/previews.h"

namespace kelvaro::app {
namespace {

using runtime::ControlEntry;
using runtime::ControlId;
using runtime::ControlKind;

constexpr int kSpinnerWidth = 16;
constexpr int kCheckIndicator = 20;  // a tick box's square and its gap
constexpr int kButtonPadding = 4;    // between a push button's edge and its text

void setTextColour(QWidget* widget, const ControlEntry& row) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, row.qcolour());
  palette.setColor(QPalette::Text, row.qcolour());
  palette.setColor(QPalette::ButtonText, row.qcolour());
  widget->setPalette(palette);
}

bool isDecoration(const ControlEntry& row) {
  return row.kind == ControlKind::GroupBox || row.kind == ControlKind::ShapeBox;
}

bool liesBelowCompactHeight(ControlId id) {
  return runtime::windowPlace(id).top() >= runtime::kCompactHeight;
}

}  // namespace

MainWindow::MainWindow(runtime::Runtime& rt)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      rt_(rt),
      titleStrip_("window/main-title.png") {
  // The themed look before any control exists: a style set afterwards would
  // polish every control a second time.
  QApplication::setStyle(QStringLiteral("Fusion"));
  setWindowTitle(QString::fromUtf8(texts::kMainCaption));
  setWindowIcon(assetIcon("window/app-icon.png"));
  move(50, 50);
  setFixedSize(runtime::kWindowWidth, runtime::kFullHeight);
  buildControls(false);

  buildCommands();
  buildTitleMenu();
  measureSizes();
  connect(&rt_.board(), &runtime::Board::changed, this, &MainWindow::showBoardValue);
  connect(&rt_.board(), &runtime::Board::windowChanged, this, &MainWindow::followWindowState);
  // Only the previews built now: those of the level area are watched when
  // that area is built (buildAreaBelow).
  openIconViewsFromPreviews(rt_, [this](ControlId id) { return builtControl(id); }, this);

  // The created handler: compact height, flags cleared.
  onMainWindowCreated(rt_);
}

// Each area's widgets read the board as they are built, so an area built late
// shows the same values as one built at start. The areas do not overlap.
void MainWindow::buildControls(bool belowCompactHeight) {
  // Group boxes and shape boxes lie behind every control they overlap.
  for (bool decorations : {true, false}) {
    for (ControlId id : runtime::kAllControls) {
      const ControlEntry& row = id.entry();
      if (isDecoration(row) != decorations || liesBelowCompactHeight(id) != belowCompactHeight)
        continue;
      if (isPainted(row.kind)) {
        paintedControls_.push_back(
            paintedControl(id, runtime::windowPlace(id), rt_.board().text(id), font()));
        continue;
      }
      QWidget* widget = makeControl(id);
      if (widget == nullptr) continue;  // dialogs open as windows of their own when shown
      QRect place = runtime::windowPlace(id);
      // The up-down spinner sits beside its edit box, as in the classic control.
      if (row.flags & runtime::kSpinner) place.setWidth(place.width() + kSpinnerWidth);
      widget->setGeometry(place);
      widget->setObjectName(runtime::toQString(row.name));
      widget->setVisible(!(row.flags & runtime::kHidden));
      widget->setEnabled(!(row.flags & runtime::kDisabled));
      controls_[id.row()] = widget;
    }
  }
}

void MainWindow::buildAreaBelow() {
  if (areaBelowBuilt_) return;
  areaBelowBuilt_ = true;
  buildControls(true);
  openIconViewsFromPreviews(rt_, [this](ControlId id) { return builtControl(id); }, this);
  showSizeTips();
}

QWidget* MainWindow::control(ControlId id) {
  if (liesBelowCompactHeight(id)) buildAreaBelow();
  return builtControl(id);
}

QWidget* MainWindow::makeControl(ControlId id) {
  switch (id.entry().kind) {
    case ControlKind::EditBox:
      return (id.entry().flags & runtime::kSpinner) ? makeSpinner(id) : makeEditBox(id);
    case ControlKind::Button:
      return makeButton(id);
    case ControlKind::CheckBox:
      return makeTickBox(id, new QCheckBox(this));
    case ControlKind::RadioBox:
      return makeTickBox(id, new QRadioButton(this));
    case ControlKind::ComboBox:
      return makeComboBox(id);
    case ControlKind::Canvas:
      return makeCanvas(id);
    case ControlKind::PictureBox:
      return makePictureBox(id);
    case ControlKind::ImageButton:
      return makeImageButton(id);
    case ControlKind::HyperlinkBox:
      return new QLabel(runtime::toQString(id.entry().text), this);
    case ControlKind::GroupBox:
    case ControlKind::Label:
    case ControlKind::ShapeBox:  // painted by the window
    case ControlKind::OpenDialog:
    case ControlKind::SaveDialog:
      return nullptr;
  }
  return nullptr;
}

QWidget* MainWindow::makeEditBox(ControlId id) {
  auto* edit = new QLineEdit(rt_.board().text(id), this);
  edit->setReadOnly(true);
  edit->setFrame(true);
  if (id.entry().flags & runtime::kCentred) edit->setAlignment(Qt::AlignCenter);
  setTextColour(edit, id.entry());
  return edit;
}

// Changes through its arrows only: no typed text can reach the export.
QWidget* MainWindow::makeSpinner(ControlId id) {
  auto* spin = new QSpinBox(this);
  spin->setRange(0, 100);
  spin->setValue(runtime::toQString(id.entry().text).toInt());
  spin->findChild<QLineEdit*>()->setReadOnly(true);
  spin->setAlignment(Qt::AlignCenter);
  setTextColour(spin, id.entry());
  connect(spin, &QSpinBox::valueChanged, this,
          [this, id](int value) { rt_.board().setText(id, QString::number(value)); });
  return spin;
}

QWidget* MainWindow::makeButton(ControlId id) {
  auto* button = new QPushButton(rt_.board().text(id), this);
  button->setFont(
      fittedFont(button->font(), button->text(), id.entry().place.width() - 2 * kButtonPadding));
  connect(button, &QPushButton::clicked, this, [this, id] { run(id.entry().action); });
  return button;
}

QWidget* MainWindow::makeTickBox(ControlId id, QAbstractButton* box) {
  box->setText(rt_.board().text(id));
  box->setAutoExclusive(false);  // handlers set both mode radios themselves
  box->setChecked(rt_.board().check(id) == 1);
  connect(box, &QAbstractButton::toggled, this,
          [this, id](bool on) { rt_.board().setCheck(id, on ? 1 : 0); });
  return box;
}

QWidget* MainWindow::makeComboBox(ControlId id) {
  auto* combo = new QComboBox(this);
  combo->addItems(runtime::translated(id.entry().text).split('\n'));
  combo->setCurrentIndex(-1);
  connect(combo, &QComboBox::activated, this, [this, id](int index) {
    rt_.board().setSelection(id, index);
    run(id.entry().action);
  });
  return combo;
}

QWidget* MainWindow::makeCanvas(ControlId id) {
  auto* view = new CanvasView(rt_.board(), id, this);
  const runtime::Action action = id.entry().action;
  if (takesDrops(action)) {
    view->acceptDrops([this, action](const QString& path) { runDrop(action, rt_, path); });
  }
  return view;
}

QWidget* MainWindow::makePictureBox(ControlId id) {
  auto* label = new QLabel(this);
  label->setPixmap(QPixmap::fromImage(runtime::decodePicture(rt_.board().picture(id))));
  return label;
}

// The banner has no pressed picture: it keeps its pointer-over look.
QWidget* MainWindow::makeImageButton(ControlId id) {
  const ControlEntry& row = id.entry();
  const QString stem = "window/" + runtime::toQString(row.asset);
  const bool isBanner = row.action == runtime::Action(runtime::Handler::Link);
  auto* button = new ImageButton(assetPixmap(stem + "-normal.png"), stem + "-hover.png",
                                 isBanner ? PressedLook::Hover : PressedLook::Normal, this);
  button->setToolTip(runtime::translated(row.text));
  connect(button, &QAbstractButton::clicked, this, [this, id] { run(id.entry().action); });
  return button;
}

void MainWindow::showBoardValue(ControlId key) {
  // The sizes follow the quality; the total, the ticked kinds.
  if (key == controls::kQualityBox) {
    measureSizes();
  } else if (key.entry().kind == ControlKind::CheckBox) {
    showSizeTips();
  }
  if (isPainted(key.entry().kind)) {
    showPaintedValue(key);
    return;
  }
  // A control not built yet takes the value from the board when it is.
  QWidget* widget = builtControl(key);
  if (widget == nullptr) return;
  // The files of the last export into a map are named only while its words show.
  if (key == controls::kStatusBox) widget->setToolTip(QString());
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(rt_.board().text(key));
  } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
    spin->setValue(rt_.board().text(key).toInt());
  } else if (auto* box = qobject_cast<QCheckBox*>(widget);
             box || qobject_cast<QRadioButton*>(widget)) {
    static_cast<QAbstractButton*>(widget)->setChecked(rt_.board().check(key) == 1);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(rt_.board().text(key));
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setCurrentIndex(rt_.board().selection(key));
  }
}

// A painted label or group title follows the board as a widget does.
void MainWindow::showPaintedValue(ControlId key) {
  for (PaintedControl& painted : paintedControls_) {
    if (painted.id != key) continue;
    update(paintedArea(painted));
    painted = paintedControl(key, painted.place, rt_.board().text(key), font());
    update(paintedArea(painted));
  }
}

void MainWindow::followWindowState() {
  if (rt_.board().windowHeight() > runtime::kCompactHeight) buildAreaBelow();
  setFixedSize(runtime::kWindowWidth, rt_.board().windowHeight());
  if (rt_.board().windowState() == 2) {
    rt_.board().setWindowState(0);
    showMinimized();
  }
}

void MainWindow::pasteFromClipboard() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  compose::recordingPictures(rt_, [&] {
    if (data->hasImage()) {
      compose::importPastedImage(rt_, qvariant_cast<QImage>(data->imageData()));
      variants::clearPreviews(rt_);
    } else if (data->hasUrls() && data->urls().size() == 1 && data->urls().front().isLocalFile()) {
      compose::importPath(rt_, compose::ImportTarget::Single, data->urls().front().toLocalFile());
    }
  });
}

void MainWindow::copyWorkingPicture() {
  copyPicture(rt_.board().picture(controls::kWorkingCanvas));
}

void MainWindow::buildCommands() {
  for (const Shortcut& row : shortcuts()) {
    if (row.place != ShortcutPlace::MainWindow) continue;
    auto* command = new QAction(runtime::translated(row.text), this);
    command->setShortcuts(keysOf(row));
    command->setShortcutVisibleInContextMenu(true);
    connect(command, &QAction::triggered, this, [this, which = row.command] { runCommand(which); });
    addAction(command);
    commands_.push_back(command);
  }
}

void MainWindow::runCommand(Command command) {
  switch (command) {
    case Command::Undo:
      compose::undoPictureChange(rt_);
      break;
    case Command::Redo:
      compose::redoPictureChange(rt_);
      break;
    case Command::CopyPicture:
      copyWorkingPicture();
      break;
    case Command::PastePicture:
      pasteFromClipboard();
      break;
    case Command::OpenPicture:
      run(runtime::Action(runtime::Handler::ImportSingle));
      break;
    case Command::Help:
      run(runtime::Action(runtime::Handler::Help));
      break;
    default:
      break;  // the enlarged view's and the previews' own keys
  }
}

void MainWindow::click(ControlId id) {
  if (auto* button = qobject_cast<QAbstractButton*>(control(id))) button->click();
}

void MainWindow::run(runtime::Action action) {
  runHandler(action, rt_);
  // A build changes the previews; the auxiliary switch, the ticked level kinds.
  if (action.handler == runtime::Handler::BuildPreviews) {
    measureSizes();
  } else {
    showSizeTips();
  }
  closeIfAskedDuringExport();
}

// The export into a map runs like the export button's; the status line's
// tooltip then names the files the map received.
void MainWindow::exportIntoMap() {
  const exporting::MapExportOutcome outcome = exporting::exportIntoMap(rt_);
  if (QWidget* status = builtControl(controls::kStatusBox))
    status->setToolTip(exporting::mapFilesTip(outcome));
  closeIfAskedDuringExport();
}

void MainWindow::closeIfAskedDuringExport() {
  if (closeWhenExportEnds_ && !rt_.state().exportState.jobRunning) {
    closeWhenExportEnds_ = false;
    runtime::interrupts::withdrawStopRequest();
    close();
  }
}

// The export into a map, the export's layout, as the program state holds
// it, and the interface's language; both choices are remembered for the next
// start.
void MainWindow::buildTitleMenu() {
  titleMenu_ = new QMenu(this);
  for (QAction* command : commands_) titleMenu_->addAction(command);
  titleMenu_->addSeparator();
  recentMenu_ = titleMenu_->addMenu(runtime::translated(texts::kRecentMenu));
  connect(recentMenu_, &QMenu::aboutToShow, this,
          [this] { fillRecentMenu(recentMenu_, rt_, [this] { measureSizes(); }); });
  titleMenu_->addSeparator();
  QAction* intoMap = titleMenu_->addAction(runtime::translated(texts::kExportIntoMapItem));
  connect(intoMap, &QAction::triggered, this, &MainWindow::exportIntoMap);
  gameLayoutItem_ = titleMenu_->addAction(runtime::translated(texts::kGameLayoutItem));
  gameLayoutItem_->setCheckable(true);
  connect(gameLayoutItem_, &QAction::toggled, this, [this](bool game) {
    exporting::chooseOutputLayout(rt_,
                                  game ? runtime::OutputLayout::Game : runtime::OutputLayout::Flat);
  });
  QMenu* languageMenu = titleMenu_->addMenu(QString::fromUtf8(texts::kLanguageMenu));
  languageItems_ = new QActionGroup(languageMenu);
  for (const runtime::LanguageRow& row : runtime::languages()) {
    QAction* item = languageMenu->addAction(QString::fromUtf8(row.ownName));
    item->setCheckable(true);
    item->setData(static_cast<int>(row.language));
    languageItems_->addAction(item);
    connect(item, &QAction::triggered, this,
            [this, language = row.language] { chooseLanguage(rt_, language); });
  }
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (event->pos().y() >= runtime::kTitleStripRows) return;
  const QSignalBlocker quiet(gameLayoutItem_);
  gameLayoutItem_->setChecked(rt_.state().outputLayout == runtime::OutputLayout::Game);
  const int nextStart = static_cast<int>(languageOfNextStart(rt_));
  for (QAction* item : languageItems_->actions()) item->setChecked(item->data() == nextStart);
  titleMenu_->popup(event->globalPos());
}

// One encode per preview canvas, a fraction of a millisecond each at 64 by 64.
void MainWindow::measureSizes() {
  sizes_ = exporting::measurePreviews(rt_);
  showSizeTips();
}

void MainWindow::showSizeTips() {
  for (const exporting::SizeTip& tip : exporting::sizeTips(rt_, sizes_)) {
    if (QWidget* widget = builtControl(tip.control)) widget->setToolTip(tip.text);
  }
}

// An export pumps events, so a close can arrive in the middle of it: the
// export is asked to stop, removes what it made, and the window closes once
// it has returned.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!rt_.state().exportState.jobRunning) {
    QWidget::closeEvent(event);
    return;
  }
  runtime::interrupts::requestStop();
  closeWhenExportEnds_ = true;
  event->ignore();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, titleStrip_.take());
  runtime::paintMainBody(painter, size());
  for (const PaintedControl& control : paintedControls_) {
    if (event->region().intersects(paintedArea(control))) paintControl(painter, control);
  }
  if (!painted_) {
    painted_ = true;
    emit firstPaint();
  }
}

// The window has no system title bar: dragging the title strip moves it.
void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || event->position().y() >= runtime::kTitleStripRows) return;
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragOffset_) move(event->globalPosition().toPoint() - *dragOffset_);
}

void MainWindow::mouseReleaseEvent(QMouseEvent*) {
  dragOffset_.reset();
}

}  // namespace kelvaro::app
