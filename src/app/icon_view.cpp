/*
 * Shows one built icon enlarged in a non-modal dialog. PixelView scales the decoded picture by a
 * whole-number zoom with no smoothing, and IconView surrounds it with a zoom spin box, selectable
 * labels and copy and save actions. openIconView finds the icon the last build made for a variant
 * and opens the dialog, which deletes itself on close. PreviewOpener, a single event filter, turns
 * double-clicks or the view-icon key on preview canvases into openIconView calls, reading each
 * canvas's slot from a widget property.
 */
#include "app/icon_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "app/picture_clipboard.h"
#include "app/shortcuts.h"
#include "output/layout.h"
#include "runtime/bmp_codec.h"
#include "system/error_texts.h"
#include "system/files.h"
#include "system/language.h"
#include "system/texts.h"

namespace kelvaro::app {
namespace {

QString inUserLanguage(const char* text) {
  return runtime::translated(text);
}

// The game and its world editor write paths with backslashes.
QString gamePathOf(const icons::IconKind& kind, const QString& baseName) {
  // toNativeSeparators leaves forward slashes on Unix, so the replace makes every separator a
  // backslash on any platform: a/b.blp becomes a\b.blp.
  return QDir::toNativeSeparators(output::kindFilePath(kind, baseName, output::Layout::Game))
      .replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QLabel* selectableLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Where a saved icon goes first: the last export's folder, else the last
// import's, else home.
QString saveFolder(runtime::Runtime& rt) {
  for (const QString& folder : {rt.state().exportState.saveDirectory, rt.state().lastExportFolder,
                                rt.state().lastImportFolder}) {
    // A folder counts only if it is set and still exists as a directory; a remembered folder that
    // has since been deleted is skipped in favour of the next one.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  return QDir::homePath();
}

}  // namespace

PixelView::PixelView(QImage picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PixelView::setZoom(int zoom) {
  zoom_ = zoom;
  // No clamping here; IconView::setZoom and the spin box range keep the zoom between 1 and
  // kMostZoom. A 64 by 64 picture at zoom 4 fixes the widget at 256 by 256, and the dialog's
  // fixed-size layout grows to match.
  setFixedSize(sizeHint());
  update();
}

QSize PixelView::sizeHint() const {
  return picture_.size() * zoom_;
}

// Each picture pixel fills a whole zoom by zoom square: no smoothing, so the
// view shows exactly the bytes the export writes.
void PixelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(QPoint(0, 0), sizeHint()), picture_);
}

IconView::IconView(runtime::Runtime& rt, const variants::IconVariant& variant, icons::Icon icon,
                   QWidget* parent)
    : QDialog(parent), rt_(rt), icon_(std::move(icon)) {
  // The base name is read once, so changing the name box later does not change an open view's
  // stem, file name or game path.
  const QString baseName = currentBaseName(rt);
  fileStem_ = variant.stem(baseName);
  gamePath_ = gamePathOf(*icon_.kind, baseName);
  setWindowTitle(inUserLanguage(texts::kIconViewCaption));
  setObjectName(QStringLiteral("iconView"));

  pixels_ = new PixelView(runtime::decodePicture(icon_.picture), this);
  zoomBox_ = new QSpinBox(this);
  zoomBox_->setRange(1, kMostZoom);
  zoomBox_->setSuffix(QStringLiteral("×"));
  // Connected before the first setValue below, so that call already resizes the pixels through
  // this lambda.
  connect(zoomBox_, &QSpinBox::valueChanged, this, [this](int zoom) { pixels_->setZoom(zoom); });

  auto* copyImageButton = new QPushButton(inUserLanguage(texts::kCopyIconImage), this);
  auto* copyPathButton = new QPushButton(inUserLanguage(texts::kCopyGamePath), this);
  auto* saveButton = new QPushButton(inUserLanguage(texts::kSaveIconPng), this);
  auto* closeButton = new QPushButton(inUserLanguage(texts::kCloseIconView), this);
  connect(copyImageButton, &QPushButton::clicked, this, &IconView::copyImage);
  connect(copyPathButton, &QPushButton::clicked, this, &IconView::copyGamePath);
  connect(saveButton, &QPushButton::clicked, this, &IconView::saveAsPng);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(new QLabel(inUserLanguage(texts::kIconViewZoom), this));
  zoomRow->addWidget(zoomBox_);
  zoomRow->addStretch();
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {copyImageButton, copyPathButton, saveButton, closeButton})
    buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(pixels_, 0, Qt::AlignHCenter);
  layout->addLayout(zoomRow);
  layout->addWidget(selectableLabel(
      inUserLanguage(texts::kIconViewKind).arg(variants::previewName(variant)), this));
  const QString fileName = output::kindFilePath(*icon_.kind, baseName, output::Layout::Flat);
  layout->addWidget(selectableLabel(inUserLanguage(texts::kIconViewFile).arg(fileName), this));
  layout->addWidget(selectableLabel(inUserLanguage(texts::kIconViewGamePath).arg(gamePath_), this));
  layout->addLayout(buttons);

  for (const Shortcut& row : shortcuts()) {
    if (row.place != ShortcutPlace::IconView) continue;
    for (const QKeySequence& key : keysOf(row)) {
      auto* shortcut = new QShortcut(key, this);
      // The command is captured by value for each key; any icon-view command without its own case
      // closes the dialog.
      connect(shortcut, &QShortcut::activated, this, [this, command = row.command] {
        switch (command) {
          case Command::ZoomIn:
            // Goes through setZoom, which clamps, so zooming out at 1 or in at kMostZoom leaves
            // the value as it is and the spin box emits no change.
            setZoom(zoomBox_->value() + 1);
            break;
          case Command::ZoomOut:
            setZoom(zoomBox_->value() - 1);
            break;
          case Command::CopyIcon:
            copyImage();
            break;
          case Command::CopyGamePath:
            copyGamePath();
            break;
          case Command::SaveIcon:
            saveAsPng();
            break;
          default:
            close();
            break;
        }
      });
    }
  }
  zoomBox_->setValue(kFirstZoom);
  pixels_->setZoom(kFirstZoom);
}

void IconView::setZoom(int zoom) {
  zoomBox_->setValue(std::clamp(zoom, 1, kMostZoom));
}

void IconView::copyImage() {
  copyPicture(icon_.picture);
}

void IconView::copyGamePath() {
  QApplication::clipboard()->setText(gamePath_);
}

void IconView::saveAsPng() {
  runtime::Dialogs* dialogs = rt_.services().dialogs;
  if (dialogs == nullptr) return;
  runtime::DialogRequest request;
  request.title = inUserLanguage(texts::kSaveIconTitle);
  request.save = true;
  request.confirmOverwrite = true;
  request.filter = runtime::toQtFilter(inUserLanguage(texts::kPngFilter));
  request.initialName = fileStem_ + QStringLiteral(".png");
  request.directory = saveFolder(rt_);
  const std::optional<QString> chosen = dialogs->run(request);
  // A cancelled dialog or an empty name saves nothing and reports nothing.
  if (!chosen || chosen->isEmpty()) return;
  // A name typed without the suffix gets it; that file was not the one the
  // dialog asked about, so it is never replaced.
  QString path = QDir::fromNativeSeparators(*chosen);
  // A chosen icon.PNG is kept and counts as confirmed; a typed icon becomes icon.png and is
  // written with confirmed false.
  const bool confirmed = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
  if (!confirmed) path += QStringLiteral(".png");
  const auto png = pngOf(icon_.picture);
  // If the PNG cannot be made, the save stops without a message.
  if (!png) return;
  auto written = runtime::writeFileSafely(path, *png, confirmed);
  if (!written && rt_.services().messages != nullptr) {
    rt_.services().messages->error(
        inUserLanguage(texts::kSaveIconFailed)
            .arg(QDir::toNativeSeparators(path),
                 runtime::describe(written.error(), runtime::interfaceLanguage())));
  }
}

QString currentBaseName(runtime::Runtime& rt) {
  const QString typed = rt.board().text(controls::kNameBox);
  return typed.isEmpty() ? QString::fromUtf8(texts::kSaveInitialName) : typed;
}

IconView* openIconView(runtime::Runtime& rt, const variants::IconVariant& variant,
                       QWidget* parent) {
  const std::vector<icons::Icon>& built = rt.state().icons;
  // Only the first icon whose kind has the variant's slot is shown; with no build, or no icon for
  // that slot, nothing opens.
  const auto icon = std::ranges::find_if(
      built, [&](const icons::Icon& candidate) { return candidate.kind->slot == variant.slot; });
  if (icon == built.end()) return nullptr;
  auto* view = new IconView(rt, variant, *icon, parent);
  // The dialog is not modal and deletes itself on close, so the returned pointer is valid only
  // while the dialog is open.
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->show();
  return view;
}

namespace {

// Double-clicks and Enter on the preview canvases, as one filter for all.
class PreviewOpener final : public QObject {
 public:
  PreviewOpener(runtime::Runtime& rt, QWidget* parent)
      : QObject(parent), rt_(rt), parent_(parent) {}

  void watch(QWidget* canvas, const variants::IconVariant& variant) {
    // The property marks a watched canvas. The main window calls openIconViewsFromPreviews again
    // after building its lower area, and each call makes a new opener, so canvases already watched
    // stay with the first opener.
    if (canvas->property("kelvaroSlot").isValid()) return;  // watched already
    // Strong focus lets a click or Tab focus the canvas, so its key presses reach this filter.
    canvas->setFocusPolicy(Qt::StrongFocus);
    canvas->installEventFilter(this);
    canvas->setProperty("kelvaroSlot", variant.slot);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    bool enter = false;
    if (event->type() == QEvent::KeyPress) {
      const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
      // The pressed key, modifiers included, must equal one of the view-icon shortcut's sequences.
      enter = keysOf(shortcutFor(Command::ViewIcon)).contains(pressed);
    }
    // Every other event passes on untouched; a matching event is consumed, so the canvas does not
    // also handle it.
    if (!doubleClick && !enter) return false;
    openIconView(rt_, variants::variantBySlot(watched->property("kelvaroSlot").toInt()), parent_);
    return true;
  }

 private:
  runtime::Runtime& rt_;
  QWidget* parent_;
};

}  // namespace

void openIconViewsFromPreviews(runtime::Runtime& rt,
                               const std::function<QWidget*(runtime::ControlId)>& canvas,
                               QWidget* parent) {
  // The opener is parented to parent and lives as long as it does; canvases for which the callback
  // returns null are skipped.
  auto* opener = new PreviewOpener(rt, parent);
  for (const variants::IconVariant& variant : variants::catalogue()) {
    if (QWidget* widget = canvas(variant.previewCanvas)) opener->watch(widget, variant);
  }
}

}  // namespace kelvaro::app
