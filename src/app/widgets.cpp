#include "app/widgets.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIconEngine>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

#include "picture/picture.h"
#include "runtime/bmp_codec.h"
#include "runtime/fonts.h"
#include "system/data_files.h"
#include "system/language.h"

namespace kelvaro::app {

void useInterfaceFont() {
  if (!runtime::cjkFamily()) {
    const QString shipped = runtime::findDataFile(QString::fromLatin1(runtime::kCjkFontFile));
    if (!shipped.isEmpty()) QFontDatabase::addApplicationFont(shipped);
  }
  QFont font(runtime::cjkFamily().value_or(QApplication::font().family()));
  font.setPixelSize(12);
  font.setHintingPreference(QFont::PreferFullHinting);
  QApplication::setFont(font);
}

CanvasView::CanvasView(const runtime::Board& board, runtime::ControlId id, QWidget* parent)
    : QWidget(parent), board_(board), id_(id) {
  connect(&board, &runtime::Board::changed, this, [this](runtime::ControlId changed) {
    if (changed == id_) update();
  });
}

void CanvasView::acceptDrops(std::function<void(const QString&)> onDrop) {
  onDrop_ = std::move(onDrop);
  setAcceptDrops(true);
}

void CanvasView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, board_.canvas(id_).look());
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (onDrop_ && urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void CanvasView::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!onDrop_ || urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  onDrop_(urls.front().toLocalFile());
}

ImageButton::ImageButton(QPixmap normal, QString hoverAsset, PressedLook pressed, QWidget* parent)
    : QAbstractButton(parent),
      normal_(std::move(normal)),
      hoverAsset_(std::move(hoverAsset)),
      pressedLook_(pressed) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

// The pointer-over picture is not needed until the pointer comes: it is
// decoded then, and not at start.
const QPixmap& ImageButton::hoverPicture() {
  if (!hover_) hover_ = assetPixmap(hoverAsset_);
  return *hover_;
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool showHover = isDown() ? pressedLook_ == PressedLook::Hover : hovered_;
  const QPixmap& picture = showHover ? hoverPicture() : normal_;
  painter.drawPixmap(0, 0, picture.isNull() ? normal_ : picture);
}

void ImageButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void ImageButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

namespace {

constexpr int kSmallestTextPixels = 9;

int widestLine(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : text.split('\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

QFont fittedFont(QFont font, const QString& text, int width) {
  for (int size = QFontInfo(font).pixelSize(); size > kSmallestTextPixels; --size) {
    if (widestLine(font, text) <= width) break;
    font.setPixelSize(size - 1);
  }
  return font;
}

namespace {

// Art that carries text has a twin per language; the rest is shared.
QString assetFile(const QString& relativePath) {
  const QString localised = QStringLiteral(":/assets/") +
                            runtime::localisedName(relativePath, runtime::interfaceLanguage());
  if (QFile::exists(localised)) return localised;
  return QStringLiteral(":/assets/") + relativePath;
}

// Answers every question about the icon with the icon of the decoded file,
// decoding it at the first question that needs its pixels.
class AssetIconEngine final : public QIconEngine {
 public:
  explicit AssetIconEngine(QString file) : file_(std::move(file)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  // Exactly `size` device pixels, as the engine's caller expects.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return decoded().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return decoded().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return decoded().availableSizes(mode, state);
  }
  // Whether there is a picture at all is known without decoding it.
  bool isNull() override { return !QFile::exists(file_); }
  QIconEngine* clone() const override { return new AssetIconEngine(*this); }

 private:
  const QIcon& decoded() {
    if (!icon_) icon_ = QIcon(QPixmap(file_));
    return *icon_;
  }

  QString file_;
  std::optional<QIcon> icon_;
};

}  // namespace

// Through the program's own reader, as every picture is: the same pixels, and
// no image-format plugins looked up while the window starts.
QPixmap assetPixmap(const QString& relativePath) {
  QFile file(assetFile(relativePath));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto pixels =
      picture::readPicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())));
  if (!pixels) return {};
  const QImage image(pixels->bgra.data(), pixels->width, pixels->height, pixels->width * 4,
                     QImage::Format_ARGB32);
  // A converted copy owns its pixels; the decoded buffer goes with this scope.
  return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

AssetDecode::AssetDecode(const QString& relativePath) : relativePath_(relativePath) {}

const QPixmap& AssetDecode::take() {
  if (!pixmap_) pixmap_ = assetPixmap(relativePath_);
  return *pixmap_;
}

QIcon assetIcon(const QString& relativePath) {
  return QIcon(new AssetIconEngine(assetFile(relativePath)));
}

}  // namespace kelvaro::app
