// The enlarged view of one icon: its pixels drawn whole-number times larger,
// unsmoothed, with its kind, file name and path in the game, and buttons to
// copy the picture or the path and to save it as PNG.
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <functional>

#include "runtime/runtime.h"
#include "variants/catalogue.h"

namespace kelvaro::app {

// The icon's pixels, each a zoom by zoom square.
class PixelView : public QWidget {
  Q_OBJECT

 public:
  PixelView(QImage picture, QWidget* parent);
  void setZoom(int zoom);
  int zoom() const { return zoom_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  int zoom_ = 1;
};

class IconView : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kFirstZoom = 4;
  static constexpr int kMostZoom = 8;

  // Shows the icon of `variant` that the last build made.
  IconView(runtime::Runtime& rt, const variants::IconVariant& variant, icons::Icon icon,
           QWidget* parent);

  const QString& gamePath() const { return gamePath_; }
  PixelView* pixels() const { return pixels_; }
  void setZoom(int zoom);
  void copyImage();
  void copyGamePath();
  // A save dialog, then the PNG; a file is replaced only once the dialog
  // asked. Problems are reported, nothing half-written is left.
  void saveAsPng();

 private:
  runtime::Runtime& rt_;
  icons::Icon icon_;
  QString fileStem_;
  QString gamePath_;  // backslashes, as the game and its editor write it
  PixelView* pixels_ = nullptr;
  QSpinBox* zoomBox_ = nullptr;
};

// The base name the icon's files take: the name box's, or the save dialog's
// first proposal before any export.
QString currentBaseName(runtime::Runtime& rt);

// Opens the enlarged view of the kind's icon; nothing when no build made one.
IconView* openIconView(runtime::Runtime& rt, const variants::IconVariant& variant, QWidget* parent);

// Lets a double-click, or Enter once focused, on each preview canvas open
// its enlarged view; `canvas` gives the widget of a control.
void openIconViewsFromPreviews(runtime::Runtime& rt,
                               const std::function<QWidget*(runtime::ControlId)>& canvas,
                               QWidget* parent);

}  // namespace kelvaro::app
