// Decoded pictures in memory, as every reader gives them and every writer
// takes them: top-down rows of blue, green, red, alpha bytes, no padding.
// BitmapBytes (bitmap.h) is the 24-bit form the pixel operations work on;
// these functions carry pictures between the two and to other sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/bitmap.h"
#include "common/result.h"

namespace kelvaro::bitmap {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;

  bool empty() const { return width <= 0 || height <= 0; }
};

// Byte count of a BGRA picture of that size.
inline std::size_t bgraBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// A picture of that size, every pixel `b, g, r, a`.
Pixels filledPixels(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                    std::uint8_t a);

// Rule: each colour byte becomes trunc(c * a / 255) and the alpha 255, the
// picture laid over black.
void flattenOverBlack(Pixels& picture);

// Rule: shrinking, each output pixel is the mean of the source area it covers
// (a source pixel straddling two output pixels counts in each by its share);
// enlarging, it is the bilinear blend of the four source pixels around its
// centre (edges repeated). Each side is resampled on its own, so a side kept
// at its own size keeps its pixels exactly. Alpha is resampled like the
// colours. Integer arithmetic only, each byte the exact weighted mean rounded
// half up: equal inputs give equal bytes on every platform. An empty source, a
// source whose bytes do not fill its sides, or a side below 1 or over kMaxSide
// gives an empty picture.
Pixels resample(const Pixels& source, int width, int height);

// The picture as BitmapBytes: 24-bit, bottom-up, rows padded to 4 bytes,
// alpha dropped (flatten first to lay it over black). An empty picture gives
// the bare 54-byte header; one whose bytes do not fill its sides, or with a
// side over kMaxSide, gives no bytes at all.
BitmapBytes toBitmapBytes(const Pixels& picture);

// A sound 24-bit picture (checkRows) as Pixels, alpha 255.
Result<Pixels, BitmapError> fromBitmapBytes(std::span<const std::uint8_t> picture);

}  // namespace kelvaro::bitmap
