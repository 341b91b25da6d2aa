/*
 * Implements the canvas model. The picture is kept as raw bytes and is decoded only when first
 * needed. drawOnLayer and fillGradientOnLayer paint on a transparent ARGB layer. look paints the
 * background, then the picture, then the layer into a fresh image. setPicture drops the cached
 * decode, so the next look decodes the new bytes.
 */
#include "runtime/canvas.h"

#include <QPainter>
#include <cmath>

#include "icons/compose.h"

namespace kelvaro::runtime {

Canvas::Canvas(QSize size, QColor background, Placement placement)
    : size_(size),
      background_(background),
      placement_(placement),
      layer_(size, QImage::Format_ARGB32_Premultiplied) {
  // A transparent layer lets the background and picture show through until something is drawn on
  // it.
  layer_.fill(Qt::transparent);
}

void Canvas::setPicture(Bytes bytes) {
  picture_ = std::move(bytes);
  // Without this reset, look would keep showing the previously decoded picture.
  decoded_.reset();
}

void Canvas::clearLayer() {
  layer_.fill(Qt::transparent);
}

const QImage& Canvas::decodedPicture() const {
  if (!decoded_) decoded_ = decodePicture(picture_);
  return *decoded_;
}

QImage Canvas::look(std::optional<QSize> outputSize) const {
  QImage out(outputSize.value_or(size_), QImage::Format_RGB32);
  out.fill(background_);
  QPainter painter(&out);
  // With a larger outputSize, the picture and layer are cut at the canvas edge, so the extra area
  // keeps the background colour.
  painter.setClipRect(QRect(QPoint(0, 0), size_));
  const QImage& picture = decodedPicture();
  if (!picture.isNull()) {
    // With NaturalTopLeft, or with a picture already the canvas size, the picture is drawn
    // unscaled from the top-left and cropped by the clip.
    if (placement_ == Placement::StretchToFill && picture.size() != size_) {
      painter.drawImage(0, 0,
                        picture.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
      painter.drawImage(0, 0, picture);
    }
  }
  painter.drawImage(0, 0, layer_);
  return out;
}

void drawOnLayer(Canvas& canvas, const QImage& picture, QRect target,
                 std::optional<QRgb> transparent) {
  if (picture.isNull() || target.isEmpty()) return;
  QImage source = picture.convertToFormat(QImage::Format_ARGB32);
  if (transparent) {
    // Alpha is masked off on both sides, so the key matches a pixel whatever its alpha is.
    const QRgb key = *transparent & RGB_MASK;
    for (int y = 0; y < source.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
      for (int x = 0; x < source.width(); ++x) {
        if ((line[x] & RGB_MASK) == key) line[x] = 0;
      }
    }
  }
  if (source.size() != target.size()) {
    source = source.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  QPainter painter(&canvas.layer());
  painter.drawImage(target.topLeft(), source);
}

int gradientValue(int direction, int x, int y, int width, int height) {
  return icons::gradientValue(direction, x, y, width, height);
}

void fillGradientOnLayer(Canvas& canvas, QRect area, int direction, QRgb from, QRgb to) {
  // Any other direction leaves the layer untouched.
  if (direction < 1 || direction > 8) return;
  area = area.intersected(QRect(QPoint(0, 0), canvas.size()));
  auto mix = [](int a, int b, int v) {
    // For a = 0, b = 255 and v = 128 this gives 0 + lround(128.0) = 128.
    return a + static_cast<int>(std::lround((b - a) * v / 255.0));
  };
  QImage& layer = canvas.layer();
  for (int y = 0; y < area.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(layer.scanLine(area.top() + y));
    for (int x = 0; x < area.width(); ++x) {
      const int v = gradientValue(direction, x, y, area.width(), area.height());
      // Pixels are written opaque and replace the layer's content instead of blending with it.
      line[area.left() + x] = qRgb(mix(qRed(from), qRed(to), v), mix(qGreen(from), qGreen(to), v),
                                   mix(qBlue(from), qBlue(to), v));
    }
  }
}

}  // namespace kelvaro::runtime
