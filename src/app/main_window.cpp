#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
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

#include "app/handlers.h"
#include "app/lifecycle.h"
#include "app/widgets.h"
#include "compose/import.h"
#include "runtime/texts.h"

namespace kelvaro::app {
namespace {

using runtime::ControlKind;
using runtime::ControlSpec;

constexpr int kTitleStripHeight = 31;
constexpr int kSpinnerWidth = 16;

void setTextColour(QWidget* widget, const ControlSpec& row) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, row.qcolour());
  palette.setColor(QPalette::Text, row.qcolour());
  palette.setColor(QPalette::ButtonText, row.qcolour());
  widget->setPalette(palette);
}

bool isDecoration(const ControlSpec& row) {
  return row.kind == ControlKind::GroupBox || row.kind == ControlKind::ShapeBox;
}

// Which import a file dropped on a source canvas runs.
std::optional<compose::ImportTarget> dropTarget(std::string_view canvas) {
  if (canvas == "画板1") return compose::ImportTarget::Background;
  if (canvas == "画板2") return compose::ImportTarget::Overlay;
  if (canvas == "画板17") return compose::ImportTarget::Single;
  return std::nullopt;
}

}  // namespace

MainWindow::MainWindow(runtime::Runtime& rt)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      rt_(rt),
      background_(assetPixmap("window/main-background.png")) {
  setWindowTitle(QString::fromUtf8(texts::kMainCaption));
  setWindowIcon(QIcon(assetPixmap("window/app-icon.png")));
  move(50, 50);
  setFixedSize(runtime::kWindowWidth, runtime::kFullHeight);
  buildControls();

  connect(&rt_.board(), &runtime::Board::changed, this, &MainWindow::showBoardValue);
  connect(&rt_.board(), &runtime::Board::windowChanged, this, &MainWindow::followWindowState);
  auto* paste = new QShortcut(QKeySequence::Paste, this);
  connect(paste, &QShortcut::activated, this, &MainWindow::pasteFromClipboard);

  // The created handler: themed look, compact height, flags cleared.
  QApplication::setStyle(QStringLiteral("Fusion"));
  onMainWindowCreated(rt_);
}

void MainWindow::buildControls() {
  // Group boxes and shape boxes lie behind every control they overlap.
  for (bool decorations : {true, false}) {
    for (const ControlSpec& row : runtime::controlTable()) {
      if (isDecoration(row) != decorations) continue;
      if (QWidget* widget = makeControl(row)) {
        QRect place = runtime::windowPlace(row);
        // The up-down spinner sits beside its edit box, as in the classic control.
        if (widget->property("spinnerBeside").toBool())
          place.setWidth(place.width() + kSpinnerWidth);
        widget->setGeometry(place);
        widget->setObjectName(runtime::toQString(row.name));
        widget->setVisible(!(row.flags & runtime::kHidden));
        widget->setEnabled(!(row.flags & runtime::kDisabled));
        controls_.insert(runtime::toQString(row.name), widget);
      }
    }
  }
}

QWidget* MainWindow::makeControl(const ControlSpec& row) {
  const QString name = runtime::toQString(row.name);
  const QString text = runtime::toQString(row.text);
  const runtime::Handler handler = row.handler;
  auto onClick = [this, handler] { run(handler); };
  switch (row.kind) {
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(text, this);
      box->setStyleSheet(QStringLiteral("QGroupBox { color: %1; }").arg(row.qcolour().name()));
      return box;
    }
    case ControlKind::ShapeBox:
      return new ShapeBox(row.qcolour(), this);
    case ControlKind::Label: {
      auto* label = new QLabel(text, this);
      setTextColour(label, row);
      return label;
    }
    case ControlKind::EditBox: {
      if (row.flags & runtime::kSpinner) {
        // Changes through its arrows only: no typed text can reach the export.
        auto* spin = new QSpinBox(this);
        spin->setRange(0, 100);
        spin->setValue(text.toInt());
        spin->findChild<QLineEdit*>()->setReadOnly(true);
        spin->setAlignment(Qt::AlignCenter);
        spin->setProperty("spinnerBeside", true);
        setTextColour(spin, row);
        connect(spin, &QSpinBox::valueChanged, this, [this, name](int value) {
          rt_.board().setText(name.toStdString(), QString::number(value));
        });
        return spin;
      }
      auto* edit = new QLineEdit(text, this);
      edit->setReadOnly(true);
      edit->setFrame(true);
      if (row.flags & runtime::kCentred) edit->setAlignment(Qt::AlignCenter);
      setTextColour(edit, row);
      return edit;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(text, this);
      connect(button, &QPushButton::clicked, this, onClick);
      return button;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioBox: {
      QAbstractButton* box = row.kind == ControlKind::CheckBox
                                 ? static_cast<QAbstractButton*>(new QCheckBox(text, this))
                                 : new QRadioButton(text, this);
      box->setAutoExclusive(false);  // handlers set both mode radios themselves
      box->setChecked(rt_.board().check(row.name) == 1);
      connect(box, &QAbstractButton::toggled, this,
              [this, name](bool on) { rt_.board().setCheck(name.toStdString(), on ? 1 : 0); });
      return box;
    }
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(this);
      combo->addItems(text.split('\n'));
      combo->setCurrentIndex(-1);
      connect(combo, &QComboBox::activated, this, [this, name, handler](int index) {
        rt_.board().setSelection(name.toStdString(), index);
        run(handler);
      });
      return combo;
    }
    case ControlKind::Canvas: {
      auto* view = new CanvasView(rt_.board(), name, this);
      if (auto target = dropTarget(row.name)) {
        view->acceptDrops(
            [this, target](const QString& path) { compose::importPath(rt_, *target, path); });
      }
      return view;
    }
    case ControlKind::PictureBox: {
      auto* label = new QLabel(this);
      const runtime::Bytes bytes = rt_.board().picture(row.name);
      label->setPixmap(QPixmap::fromImage(runtime::decodePicture(bytes)));
      return label;
    }
    case ControlKind::ImageButton: {
      const QString stem = "window/" + runtime::toQString(row.asset);
      const QPixmap normal = assetPixmap(stem + "-normal.png");
      // The banner has no pressed picture: it keeps its pointer-over look.
      const QPixmap hover = assetPixmap(stem + "-hover.png");
      auto* button = new ImageButton(normal, hover,
                                     row.handler == runtime::Handler::Link ? hover : normal, this);
      if (row.handler == runtime::Handler::Link)
        button->setToolTip(QStringLiteral("Kelvaro 使用指南"));
      connect(button, &QAbstractButton::clicked, this, onClick);
      return button;
    }
    case ControlKind::HyperlinkBox:
      return new QLabel(text, this);
    case ControlKind::OpenDialog:
    case ControlKind::SaveDialog:
      return nullptr;  // dialogs open as windows of their own when shown
  }
  return nullptr;
}

void MainWindow::showBoardValue(const QString& name) {
  QWidget* widget = controls_.value(name);
  const std::string key = name.toStdString();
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
  } else if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
    label->setText(rt_.board().text(key));
  }
}

void MainWindow::followWindowState() {
  setFixedSize(runtime::kWindowWidth, rt_.board().windowHeight());
  if (rt_.board().windowState() == 2) {
    rt_.board().setWindowState(0);
    showMinimized();
  }
}

void MainWindow::pasteFromClipboard() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr) return;
  if (data->hasImage()) {
    compose::importPastedImage(rt_, qvariant_cast<QImage>(data->imageData()));
  } else if (data->hasUrls() && data->urls().size() == 1 && data->urls().front().isLocalFile()) {
    compose::importPath(rt_, compose::ImportTarget::Single, data->urls().front().toLocalFile());
  }
}

void MainWindow::click(const QString& name) {
  if (auto* button = qobject_cast<QAbstractButton*>(controls_.value(name))) button->click();
}

void MainWindow::run(runtime::Handler handler) {
  runHandler(handler, rt_);
}

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (background_.isNull()) {
    painter.fillRect(rect(), QColor(242, 242, 242));
  } else {
    painter.drawPixmap(0, 0, background_);
  }
  if (!painted_) {
    painted_ = true;
    emit firstPaint();
  }
}

// The window has no system title bar: dragging the title strip moves it.
void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || event->position().y() >= kTitleStripHeight) return;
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
