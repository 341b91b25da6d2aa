#include "bitmap/pixels.h"

namespace kelvaro::bitmap {

Pixels filledPixels(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                    std::uint8_t a) {
  Pixels picture;
  if (width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  picture.bgra.resize(bgraBytes(width, height));
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) {
    picture.bgra[i] = b;
    picture.bgra[i + 1] = g;
    picture.bgra[i + 2] = r;
    picture.bgra[i + 3] = a;
  }
  return picture;
}

}  // namespace kelvaro::bitmap
