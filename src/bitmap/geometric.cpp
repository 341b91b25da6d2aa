#include "bitmap/geometric.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bitmap/geometric_rows.h"
#include "bitmap/vector_clones.h"

namespace kelvaro::bitmap {
namespace {

void copyPixel(const std::uint8_t* from, std::uint8_t* to) {
  std::memcpy(to, from, 3);
}

// Copies 4 bytes where only 3 belong to the pixel: one load and one store in
// place of three. Only for places where the byte after the source pixel lies
// inside the input and the byte after the target is written again later.
void copyPixelWide(const std::uint8_t* from, std::uint8_t* to) {
  std::memcpy(to, from, 4);
}

BitmapBytes headerOf(const BitmapBytes& picture, std::size_t pixelAreaSize) {
  BitmapBytes out;
  out.reserve(kHeaderSize + pixelAreaSize);
  out.resize(kHeaderSize);
  std::memcpy(out.data(), picture.data(), kHeaderSize);
  return out;
}

// The row padding of a row of `pixels` pixels: 0 to 3 bytes up to a multiple of 4.
std::size_t paddingFor(std::size_t pixels) {
  const std::size_t bytes = kBytesPerPixel * pixels;
  return bytes % 4 == 0 ? 0 : 4 - bytes % 4;
}

}  // namespace

namespace detail {

// The end pixels are copied exactly (beyond them lie padding and the buffer
// end); the wide copies between them are overwritten by their right neighbour.
void mirrorRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  const std::size_t last = width - 1;
  copyPixel(in + kBytesPerPixel * last, out);
  for (std::size_t x = 1; x < last; ++x) {
    copyPixelWide(in + kBytesPerPixel * (last - x), out + kBytesPerPixel * x);
  }
  copyPixel(in, out + kBytesPerPixel * last);
}

#if KELVARO_HAS_SSSE3_PATH
namespace {
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

KELVARO_TARGET_SSSE3 inline Bytes16 load16(const std::uint8_t* from) {
  Bytes16 v;
  std::memcpy(&v, from, sizeof v);
  return v;
}
}  // namespace

// The same row 16 pixels (48 bytes) at a time: each 16-byte output piece takes
// its bytes from an 18-byte stretch of the input block, read as two
// overlapping 16-byte loads and merged by one byte shuffle. Only whole blocks
// inside the row are read and written; the last width % 16 pixels are copied
// one by one.
KELVARO_TARGET_SSSE3
void mirrorRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  std::size_t x = 0;
  for (; x + 16 <= width; x += 16) {
    const std::uint8_t* block = in + kBytesPerPixel * (width - 16 - x);
    const Bytes16 low = __builtin_shufflevector(load16(block + 30), load16(block + 32), 15, 30, 31,
                                                12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0);
    const Bytes16 middle = __builtin_shufflevector(load16(block + 15), load16(block + 17), 30, 31,
                                                   12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1);
    const Bytes16 high = __builtin_shufflevector(load16(block), load16(block + 2), 31, 12, 13, 14,
                                                 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2);
    std::uint8_t* target = out + kBytesPerPixel * x;
    std::memcpy(target, &low, 16);
    std::memcpy(target + 16, &middle, 16);
    std::memcpy(target + 32, &high, 16);
  }
  for (; x < width; ++x) copyPixel(in + kBytesPerPixel * (width - 1 - x), out + kBytesPerPixel * x);
}
#endif

MirrorRow pickMirrorRow() {
#if KELVARO_HAS_SSSE3_PATH
  if (__builtin_cpu_supports("ssse3")) return mirrorRowSsse3;
#endif
  return mirrorRowScalar;
}

}  // namespace detail

namespace {

// Tile side of the rotation: a tile of input rows and columns stays in cache
// while its pixels are scattered into output rows.
constexpr std::size_t kRotateTile = 32;

// Output pixels k in [kBegin, kEnd) of output rows n in [nBegin, nEnd), all with
// k < H - 1 so that the wide copy's extra byte is rewritten by pixel k + 1 and
// its extra read stays within input row k.
void rotateTile(const std::uint8_t* in, std::uint8_t* out, const RowGeometry& geometry,
                std::size_t outRowLength, std::size_t nBegin, std::size_t nEnd, std::size_t kBegin,
                std::size_t kEnd) {
  for (std::size_t n = nBegin; n < nEnd; ++n) {
    const std::size_t column = geometry.width - 1 - n;
    std::uint8_t* target = out + kHeaderSize + n * outRowLength + kBytesPerPixel * kBegin;
    const std::uint8_t* source = in + geometry.rowStart(kBegin) + kBytesPerPixel * column;
    for (std::size_t k = kBegin; k < kEnd; ++k) {
      copyPixelWide(source, target);
      target += kBytesPerPixel;
      source += geometry.rowLength;
    }
  }
}

}  // namespace

OpResult mirrorLeftRight(const BitmapBytes& picture) {
  if (picture.empty()) return BitmapBytes{};
  auto checked = checkRows(picture);
  if (!checked) return kelvaro::fail(checked.error());
  const RowGeometry& geometry = *checked;
  static const detail::MirrorRow mirrorRow = detail::pickMirrorRow();

  BitmapBytes out = headerOf(picture, geometry.imageSize);
  for (std::size_t row = 0; row < geometry.height; ++row) {
    const std::size_t start = geometry.rowStart(row);
    out.resize(start + geometry.rowLength);  // zero-filled, so the padding is 0
    mirrorRow(picture.data() + start, out.data() + start, geometry.width);
  }
  return out;
}

OpResult flipTopBottom(const BitmapBytes& picture) {
  if (picture.empty()) return BitmapBytes{};
  auto checked = checkRows(picture);
  if (!checked) return kelvaro::fail(checked.error());
  const RowGeometry& geometry = *checked;

  BitmapBytes out = headerOf(picture, geometry.imageSize);
  for (std::size_t row = 0; row < geometry.height; ++row) {
    const std::size_t from = geometry.rowStart(geometry.height - 1 - row);
    out.insert(out.end(), picture.begin() + from, picture.begin() + from + geometry.rowLength);
  }
  return out;
}

OpResult rotateQuarter(const BitmapBytes& picture) {
  if (picture.empty()) return BitmapBytes{};
  auto checked = checkRows(picture);
  if (!checked) return kelvaro::fail(checked.error());
  const RowGeometry& geometry = *checked;

  // Output rows hold H pixels; there are W of them. With both sides capped at
  // kMaxSide, N stays below 2^31 and fits the header's signed field.
  static_assert((3 * std::size_t{kMaxSide} + 3) * kMaxSide + kHeaderSize < (std::size_t{1} << 31));
  const std::size_t outRowLength = kBytesPerPixel * geometry.height + paddingFor(geometry.height);
  const std::size_t newImageSize = outRowLength * geometry.width;

  BitmapBytes out = headerOf(picture, newImageSize);
  out.resize(kHeaderSize + newImageSize);  // zero-filled, so the padding is 0
  const std::uint8_t* in = picture.data();
  const std::size_t lastK = geometry.height - 1;
  for (std::size_t n0 = 0; n0 < geometry.width; n0 += kRotateTile) {
    const std::size_t n1 = std::min(n0 + kRotateTile, geometry.width);
    for (std::size_t k0 = 0; k0 < lastK; k0 += kRotateTile) {
      rotateTile(in, out.data(), geometry, outRowLength, n0, n1, k0,
                 std::min(k0 + kRotateTile, lastK));
    }
  }
  // The last pixel of every output row is copied exactly, after the rest of its
  // row, so that nothing spills into the padding or the next row.
  for (std::size_t n = 0; n < geometry.width; ++n) {
    copyPixel(in + geometry.rowStart(lastK) + kBytesPerPixel * (geometry.width - 1 - n),
              out.data() + kHeaderSize + n * outRowLength + kBytesPerPixel * lastK);
  }

  writeHeaderInt(out, kFileSizePos, static_cast<std::int32_t>(kHeaderSize + newImageSize));
  writeHeaderInt(out, kWidthPos, static_cast<std::int32_t>(geometry.height));
  writeHeaderInt(out, kHeightPos, static_cast<std::int32_t>(geometry.width));
  writeHeaderInt(out, kImageSizePos, static_cast<std::int32_t>(newImageSize));
  return out;
}

}  // namespace kelvaro::bitmap
