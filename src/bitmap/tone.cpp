#include "bitmap/tone.h"

#include <cstddef>
#include <cstdint>

#include "bitmap/row_walk.h"
#include "bitmap/vector_clones.h"

namespace kelvaro::bitmap {
namespace {

using RowRewriter = void (*)(const std::uint8_t* in, std::uint8_t* out, std::size_t count);

// Runs `rewritePixels(in, out, count)` over the pixel bytes of every row of a
// copy of the picture; empty input passes through as empty output.
OpResult rewritePixelBytes(const BitmapBytes& picture, RowRewriter rewritePixels) {
  if (picture.empty()) return BitmapBytes{};
  auto geometry = checkRows(picture);
  if (!geometry) return kelvaro::fail(geometry.error());
  const std::size_t count = geometry->pixelBytesPerRow();
  return detail::copyRewritingRows(picture, *geometry,
                                   [&](std::size_t, const std::uint8_t* in, std::uint8_t* out) {
                                     rewritePixels(in, out, count);
                                   });
}

// The row rewriters: free functions so that each can be cloned for AVX2.
KELVARO_VECTOR_CLONES
void grayRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; i += kBytesPerPixel) {
    // Integer division of the sum (at most 765) equals the truncated double
    // quotient; 16 bits hold it, so the compiler keeps 16-bit vector lanes.
    const auto sum = static_cast<std::uint16_t>(in[i] + in[i + 1] + in[i + 2]);
    const auto g = static_cast<std::uint8_t>(sum / 3);
    out[i] = g;
    out[i + 1] = g;
    out[i + 2] = g;
  }
}

KELVARO_VECTOR_CLONES
void brighterRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = in[i] > 245 ? std::uint8_t{255} : static_cast<std::uint8_t>(in[i] + 10);
  }
}

KELVARO_VECTOR_CLONES
void darkerRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = in[i] < 10 ? std::uint8_t{0} : static_cast<std::uint8_t>(in[i] - 10);
  }
}

KELVARO_VECTOR_CLONES
void invertRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(255 - in[i]);
}

void keepRow(const std::uint8_t*, std::uint8_t*, std::size_t) {}

}  // namespace

OpResult toGray(const BitmapBytes& picture) {
  return rewritePixelBytes(picture, grayRow);
}

OpResult adjustBrightness(const BitmapBytes& picture, int mode) {
  if (mode == 1) return rewritePixelBytes(picture, brighterRow);
  if (mode == 2) return rewritePixelBytes(picture, darkerRow);
  return rewritePixelBytes(picture, keepRow);
}

OpResult invertColours(const BitmapBytes& picture) {
  return rewritePixelBytes(picture, invertRow);
}

}  // namespace kelvaro::bitmap
