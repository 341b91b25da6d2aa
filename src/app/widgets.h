// The few widgets Qt does not have, a canvas view over a canvas model and
// an image button with normal, pointer-over and pressed pictures; the
// window's font and its art.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/board.h"

namespace kelvaro::app {

class CanvasView : public QWidget {
  Q_OBJECT

 public:
  CanvasView(const runtime::Board& board, runtime::ControlId id, QWidget* parent);
  runtime::ControlId id() const { return id_; }

  // Called with the dropped file's path; canvases without one take no drops.
  void acceptDrops(std::function<void(const QString&)> onDrop);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  const runtime::Board& board_;
  runtime::ControlId id_;
  std::function<void(const QString&)> onDrop_;
};

// Pressed, the button shows its normal or its pointer-over picture.
enum class PressedLook { Normal, Hover };

class ImageButton : public QAbstractButton {
  Q_OBJECT

 public:
  // `hoverAsset` names the pointer-over picture for assetPixmap.
  ImageButton(QPixmap normal, QString hoverAsset, PressedLook pressed, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const QPixmap& hoverPicture();

  QPixmap normal_;
  QString hoverAsset_;
  std::optional<QPixmap> hover_;  // decoded when first shown
  PressedLook pressedLook_;
  bool hovered_ = false;
};

// The window's font, for the whole program: the Chinese family (the copy
// shipped beside the program where the system has none) or else the system's
// default, at the 12 pixels the classic 9-point layout was drawn for. It is
// hinted by the font's own instructions: crisp at that size, and the
// auto-hinter's light hinting cost the start-up a seventh of its work.
void useInterfaceFont();

// `font`, shrunk until every line of `text` fits `width` pixels: the
// layout's places were drawn for a narrower classic font and for the Chinese
// texts, and a text must show whole without moving.
QFont fittedFont(QFont font, const QString& text, int width);

// Loads an asset picture built into the program; a null pixmap if missing.
QPixmap assetPixmap(const QString& relativePath);

// An asset picture decoded when it is first taken, at the first paint, not
// while the window is built. (Decoding it on a thread of its own meanwhile
// made the Windows build hang at exit under wine now and then.)
class AssetDecode {
 public:
  explicit AssetDecode(const QString& relativePath);

  // The picture; a null pixmap if missing.
  const QPixmap& take();

 private:
  QString relativePath_;
  std::optional<QPixmap> pixmap_;
};

// An icon of an asset picture, decoded only when a picture of it is first
// asked for: a platform that shows no window icons never decodes it.
QIcon assetIcon(const QString& relativePath);

}  // namespace kelvaro::app
