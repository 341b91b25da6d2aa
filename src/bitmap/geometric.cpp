#include "bitmap/geometric.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bitmap/geometric_rows.h"
#include "bitmap/vector_clones.h"

#if KELVARO_HAS_SSSE3_PATH
#include <immintrin.h>
#endif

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

// Every output pixel but the block's last spills one byte, which its right
// neighbour rewrites; the last one spills into the 2 pixels the caller keeps.
void rotateBlockScalar(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                       std::size_t outRowLength) {
  constexpr std::size_t side = kRotateScalar.side;
  for (std::size_t j = 0; j < side; ++j) {
    const std::uint8_t* source = in + kBytesPerPixel * (side - 1 - j);
    std::uint8_t* target = out + j * outRowLength;
    for (std::size_t i = 0; i < side; ++i) {
      copyPixelWide(source + i * inRowLength, target + kBytesPerPixel * i);
    }
  }
}

namespace {

// The band's blocks, input rows outermost so that each stretch of input rows is
// read once per band. The kernel is a template argument: a direct call per
// block, compiled within one loop per target, in place of a pointer per block.
template <void (*Turn)(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t),
          std::size_t side>
[[gnu::always_inline]] inline void turnEveryBlock(const std::uint8_t* pixels,
                                                  std::size_t inRowLength, std::size_t width,
                                                  std::uint8_t* band, std::size_t outRowLength,
                                                  std::size_t n0, std::size_t blockedRows,
                                                  std::size_t blockedPixels) {
  const std::uint8_t* lastColumn = pixels + kBytesPerPixel * (width - side - n0);
  for (std::size_t k0 = 0; k0 < blockedPixels; k0 += side) {
    const std::uint8_t* from = lastColumn + k0 * inRowLength;
    std::uint8_t* to = band + kBytesPerPixel * k0;
    for (std::size_t m = 0; m < blockedRows; m += side) {
      Turn(from - kBytesPerPixel * m, inRowLength, to + m * outRowLength, outRowLength);
    }
  }
}

}  // namespace

void rotateBlocksScalar(const std::uint8_t* pixels, std::size_t inRowLength, std::size_t width,
                        std::uint8_t* band, std::size_t outRowLength, std::size_t n0,
                        std::size_t blockedRows, std::size_t blockedPixels) {
  turnEveryBlock<rotateBlockScalar, kRotateScalar.side>(
      pixels, inRowLength, width, band, outRowLength, n0, blockedRows, blockedPixels);
}

#if KELVARO_HAS_SSSE3_PATH
namespace {

// Byte indices that spread 4 packed pixels into dwords (blue, green, red, 0),
// and that pack them back into 12 bytes followed by 4 zero bytes.
#define KELVARO_SPREAD_PIXELS_FROM(o) \
  o, o + 1, o + 2, -1, o + 3, o + 4, o + 5, -1, o + 6, o + 7, o + 8, -1, o + 9, o + 10, o + 11, -1
#define KELVARO_SPREAD_PIXELS KELVARO_SPREAD_PIXELS_FROM(0)
#define KELVARO_PACK_PIXELS 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1

KELVARO_TARGET_SSSE3 inline __m128i loadBytes(const std::uint8_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

KELVARO_TARGET_SSSE3 inline void storeBytes(std::uint8_t* to, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

// The 4 x 4 dword transpose: afterwards rows[p] holds dword p of every input
// register (per 128-bit lane for the AVX2 form).
KELVARO_TARGET_SSSE3 inline void transpose4(__m128i (&rows)[4]) {
  const __m128i low01 = _mm_unpacklo_epi32(rows[0], rows[1]);
  const __m128i high01 = _mm_unpackhi_epi32(rows[0], rows[1]);
  const __m128i low23 = _mm_unpacklo_epi32(rows[2], rows[3]);
  const __m128i high23 = _mm_unpackhi_epi32(rows[2], rows[3]);
  rows[0] = _mm_unpacklo_epi64(low01, low23);
  rows[1] = _mm_unpackhi_epi64(low01, low23);
  rows[2] = _mm_unpacklo_epi64(high01, high23);
  rows[3] = _mm_unpackhi_epi64(high01, high23);
}

KELVARO_TARGET_AVX2 inline void transpose4(__m256i (&rows)[4]) {
  const __m256i low01 = _mm256_unpacklo_epi32(rows[0], rows[1]);
  const __m256i high01 = _mm256_unpackhi_epi32(rows[0], rows[1]);
  const __m256i low23 = _mm256_unpacklo_epi32(rows[2], rows[3]);
  const __m256i high23 = _mm256_unpackhi_epi32(rows[2], rows[3]);
  rows[0] = _mm256_unpacklo_epi64(low01, low23);
  rows[1] = _mm256_unpackhi_epi64(low01, low23);
  rows[2] = _mm256_unpacklo_epi64(high01, high23);
  rows[3] = _mm256_unpackhi_epi64(high01, high23);
}

// 32 bytes from 4 bytes before `pixels`: the low lane holds the first 4 pixels
// from its byte 4, the high lane the next 4 from its byte 0.
KELVARO_TARGET_AVX2 inline __m256i loadEarly(const std::uint8_t* pixels) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels - 4));
}

}  // namespace

// Four 16-byte loads spread to dwords, one transpose, four 16-byte stores.
KELVARO_TARGET_SSSE3
void rotateBlockSsse3(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                      std::size_t outRowLength) {
  constexpr std::size_t side = kRotateSsse3.side;
  const __m128i spread = _mm_setr_epi8(KELVARO_SPREAD_PIXELS);
  const __m128i pack = _mm_setr_epi8(KELVARO_PACK_PIXELS);
  __m128i rows[side];
  for (std::size_t i = 0; i < side; ++i) {
    rows[i] = _mm_shuffle_epi8(loadBytes(in + i * inRowLength), spread);
  }
  transpose4(rows);
  for (std::size_t p = 0; p < side; ++p) {
    storeBytes(out + (side - 1 - p) * outRowLength, _mm_shuffle_epi8(rows[p], pack));
  }
}

// One 32-byte load per block row, starting 4 bytes early, puts pixels 0..3 in
// the low lane and 4..7 in the high lane; the in-lane transposes of rows 0..3
// and of rows 4..7 then leave each output row's two halves in the same lane
// of two registers, stored as two overlapping 16-byte pieces.
KELVARO_TARGET_AVX2
void rotateBlockAvx2(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                     std::size_t outRowLength) {
  constexpr std::size_t side = kRotateAvx2.side;
  constexpr std::size_t half = side / 2;
  const __m256i spread = _mm256_setr_epi8(KELVARO_SPREAD_PIXELS_FROM(4), KELVARO_SPREAD_PIXELS);
  const __m256i pack = _mm256_setr_epi8(KELVARO_PACK_PIXELS, KELVARO_PACK_PIXELS);
  __m256i lower[half], upper[half];
  for (std::size_t i = 0; i < half; ++i) {
    lower[i] = _mm256_shuffle_epi8(loadEarly(in + i * inRowLength), spread);
    upper[i] = _mm256_shuffle_epi8(loadEarly(in + (i + half) * inRowLength), spread);
  }
  transpose4(lower);
  transpose4(upper);
  for (std::size_t p = 0; p < half; ++p) {
    const __m256i first = _mm256_shuffle_epi8(lower[p], pack);
    const __m256i second = _mm256_shuffle_epi8(upper[p], pack);
    std::uint8_t* rowOfP = out + (side - 1 - p) * outRowLength;
    std::uint8_t* rowOfPPlusHalf = out + (half - 1 - p) * outRowLength;
    const std::size_t halfBytes = kBytesPerPixel * half;
    storeBytes(rowOfP, _mm256_castsi256_si128(first));
    storeBytes(rowOfP + halfBytes, _mm256_castsi256_si128(second));
    storeBytes(rowOfPPlusHalf, _mm256_extracti128_si256(first, 1));
    storeBytes(rowOfPPlusHalf + halfBytes, _mm256_extracti128_si256(second, 1));
  }
}

KELVARO_TARGET_SSSE3
void rotateBlocksSsse3(const std::uint8_t* pixels, std::size_t inRowLength, std::size_t width,
                       std::uint8_t* band, std::size_t outRowLength, std::size_t n0,
                       std::size_t blockedRows, std::size_t blockedPixels) {
  turnEveryBlock<rotateBlockSsse3, kRotateSsse3.side>(pixels, inRowLength, width, band,
                                                      outRowLength, n0, blockedRows, blockedPixels);
}

KELVARO_TARGET_AVX2
void rotateBlocksAvx2(const std::uint8_t* pixels, std::size_t inRowLength, std::size_t width,
                      std::uint8_t* band, std::size_t outRowLength, std::size_t n0,
                      std::size_t blockedRows, std::size_t blockedPixels) {
  turnEveryBlock<rotateBlockAvx2, kRotateAvx2.side>(pixels, inRowLength, width, band, outRowLength,
                                                    n0, blockedRows, blockedPixels);
}

#undef KELVARO_SPREAD_PIXELS
#undef KELVARO_SPREAD_PIXELS_FROM
#undef KELVARO_PACK_PIXELS
#endif

RotateBlock pickRotateBlock() {
#if KELVARO_HAS_SSSE3_PATH
  if (__builtin_cpu_supports("avx2")) return kRotateAvx2;
  if (__builtin_cpu_supports("ssse3")) return kRotateSsse3;
#endif
  return kRotateScalar;
}

}  // namespace detail

namespace {

// Output rows turned per band: the band is zero-filled and turned while it is
// still in the second-level cache, before the next one is appended. 32 rows
// read each input cache line about once per band, yet with rows a power of two
// apart (e.g. 1024 pixels) they still share the few first-level cache sets
// such rows map to; 64 rows thrash them.
constexpr std::size_t kRotateBandRows = 32;

// Output row n, pixels k in [kFrom, H): input column W - 1 - n, row k. The wide
// copies spill into the next pixel, rewritten right after; the last is exact.
void turnRowTail(const std::uint8_t* in, const RowGeometry& geometry, std::uint8_t* outRow,
                 std::size_t n, std::size_t kFrom) {
  const std::size_t column = kBytesPerPixel * (geometry.width - 1 - n);
  const std::size_t lastK = geometry.height - 1;
  for (std::size_t k = kFrom; k < lastK; ++k) {
    copyPixelWide(in + geometry.rowStart(k) + column, outRow + kBytesPerPixel * k);
  }
  copyPixel(in + geometry.rowStart(lastK) + column, outRow + kBytesPerPixel * lastK);
}

// Output rows [nFirst, nFirst + rows) of the band that starts at output row n0,
// pixels [kFirst, kFirst + pixels): whole blocks, both counts multiples of side.
void turnBlocksAt(const std::uint8_t* in, const RowGeometry& geometry, std::uint8_t* band,
                  std::size_t outRowLength, const detail::RotateBlock& block, std::size_t n0,
                  std::size_t nFirst, std::size_t rows, std::size_t kFirst, std::size_t pixels) {
  block.turnBlocks(in + geometry.rowStart(kFirst), geometry.rowLength, geometry.width,
                   band + (nFirst - n0) * outRowLength + kBytesPerPixel * kFirst, outRowLength,
                   nFirst, rows, pixels);
}

// Output rows [nFirst, nFirst + rows), every output pixel but the last 2: whole
// blocks, the last block column moved back to end at pixel H - 2 so that it
// overlaps its neighbour and rewrites the same values there.
void turnBlockRows(const std::uint8_t* in, const RowGeometry& geometry, std::uint8_t* band,
                   std::size_t outRowLength, const detail::RotateBlock& block, std::size_t n0,
                   std::size_t nFirst, std::size_t rows) {
  const std::size_t side = block.side;
  const std::size_t blockedK = (geometry.height - 2) / side * side;
  turnBlocksAt(in, geometry, band, outRowLength, block, n0, nFirst, rows, 0, blockedK);
  if (blockedK != geometry.height - 2) {
    turnBlocksAt(in, geometry, band, outRowLength, block, n0, nFirst, rows,
                 geometry.height - 2 - side, side);
  }
}

// Output rows n in [n0, n1), row n at band + (n - n0) * outRowLength. Where a
// block fits both ways (with 2 pixels to spare), blocks cover every row, the
// last block row moved back to overlap its neighbour, and only the last 2
// pixels of each row are copied one by one; otherwise every pixel is.
void turnBand(const std::uint8_t* in, const RowGeometry& geometry, std::uint8_t* band,
              std::size_t outRowLength, const detail::RotateBlock& block, std::size_t n0,
              std::size_t n1) {
  const std::size_t side = block.side;
  const std::size_t rows = n1 - n0;
  const bool blocked = geometry.height >= side + 2 && rows >= side;
  if (blocked) {
    const std::size_t blockedRows = rows / side * side;
    turnBlockRows(in, geometry, band, outRowLength, block, n0, n0, blockedRows);
    if (blockedRows != rows) {
      turnBlockRows(in, geometry, band, outRowLength, block, n0, n1 - side, side);
    }
  }
  const std::size_t kFrom = blocked ? geometry.height - 2 : 0;
  for (std::size_t n = n0; n < n1; ++n) {
    turnRowTail(in, geometry, band + (n - n0) * outRowLength, n, kFrom);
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
  static const detail::RotateBlock block = detail::pickRotateBlock();
  return detail::rotateQuarterWith(picture, block);
}

OpResult detail::rotateQuarterWith(const BitmapBytes& picture, const RotateBlock& block) {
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
  for (std::size_t n0 = 0; n0 < geometry.width; n0 += kRotateBandRows) {
    const std::size_t rows = std::min(kRotateBandRows, geometry.width - n0);
    out.resize(out.size() + rows * outRowLength);  // zero-filled, so the padding is 0
    turnBand(picture.data(), geometry, out.data() + kHeaderSize + n0 * outRowLength, outRowLength,
             block, n0, n0 + rows);
  }

  writeHeaderInt(out, kFileSizePos, static_cast<std::int32_t>(kHeaderSize + newImageSize));
  writeHeaderInt(out, kWidthPos, static_cast<std::int32_t>(geometry.height));
  writeHeaderInt(out, kHeightPos, static_cast<std::int32_t>(geometry.width));
  writeHeaderInt(out, kImageSizePos, static_cast<std::int32_t>(newImageSize));
  return out;
}

}  // namespace kelvaro::bitmap
