/*
 * Picks one scale for both sides from the tighter canvas limit, then rounds each side up to a
 * multiple of the canvas side.
 */
#include "compose/kept_size.h"

#include <algorithm>
#include <cmath>

namespace kelvaro::compose {
namespace {

// `side` times `scale`, rounded up to a multiple of `step`, at most `side`.
int reducedSide(int side, double scale, int step) {
  // The epsilon keeps floating error from lifting an exact multiple a step: 4000 × 0.256 / 64
  // stays 16.
  const double steps = std::ceil(side * scale / step - 1e-9);
  return std::min(side, std::max(1, static_cast<int>(steps)) * step);
}

}  // namespace

QSize keptSize(QSize picture, std::optional<QSize> canvas) {
  if (!canvas || canvas->isEmpty() || picture.isEmpty()) return picture;
  const int widthLimit = kKeptPixelsPerCanvasPixel * canvas->width();
  const int heightLimit = kKeptPixelsPerCanvasPixel * canvas->height();
  if (picture.width() <= widthLimit && picture.height() <= heightLimit) return picture;
  // Example: 4000 by 3000 on a 64 by 64 canvas gives scale 0.256, kept at 1024 by 768.
  const double scale =
      std::min(double(widthLimit) / picture.width(), double(heightLimit) / picture.height());
  return {reducedSide(picture.width(), scale, canvas->width()),
          reducedSide(picture.height(), scale, canvas->height())};
}

}  // namespace kelvaro::compose
