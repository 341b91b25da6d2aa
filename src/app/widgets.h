// The few widgets Qt does not have: a canvas view over a canvas model, an
// image button with normal, pointer-over and pressed pictures, and the
// 2-pixel border of a shape box.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <functional>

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

class ImageButton : public QAbstractButton {
  Q_OBJECT

 public:
  ImageButton(QPixmap normal, QPixmap hover, QPixmap pressed, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPixmap normal_, hover_, pressed_;
  bool hovered_ = false;
};

class ShapeBox : public QWidget {
 public:
  ShapeBox(QColor border, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor border_;
};

// Loads an asset picture built into the program; a null pixmap if missing.
QPixmap assetPixmap(const QString& relativePath);

}  // namespace kelvaro::app
