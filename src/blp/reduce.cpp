#include "blp/reduce.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "blp/blp_layout.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELVARO_BLP_SSE2 1
#endif

namespace kelvaro::blp {
namespace {

// Unrounded area sums: channel value = sum / denominator. While 255 * denominator fits in
// 16 bits the sums are kept narrow (half the memory traffic, twice the lanes); otherwise they
// are wide, and the denominator is kept at most kMaxDenominator so that they stay below 2^32.
struct AreaSums {
  int width = 0;
  int height = 0;
  std::uint64_t denominator = 1;
  std::vector<std::uint16_t> narrow;
  std::vector<std::uint32_t> wide;
};
constexpr std::uint64_t kMaxNarrowDenominator = std::numeric_limits<std::uint16_t>::max() / 255;
constexpr std::uint64_t kMaxDenominator = std::numeric_limits<std::uint32_t>::max() / 255;

bool isNarrow(std::uint64_t denominator) {
  return denominator <= kMaxNarrowDenominator;
}

// Overlaps of one axis: destination d spans source units [d*src, (d+1)*src) where source
// pixel i spans [i*dst, (i+1)*dst); the overlaps of each destination add up to src.
struct AxisWeights {
  std::vector<int> first;  // first source index per destination
  std::vector<int> begin;  // start of its run in `weight`, plus a final end
  std::vector<std::uint32_t> weight;
};

AxisWeights axisWeights(int src, int dst) {
  AxisWeights axis;
  axis.first.resize(static_cast<std::size_t>(dst));
  axis.begin.resize(static_cast<std::size_t>(dst) + 1);
  for (int d = 0; d < dst; ++d) {
    const std::int64_t lo = static_cast<std::int64_t>(d) * src;
    const std::int64_t hi = lo + src;
    const std::int64_t i0 = lo / dst;
    const std::int64_t i1 = (hi + dst - 1) / dst;
    axis.first[d] = static_cast<int>(i0);
    axis.begin[d] = static_cast<int>(axis.weight.size());
    for (std::int64_t i = i0; i < i1; ++i) {
      const std::int64_t w = std::min(hi, (i + 1) * dst) - std::max(lo, i * dst);
      axis.weight.push_back(static_cast<std::uint32_t>(w));
    }
  }
  axis.begin[dst] = static_cast<int>(axis.weight.size());
  return axis;
}

// Rule: one source row reduced to `width` columns with the horizontal weights (sums <= W*255).
void reduceRow(const std::uint8_t* src, const AxisWeights& ax, int width, std::uint32_t* dst) {
  for (int d = 0; d < width; ++d) {
    std::uint32_t acc[4] = {0, 0, 0, 0};
    const std::uint8_t* p = src + static_cast<std::size_t>(ax.first[d]) * 4;
    for (int k = ax.begin[d]; k < ax.begin[d + 1]; ++k, p += 4) {
      for (int c = 0; c < 4; ++c) acc[c] += ax.weight[k] * p[c];
    }
    for (int c = 0; c < 4; ++c) dst[d * 4 + c] = acc[c];
  }
}

// Rule: sums over the full picture with weights wx*wy; the denominator is W*H, so the sums
// stay <= W*H*255 < 2^32. Rows shared by two destination rows are reduced twice so that only
// one row of scratch is held.
AreaSums sumsFromFull(const Pixels& full, int width, int height) {
  const AxisWeights ax = axisWeights(full.width, width);
  const AxisWeights ay = axisWeights(full.height, height);
  const std::size_t rowOut = static_cast<std::size_t>(width) * 4;
  const std::size_t rowIn = static_cast<std::size_t>(full.width) * 4;
  std::vector<std::uint32_t> scratch(rowOut);
  AreaSums out{width, height, static_cast<std::uint64_t>(full.width) * full.height, {}, {}};
  out.wide.assign(rowOut * static_cast<std::size_t>(height), 0);
  for (int d = 0; d < height; ++d) {
    std::uint32_t* dst = out.wide.data() + rowOut * d;
    int j = ay.first[d];
    for (int k = ay.begin[d]; k < ay.begin[d + 1]; ++k, ++j) {
      reduceRow(full.bgra.data() + rowIn * j, ax, width, scratch.data());
      const std::uint32_t w = ay.weight[k];
      for (std::size_t i = 0; i < rowOut; ++i) dst[i] += w * scratch[i];
    }
  }
  if (isNarrow(out.denominator)) {  // tiny pictures: keep the one storage rule
    out.narrow.assign(out.wide.begin(), out.wide.end());
    out.wide.clear();
  }
  return out;
}

#ifdef KELVARO_BLP_SSE2
// Two neighbouring pixels (eight channels) as 16-bit lanes.
__m128i loadTwoPixels(const std::uint8_t* p) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}
__m128i loadTwoPixels(const std::uint16_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// Rule: a 2x2 box of each pair of rows, into 16-bit sums (the caller has checked that
// 4 * (largest input) fits). Two destination pixels per vector step, the rest one by one.
template <class T>
void boxRows2x2(const T* r0, const T* r1, int width, std::uint16_t* dst) {
  int x = 0;
#ifdef KELVARO_BLP_SSE2
  for (; x + 2 <= width; x += 2, r0 += 16, r1 += 16, dst += 8) {
    const __m128i left = _mm_add_epi16(loadTwoPixels(r0), loadTwoPixels(r1));
    const __m128i right = _mm_add_epi16(loadTwoPixels(r0 + 8), loadTwoPixels(r1 + 8));
    // Low halves hold the first pixel of each source pair, high halves the second.
    const __m128i sums =
        _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), sums);
  }
#endif
  for (; x < width; ++x, r0 += 8, r1 += 8, dst += 4) {
    for (int c = 0; c < 4; ++c) {
      dst[c] = static_cast<std::uint16_t>(r0[c] + r0[c + 4] + r1[c] + r1[c + 4]);
    }
  }
}

// Rule: any halving (each side halves or stays 1): the sum of the 1, 2 or 4 previous boxes
// the new box is the union of; a side that stays 1 counts its pixels twice, undone by a shift.
template <class In, class Out>
void halveGeneric(const In* values, int srcW, int srcH, int w, int h, Out* out) {
  const int fx = srcW / w;  // 1 or 2
  const int fy = srcH / h;
  const std::size_t srcRow = static_cast<std::size_t>(srcW) * 4;
  const std::size_t dx = fx == 2 ? 4 : 0;  // second source column, or the same one again
  const std::size_t dy = fy == 2 ? srcRow : 0;
  const int repeatShift = (fx == 2 ? 0 : 1) + (fy == 2 ? 0 : 1);
  for (int y = 0; y < h; ++y) {
    const In* r0 = values + srcRow * (static_cast<std::size_t>(y) * fy);
    const In* r1 = r0 + dy;
    Out* dst = out + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, dst += 4) {
      const std::size_t a = static_cast<std::size_t>(x) * fx * 4;
      for (std::size_t c = 0; c < 4; ++c) {
        const std::uint32_t sum =
            static_cast<std::uint32_t>(r0[a + c]) + r0[a + dx + c] + r1[a + c] + r1[a + dx + c];
        dst[c] = static_cast<Out>(sum >> repeatShift);
      }
    }
  }
}

// Rule: a level whose sides are exact halves (or stay 1) of the previous level is the sum of
// the previous boxes it is the union of, so no precision is lost.
template <class In>
AreaSums halve(const In* values, int srcW, int srcH, std::uint64_t denominator) {
  const int w = std::max(1, srcW / 2);
  const int h = std::max(1, srcH / 2);
  const int fx = srcW / w;
  const int fy = srcH / h;
  AreaSums out{w, h, denominator * static_cast<std::uint64_t>(fx * fy), {}, {}};
  const std::size_t count = bgraBytes(w, h);
  if (!isNarrow(out.denominator)) {
    out.wide.resize(count);
    halveGeneric(values, srcW, srcH, w, h, out.wide.data());
    return out;
  }
  out.narrow.resize(count);
  if constexpr (sizeof(In) <= sizeof(std::uint16_t)) {
    if (fx == 2 && fy == 2) {
      const std::size_t srcRow = static_cast<std::size_t>(srcW) * 4;
      for (int y = 0; y < h; ++y) {
        const In* r0 = values + srcRow * (2 * static_cast<std::size_t>(y));
        boxRows2x2(r0, r0 + srcRow, w, out.narrow.data() + static_cast<std::size_t>(y) * w * 4);
      }
      return out;
    }
  }
  halveGeneric(values, srcW, srcH, w, h, out.narrow.data());
  return out;
}

// Rule: round half up by a shift, for a power-of-two denominator whose half plus the largest
// sum still fits in T.
template <class T>
void roundByShift(const T* sums, std::size_t count, int shift, std::uint8_t* out) {
  const auto half = static_cast<T>((T{1} << shift) >> 1);
  std::size_t i = 0;
#ifdef KELVARO_BLP_SSE2
  if constexpr (sizeof(T) == sizeof(std::uint16_t)) {
    const __m128i halves = _mm_set1_epi16(static_cast<short>(half));
    const __m128i count16 = _mm_cvtsi32_si128(shift);
    for (; i + 16 <= count; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 8));
      const __m128i ra = _mm_srl_epi16(_mm_add_epi16(a, halves), count16);
      const __m128i rb = _mm_srl_epi16(_mm_add_epi16(b, halves), count16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(ra, rb));
    }
  }
#endif
  for (; i < count; ++i) out[i] = static_cast<std::uint8_t>((sums[i] + half) >> shift);
}

// Rule: round half up to the nearest byte value.
Pixels roundSums(const AreaSums& s) {
  Pixels out{s.width, s.height, std::vector<std::uint8_t>(bgraBytes(s.width, s.height))};
  const int shift = std::countr_zero(s.denominator);
  if (isNarrow(s.denominator) && std::has_single_bit(s.denominator)) {
    // 255 * 2^8 + 2^7 < 2^16.
    roundByShift(s.narrow.data(), s.narrow.size(), shift, out.bgra.data());
  } else if (!isNarrow(s.denominator) && std::has_single_bit(s.denominator) &&
             s.denominator <= (1u << 23)) {
    // 255 * 2^23 + 2^22 < 2^32.
    roundByShift(s.wide.data(), s.wide.size(), shift, out.bgra.data());
  } else {
    const std::uint64_t half = s.denominator / 2;
    for (std::size_t i = 0; i < out.bgra.size(); ++i) {
      const std::uint64_t sum = isNarrow(s.denominator) ? s.narrow[i] : s.wide[i];
      out.bgra[i] = static_cast<std::uint8_t>((sum + half) / s.denominator);
    }
  }
  return out;
}

bool isExactHalving(int srcSide, int dstSide) {
  return srcSide == 2 * dstSide || (srcSide == 1 && dstSide == 1);
}

// Rule: level (w, h) from the previous level `prev` (empty while that is `full` itself):
// halved when both sides halve exactly and the sums stay in range, else summed from `full`.
AreaSums nextLevel(const Pixels& full, const AreaSums& prev, int w, int h) {
  const bool fromFull = prev.width == 0;
  const int pw = fromFull ? full.width : prev.width;
  const int ph = fromFull ? full.height : prev.height;
  const std::uint64_t pden = prev.denominator;
  if (!isExactHalving(pw, w) || !isExactHalving(ph, h) || pden * 4 > kMaxDenominator) {
    return sumsFromFull(full, w, h);
  }
  if (fromFull) return halve(full.bgra.data(), pw, ph, 1);
  if (isNarrow(pden)) return halve(prev.narrow.data(), pw, ph, pden);
  return halve(prev.wide.data(), pw, ph, pden);
}

}  // namespace

Pixels reduceArea(const Pixels& full, int width, int height) {
  if (!isSound(full) || !validDimensions(width, height)) return {};
  return roundSums(sumsFromFull(full, width, height));
}

namespace {

// Rule: the full picture is needed for level k when nextLevel would sum it
// from the full picture: its sides do not halve the previous level's
// exactly, or the sums would leave their range. Simulates nextLevel's test.
std::vector<bool> levelsNeedingFull(int width, int height, int count) {
  std::vector<bool> needs(static_cast<std::size_t>(std::max(count, 0)), false);
  std::uint64_t denominator = 1;
  for (int k = 1; k < count; ++k) {
    const int pw = layout::mipSide(width, k - 1), ph = layout::mipSide(height, k - 1);
    const int w = layout::mipSide(width, k), h = layout::mipSide(height, k);
    const bool halving =
        isExactHalving(pw, w) && isExactHalving(ph, h) && denominator * 4 <= kMaxDenominator;
    needs[static_cast<std::size_t>(k)] = k == 1 || !halving;
    denominator = halving ? denominator * static_cast<std::uint64_t>((pw / w) * (ph / h)) : 1;
  }
  return needs;
}

}  // namespace

void forEachMipLevel(Pixels picture, int count, const LevelTaker& take) {
  if (!isSound(picture) || count < 1) return;
  if (!take(picture)) return;
  const std::vector<bool> needsFull = levelsNeedingFull(picture.width, picture.height, count);
  const int width = picture.width, height = picture.height;
  AreaSums prev;
  for (int k = 1; k < count; ++k) {
    prev = nextLevel(picture, prev, layout::mipSide(width, k), layout::mipSide(height, k));
    const bool neededLater =
        std::find(needsFull.begin() + k + 1, needsFull.end(), true) != needsFull.end();
    if (!neededLater && !picture.bgra.empty()) std::vector<std::uint8_t>().swap(picture.bgra);
    Pixels level = roundSums(prev);
    if (!take(level)) return;
  }
}

std::vector<Pixels> buildMipChain(Pixels picture, int count) {
  std::vector<Pixels> chain;
  if (!isSound(picture) || count < 1) return chain;
  chain.reserve(static_cast<std::size_t>(count));
  chain.push_back(std::move(picture));
  const Pixels& full = chain[0];  // stable: the vector never grows past its reserve
  AreaSums prev;                  // empty while the previous level is `full` itself
  for (int k = 1; k < count; ++k) {
    prev = nextLevel(full, prev, layout::mipSide(full.width, k), layout::mipSide(full.height, k));
    chain.push_back(roundSums(prev));
  }
  return chain;
}

}  // namespace kelvaro::blp
