#include "bitmap/filters.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap/row_walk.h"
#include "bitmap/vector_clones.h"

namespace kelvaro::bitmap {
namespace {

bool hasInterior(const RowGeometry& geometry) {
  return geometry.width >= 3 && geometry.height >= 3;
}

// One interior row of the blur: column sums of the three rows first (each used
// by three outputs), then the horizontal sum of three column sums. The largest
// sum, 9 * 255 = 2295, fits 16 bits, and 16-bit division by 9 vectorises.
KELVARO_VECTOR_CLONES
void blurRow(const std::uint8_t* below, const std::uint8_t* middle, const std::uint8_t* above,
             std::uint8_t* out, std::size_t count, std::uint16_t* columnSums) {
  for (std::size_t i = 0; i < count; ++i) {
    columnSums[i] = static_cast<std::uint16_t>(below[i] + middle[i] + above[i]);
  }
  for (std::size_t i = kBytesPerPixel; i + kBytesPerPixel < count; ++i) {
    const auto sum = static_cast<std::uint16_t>(columnSums[i - kBytesPerPixel] + columnSums[i] +
                                                columnSums[i + kBytesPerPixel]);
    out[i] = static_cast<std::uint8_t>(sum / 9);
  }
}

// One interior row of sharpen; lowerLeft points at the same channel of the
// pixel one column left in the row below.
KELVARO_VECTOR_CLONES
void sharpenRow(const std::uint8_t* middle, const std::uint8_t* lowerLeft, std::uint8_t* out,
                std::size_t count) {
  for (std::size_t i = kBytesPerPixel; i + kBytesPerPixel < count; ++i) {
    const int a = middle[i];
    const int half = (a - lowerLeft[i]) / 2;  // C++ division truncates toward zero
    int v = a + half;
    v = v > 255 ? 255 : v;
    v = v < 0 ? 0 : v;
    out[i] = static_cast<std::uint8_t>(v);
  }
}

}  // namespace

OpResult blur3x3(const BitmapBytes& picture) {
  if (picture.empty()) return BitmapBytes{};
  auto checked = checkRows(picture);
  if (!checked) return kelvaro::fail(checked.error());
  const RowGeometry& geometry = *checked;
  const std::size_t count = geometry.pixelBytesPerRow();
  const std::size_t length = geometry.rowLength;
  std::vector<std::uint16_t> columnSums(hasInterior(geometry) ? count : 0);
  return detail::copyRewritingRows(
      picture, geometry, [&](std::size_t row, const std::uint8_t* in, std::uint8_t* out) {
        if (row == 0 || row + 1 >= geometry.height || !hasInterior(geometry)) return;
        blurRow(in - length, in, in + length, out, count, columnSums.data());
      });
}

OpResult sharpen(const BitmapBytes& picture) {
  if (picture.empty()) return BitmapBytes{};
  auto checked = checkRows(picture);
  if (!checked) return kelvaro::fail(checked.error());
  const RowGeometry& geometry = *checked;
  const std::size_t count = geometry.pixelBytesPerRow();
  const std::size_t length = geometry.rowLength;
  return detail::copyRewritingRows(
      picture, geometry, [&](std::size_t row, const std::uint8_t* in, std::uint8_t* out) {
        if (row == 0 || row + 1 >= geometry.height || !hasInterior(geometry)) return;
        // in - length - 3 + i for i >= 3 never goes before the row below.
        sharpenRow(in, in - length - kBytesPerPixel, out, count);
      });
}

}  // namespace kelvaro::bitmap
