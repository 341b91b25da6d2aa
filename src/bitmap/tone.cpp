#include "bitmap/tone.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "bitmap/row_walk.h"
#include "bitmap/tone_rows.h"
#include "bitmap/vector_clones.h"

#if KELVARO_HAS_SSSE3_PATH
#include <immintrin.h>
#endif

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

namespace detail {

void grayRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  for (std::size_t i = 0; i < kBytesPerPixel * width; i += kBytesPerPixel) {
    const auto g = static_cast<std::uint8_t>((in[i] + in[i + 1] + in[i + 2]) / 3);
    out[i] = g;
    out[i + 1] = g;
    out[i + 2] = g;
  }
}

#if KELVARO_HAS_SSSE3_PATH
namespace {

// A third as a 16-bit fraction: (sum * 21846) >> 16 is sum / 3 rounded down
// for every sum below 32768, so for every sum of three bytes. The check below
// runs all 766 sums at compile time.
constexpr std::uint32_t kThirdScaled = 21846;
constexpr bool thirdIsExactForPixelSums() {
  for (std::uint32_t sum = 0; sum <= 3 * 255; ++sum) {
    if ((sum * kThirdScaled) >> 16 != sum / 3) return false;
  }
  return true;
}
static_assert(thirdIsExactForPixelSums());

// A 16-pixel block is worked on as four groups of four pixels, one 16-byte
// load each. mergeGrays leaves the gray of pixel p in byte kGroupByte[p / 4]
// of dword p % 4; kExpansion then gathers each gray three times, in pixel order.
constexpr std::array<std::size_t, 4> kGroupByte = {0, 3, 1, 2};

constexpr std::array<std::uint8_t, 48> expansionTable() {
  std::array<std::uint8_t, 48> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const std::size_t pixel = b / kBytesPerPixel;
    table[b] = static_cast<std::uint8_t>(4 * (pixel % 4) + kGroupByte[pixel / 4]);
  }
  return table;
}
alignas(16) constexpr std::array<std::uint8_t, 48> kExpansion = expansionTable();

// Byte indices that spread 4 pixels into dwords (blue, green, red, 0): from a
// load at the group's first byte, and from one 4 bytes earlier (the last
// group, so that no load reaches past the block).
#define KELVARO_SPREAD_AT(o) \
  o, o + 1, o + 2, -1, o + 3, o + 4, o + 5, -1, o + 6, o + 7, o + 8, -1, o + 9, o + 10, o + 11, -1

KELVARO_TARGET_SSSE3 inline __m128i load16(const std::uint8_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

// Per dword: (B + G + R) * kThirdScaled; the gray is its byte 2, bytes 1..0
// are the fraction and byte 3 is 0 (765 * 21846 < 2^24).
KELVARO_TARGET_SSSE3 inline __m128i scaledSums(__m128i pixels, __m128i spread) {
  const __m128i bgr0 = _mm_shuffle_epi8(pixels, spread);
  return _mm_madd_epi16(_mm_maddubs_epi16(bgr0, _mm_set1_epi8(1)),
                        _mm_set1_epi16(static_cast<short>(kThirdScaled)));
}

KELVARO_TARGET_SSSE3 inline __m128i mergeGrays(__m128i d0, __m128i d1, __m128i d2, __m128i d3) {
  const __m128i toByte0 = _mm_srli_epi32(d0, 16);
  const __m128i toByte3 = _mm_and_si128(_mm_slli_epi32(d1, 8), _mm_set1_epi32(-0x1000000));
  const __m128i toByte1 = _mm_and_si128(_mm_srli_epi32(d2, 8), _mm_set1_epi32(0xFF00));
  const __m128i toByte2 = _mm_and_si128(d3, _mm_set1_epi32(0xFF0000));
  return _mm_or_si128(_mm_or_si128(toByte0, toByte3), _mm_or_si128(toByte1, toByte2));
}

KELVARO_TARGET_SSSE3 void grayBlock16(const std::uint8_t* in, std::uint8_t* out) {
  const __m128i spread = _mm_setr_epi8(KELVARO_SPREAD_AT(0));
  const __m128i spreadLate = _mm_setr_epi8(KELVARO_SPREAD_AT(4));
  const __m128i grays =
      mergeGrays(scaledSums(load16(in), spread), scaledSums(load16(in + 12), spread),
                 scaledSums(load16(in + 24), spread), scaledSums(load16(in + 32), spreadLate));
  for (std::size_t piece = 0; piece < 3; ++piece) {
    const __m128i expanded = _mm_shuffle_epi8(grays, load16(kExpansion.data() + 16 * piece));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * piece), expanded);
  }
}

// Two 16-pixel blocks side by side, one per 128-bit lane.
KELVARO_TARGET_AVX2 inline __m256i loadLanes(const std::uint8_t* low, const std::uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(low)), load16(high), 1);
}

KELVARO_TARGET_AVX2 inline __m256i scaledSums(__m256i pixels, __m256i spread) {
  const __m256i bgr0 = _mm256_shuffle_epi8(pixels, spread);
  return _mm256_madd_epi16(_mm256_maddubs_epi16(bgr0, _mm256_set1_epi8(1)),
                           _mm256_set1_epi16(static_cast<short>(kThirdScaled)));
}

KELVARO_TARGET_AVX2 inline __m256i mergeGrays(__m256i d0, __m256i d1, __m256i d2, __m256i d3) {
  const __m256i toByte0 = _mm256_srli_epi32(d0, 16);
  const __m256i toByte3 = _mm256_and_si256(_mm256_slli_epi32(d1, 8), _mm256_set1_epi32(-0x1000000));
  const __m256i toByte1 = _mm256_and_si256(_mm256_srli_epi32(d2, 8), _mm256_set1_epi32(0xFF00));
  const __m256i toByte2 = _mm256_and_si256(d3, _mm256_set1_epi32(0xFF0000));
  return _mm256_or_si256(_mm256_or_si256(toByte0, toByte3), _mm256_or_si256(toByte1, toByte2));
}

KELVARO_TARGET_AVX2 void grayBlock32(const std::uint8_t* in, std::uint8_t* out) {
  const __m256i spread = _mm256_setr_epi8(KELVARO_SPREAD_AT(0), KELVARO_SPREAD_AT(0));
  const __m256i spreadLate = _mm256_setr_epi8(KELVARO_SPREAD_AT(4), KELVARO_SPREAD_AT(4));
  const std::uint8_t* second = in + 48;
  const __m256i grays = mergeGrays(scaledSums(loadLanes(in, second), spread),
                                   scaledSums(loadLanes(in + 12, second + 12), spread),
                                   scaledSums(loadLanes(in + 24, second + 24), spread),
                                   scaledSums(loadLanes(in + 32, second + 32), spreadLate));
  for (std::size_t piece = 0; piece < 3; ++piece) {
    const __m128i pattern = load16(kExpansion.data() + 16 * piece);
    const __m256i expanded = _mm256_shuffle_epi8(grays, _mm256_broadcastsi128_si256(pattern));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * piece),
                     _mm256_castsi256_si128(expanded));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 + 16 * piece),
                     _mm256_extracti128_si256(expanded, 1));
  }
}

#undef KELVARO_SPREAD_AT

}  // namespace

// Whole 16-pixel blocks, then one more block ending at the last pixel: it
// repeats part of the block before, which is harmless as only the input is read.
KELVARO_TARGET_SSSE3
void grayRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  if (width < 16) return grayRowScalar(in, out, width);
  for (std::size_t x = 0; x + 16 <= width; x += 16) {
    grayBlock16(in + kBytesPerPixel * x, out + kBytesPerPixel * x);
  }
  if (width % 16 != 0) {
    grayBlock16(in + kBytesPerPixel * (width - 16), out + kBytesPerPixel * (width - 16));
  }
}

// The same with 32-pixel blocks; narrower rows go to the SSSE3 kernel.
KELVARO_TARGET_AVX2
void grayRowAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  if (width < 32) return grayRowSsse3(in, out, width);
  for (std::size_t x = 0; x + 32 <= width; x += 32) {
    grayBlock32(in + kBytesPerPixel * x, out + kBytesPerPixel * x);
  }
  if (width % 32 != 0) {
    grayBlock32(in + kBytesPerPixel * (width - 32), out + kBytesPerPixel * (width - 32));
  }
}
#endif

GrayRow pickGrayRow() {
#if KELVARO_HAS_SSSE3_PATH
  if (__builtin_cpu_supports("avx2")) return grayRowAvx2;
  if (__builtin_cpu_supports("ssse3")) return grayRowSsse3;
#endif
  return grayRowScalar;
}

}  // namespace detail

OpResult toGray(const BitmapBytes& picture) {
  static const detail::GrayRow grayRow = detail::pickGrayRow();
  return rewritePixelBytes(picture, [](const std::uint8_t* in, std::uint8_t* out,
                                       std::size_t count) { grayRow(in, out, count / 3); });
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
