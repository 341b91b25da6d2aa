// A canvas of the main window, as a model: background colour, placement
// setting, picture bytes and a drawing layer. Its look is what the user sees
// and what snapshots capture. Needs QtGui only, never a widget.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>

#include "runtime/bmp_codec.h"

namespace kelvaro::runtime {

enum class Placement { NaturalTopLeft = 0, StretchToFill = 2 };

class Canvas {
 public:
  Canvas(QSize size, QColor background, Placement placement);

  QSize size() const { return size_; }
  QColor background() const { return background_; }
  Placement placement() const { return placement_; }

  // Exactly the bytes last written, or empty.
  const Bytes& picture() const { return picture_; }
  void setPicture(Bytes bytes);

  const QImage& layer() const { return layer_; }
  QImage& layer() { return layer_; }
  void clearLayer();

  // Background, then the picture by the placement setting, then the layer,
  // rendered into `outputSize`; area outside the canvas shows the background.
  QImage look(std::optional<QSize> outputSize = std::nullopt) const;

 private:
  const QImage& decodedPicture() const;

  QSize size_;
  QColor background_;
  Placement placement_;
  Bytes picture_;
  QImage layer_;
  mutable std::optional<QImage> decoded_;
};

// Draws `picture` scaled into the rectangle on the canvas's layer. With a
// transparent colour, source pixels of exactly that colour are left undrawn;
// the test runs on the source pixels before scaling. Downscaling is smooth
// and area-averaging.
void drawOnLayer(Canvas& canvas, const QImage& picture, QRect target,
                 std::optional<QRgb> transparent);

// Gradient ramp on the layer. Over a rectangle W by H, v = round(255 t) with
// t = y/(H-1) (direction 1), x/(W-1) (2), (x+y)/(W+H-2) (3),
// ((W-1-x)+y)/(W+H-2) (4), and 1 - t of those for 5, 6, 7, 8; the colour is
// from + (to - from) v / 255 per channel.
void fillGradientOnLayer(Canvas& canvas, QRect area, int direction, QRgb from, QRgb to);

// The ramp value v (0..255) at (x, y) of a W by H area for a direction 1..8.
int gradientValue(int direction, int x, int y, int width, int height);

}  // namespace kelvaro::runtime
