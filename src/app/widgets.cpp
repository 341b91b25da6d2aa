#include "app/widgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>

#include "runtime/bmp_codec.h"
#include "system/language.h"

namespace kelvaro::app {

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

ImageButton::ImageButton(QPixmap normal, QPixmap hover, QPixmap pressed, QWidget* parent)
    : QAbstractButton(parent),
      normal_(std::move(normal)),
      hover_(std::move(hover)),
      pressed_(std::move(pressed)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap& picture = isDown() ? pressed_ : hovered_ ? hover_ : normal_;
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

ShapeBox::ShapeBox(QColor border, QWidget* parent) : QWidget(parent), border_(border) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), border_);
}

// Art that carries text has a twin per language; the rest is shared.
QPixmap assetPixmap(const QString& relativePath) {
  const QString localised = QStringLiteral(":/assets/") +
                            runtime::localisedName(relativePath, runtime::interfaceLanguage());
  if (QFile::exists(localised)) return QPixmap(localised);
  return QPixmap(QStringLiteral(":/assets/") + relativePath);
}

}  // namespace kelvaro::app
