// Where the decoders put the rows they decode: a picture of the kept size
// (compose/kept_size.h), filled source row by source row, so that a large
// picture never has to be held whole. Pixels are laid over black on the way
// in, as the import keeps every picture.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>

namespace kelvaro::compose {

// One colour value of a pixel with coverage `alpha` laid over black, rounded.
constexpr std::uint8_t overBlack(unsigned value, unsigned alpha) {
  return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

// The pixel laid over black, opaque.
constexpr QRgb overBlack(QRgb pixel) {
  const auto alpha = static_cast<unsigned>(qAlpha(pixel));
  return qRgb(overBlack(static_cast<unsigned>(qRed(pixel)), alpha),
              overBlack(static_cast<unsigned>(qGreen(pixel)), alpha),
              overBlack(static_cast<unsigned>(qBlue(pixel)), alpha));
}

class RowSink {
 public:
  virtual ~RowSink() = default;
  // Pixels of source row `y` (0 is the top): `count` of them, at x = first,
  // first + step, ... (a step over 1 is one pass of an interlaced picture).
  // Rows may come in any order; every source pixel should come once.
  virtual void addPixels(int y, const QRgb* pixels, int count, int first = 0, int step = 1) = 0;
  // The kept picture, Format_RGB32. The sink is spent.
  virtual QImage take() = 0;
};

// A sink for a `source`-sized picture kept at `kept` (each side 1 to the
// source's): the pixels as they come when the sizes agree, else the average
// of the source area each kept pixel covers (compose/area_average.h). Null
// when the kept picture cannot be allocated.
std::unique_ptr<RowSink> makeRowSink(QSize source, QSize kept);

}  // namespace kelvaro::compose
