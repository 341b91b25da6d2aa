// Small pictures for the pixel tests: a real 24-bit BMP header, random pixel
// bytes, and garbage in the row padding and after the pixel data so that tests
// see which bytes each operation keeps, zeroes or drops.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap::testing {

using Pixel = std::array<std::uint8_t, 3>;  // blue, green, red

struct PictureShape {
  int width = 2;
  int height = 3;
  int extraRowBytes = 0;     // padding beyond the multiple of 4 (rows may be longer)
  std::size_t trailing = 0;  // garbage bytes after the pixel data
};

inline std::size_t rowLengthOf(const PictureShape& shape) {
  const std::size_t bytes = 3 * static_cast<std::size_t>(shape.width);
  return (bytes + 3) / 4 * 4 + static_cast<std::size_t>(shape.extraRowBytes);
}

// Every byte after the header is random, padding and trailing bytes included.
inline BitmapBytes makePicture(const PictureShape& shape, std::uint32_t seed) {
  const std::size_t rowLength = rowLengthOf(shape);
  const std::size_t imageSize = rowLength * static_cast<std::size_t>(shape.height);
  BitmapBytes picture(kHeaderSize + imageSize + shape.trailing);
  std::mt19937 random(seed);
  for (auto& byte : picture) byte = static_cast<std::uint8_t>(random());
  // Header: signature, sizes, 40-byte info header, 24 bits; other fields keep their noise.
  picture[0] = 'B';
  picture[1] = 'M';
  writeHeaderInt(picture, 3, static_cast<std::int32_t>(kHeaderSize + imageSize));
  writeHeaderInt(picture, 11, 54);
  writeHeaderInt(picture, 15, 40);
  writeHeaderInt(picture, 19, shape.width);
  writeHeaderInt(picture, 23, shape.height);
  picture[26] = 1;
  picture[27] = 0;
  picture[28] = 24;
  picture[29] = 0;
  writeHeaderInt(picture, 31, 0);
  writeHeaderInt(picture, 35, static_cast<std::int32_t>(imageSize));
  return picture;
}

inline std::size_t pixelIndex(const BitmapBytes& picture, int x, int row) {
  const auto length =
      static_cast<std::size_t>(readHeaderInt(picture, 35) / readHeaderInt(picture, 23));
  return kHeaderSize + static_cast<std::size_t>(row) * length + 3 * static_cast<std::size_t>(x);
}

inline Pixel pixelAt(const BitmapBytes& picture, int x, int row) {
  const std::size_t i = pixelIndex(picture, x, row);
  return {picture.at(i), picture.at(i + 1), picture.at(i + 2)};
}

inline void setPixel(BitmapBytes& picture, int x, int row, Pixel pixel) {
  const std::size_t i = pixelIndex(picture, x, row);
  for (std::size_t c = 0; c < 3; ++c) picture.at(i + c) = pixel[c];
}

// Sets every pixel byte (not padding) of the picture to value.
inline void fillPixels(BitmapBytes& picture, std::uint8_t value) {
  const int width = readHeaderInt(picture, 19);
  const int height = readHeaderInt(picture, 23);
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < width; ++x) setPixel(picture, x, r, {value, value, value});
  }
}

inline bool pixelsEqual(const BitmapBytes& a, const BitmapBytes& b) {
  const int width = readHeaderInt(a, 19);
  const int height = readHeaderInt(a, 23);
  if (width != readHeaderInt(b, 19) || height != readHeaderInt(b, 23)) return false;
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < width; ++x) {
      if (pixelAt(a, x, r) != pixelAt(b, x, r)) return false;
    }
  }
  return true;
}

}  // namespace kelvaro::bitmap::testing
