// Pictures for the icon tests: 64 by 64 BitmapBytes built from pixel rules,
// and pixel access by top-down coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "bitmap/pixels.h"
#include "icons/compose.h"

namespace kelvaro::icons::testing {

using Pixel = std::array<std::uint8_t, 3>;  // blue, green, red

// A picture of that size whose pixel (x, y), counted from the top, is colourAt(x, y).
template <class ColourAt>
bitmap::BitmapBytes pictureOf(int width, int height, ColourAt colourAt) {
  bitmap::Pixels pixels = bitmap::filledPixels(width, height, 0, 0, 0, 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Pixel colour = colourAt(x, y);
      for (std::size_t c = 0; c < 3; ++c) {
        pixels.bgra[(static_cast<std::size_t>(y) * width + x) * 4 + c] = colour[c];
      }
    }
  }
  return bitmap::toBitmapBytes(pixels);
}

inline bitmap::BitmapBytes solidPicture(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  return pictureOf(kIconSide, kIconSide, [&](int, int) { return Pixel{b, g, r}; });
}

inline bitmap::BitmapBytes randomPicture(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  return pictureOf(width, height, [&](int, int) {
    return Pixel{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                 static_cast<std::uint8_t>(random())};
  });
}

// Pixel (x, y) from the top of a sound picture.
template <class Bytes>
Pixel pixelAt(const Bytes& picture, int x, int y) {
  const auto geometry = bitmap::checkRows(picture);
  const std::size_t i = geometry->rowStart(geometry->height - 1 - static_cast<std::size_t>(y)) +
                        3 * static_cast<std::size_t>(x);
  return {picture[i], picture[i + 1], picture[i + 2]};
}

inline constexpr Pixel kWhite{255, 255, 255};

}  // namespace kelvaro::icons::testing
