#include "export/blp/reduce.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "export/blp/blp_layout.h"

namespace kelvaro::blp {
namespace {

// Unrounded area sums: channel value = sums / denominator. Sums stay below 2^32 because the
// denominator is kept at most kMaxDenominator (255 * kMaxDenominator < 2^32).
struct AreaSums {
  int width = 0;
  int height = 0;
  std::uint64_t denominator = 1;
  std::vector<std::uint32_t> sums;
};
constexpr std::uint64_t kMaxDenominator = std::numeric_limits<std::uint32_t>::max() / 255;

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
  AreaSums out{width, height, static_cast<std::uint64_t>(full.width) * full.height, {}};
  out.sums.assign(rowOut * static_cast<std::size_t>(height), 0);
  for (int d = 0; d < height; ++d) {
    std::uint32_t* dst = out.sums.data() + rowOut * d;
    int j = ay.first[d];
    for (int k = ay.begin[d]; k < ay.begin[d + 1]; ++k, ++j) {
      reduceRow(full.bgra.data() + rowIn * j, ax, width, scratch.data());
      const std::uint32_t w = ay.weight[k];
      for (std::size_t i = 0; i < rowOut; ++i) dst[i] += w * scratch[i];
    }
  }
  return out;
}

// Rule: a level whose sides are exact halves (or stay 1) of the previous level is the sum of
// the 1, 2 or 4 previous boxes it is the union of, so no precision is lost.
template <class T>
AreaSums halve(const T* values, int srcW, int srcH, std::uint64_t denominator) {
  const int w = std::max(1, srcW / 2);
  const int h = std::max(1, srcH / 2);
  const int fx = srcW / w;  // 1 or 2
  const int fy = srcH / h;
  AreaSums out{w, h, denominator * static_cast<std::uint64_t>(fx * fy), {}};
  out.sums.resize(static_cast<std::size_t>(w) * h * 4);
  const std::size_t srcRow = static_cast<std::size_t>(srcW) * 4;
  const std::size_t dx = fx == 2 ? 4 : 0;  // second source column, or the same one again
  const std::size_t dy = fy == 2 ? srcRow : 0;
  const int repeatShift = (fx == 2 ? 0 : 1) + (fy == 2 ? 0 : 1);  // pixels counted twice
  for (int y = 0; y < h; ++y) {
    const T* r0 = values + srcRow * (static_cast<std::size_t>(y) * fy);
    const T* r1 = r0 + dy;
    std::uint32_t* dst = out.sums.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, dst += 4) {
      const std::size_t a = static_cast<std::size_t>(x) * fx * 4;
      const T* p = r0 + a;
      const T* q = r1 + a;
      // Four explicit channels let the compiler keep one vector of sums.
      dst[0] = (static_cast<std::uint32_t>(p[0]) + p[dx] + q[0] + q[dx]) >> repeatShift;
      dst[1] = (static_cast<std::uint32_t>(p[1]) + p[dx + 1] + q[1] + q[dx + 1]) >> repeatShift;
      dst[2] = (static_cast<std::uint32_t>(p[2]) + p[dx + 2] + q[2] + q[dx + 2]) >> repeatShift;
      dst[3] = (static_cast<std::uint32_t>(p[3]) + p[dx + 3] + q[3] + q[dx + 3]) >> repeatShift;
    }
  }
  return out;
}

// Rule: round half up; power-of-two denominators (every exact-halving chain) use a shift.
Pixels roundSums(const AreaSums& s) {
  Pixels out{s.width, s.height, std::vector<std::uint8_t>(s.sums.size())};
  const std::uint64_t half = s.denominator / 2;
  if (std::has_single_bit(s.denominator) && s.denominator <= (1u << 23)) {
    // 255 * 2^23 + 2^22 < 2^32: the rounding stays in 32 bits.
    const int shift = std::countr_zero(s.denominator);
    const auto half32 = static_cast<std::uint32_t>(half);
    for (std::size_t i = 0; i < s.sums.size(); ++i) {
      out.bgra[i] = static_cast<std::uint8_t>((s.sums[i] + half32) >> shift);
    }
    return out;
  }
  for (std::size_t i = 0; i < s.sums.size(); ++i) {
    out.bgra[i] = static_cast<std::uint8_t>((s.sums[i] + half) / s.denominator);
  }
  return out;
}

bool isExactHalving(int srcSide, int dstSide) {
  return srcSide == 2 * dstSide || (srcSide == 1 && dstSide == 1);
}

}  // namespace

Pixels reduceArea(const Pixels& full, int width, int height) {
  if (!isSound(full) || !validDimensions(width, height)) return {};
  return roundSums(sumsFromFull(full, width, height));
}

std::vector<Pixels> buildMipChain(Pixels picture, int count) {
  std::vector<Pixels> chain;
  if (!isSound(picture) || count < 1) return chain;
  chain.reserve(static_cast<std::size_t>(count));
  chain.push_back(std::move(picture));
  const Pixels& full = chain[0];  // stable: the vector never grows past its reserve
  AreaSums prev;                  // empty while the previous level is `full` itself
  for (int k = 1; k < count; ++k) {
    const int w = layout::mipSide(full.width, k);
    const int h = layout::mipSide(full.height, k);
    const int pw = k == 1 ? full.width : prev.width;
    const int ph = k == 1 ? full.height : prev.height;
    const std::uint64_t pden = k == 1 ? 1 : prev.denominator;
    const bool exact =
        isExactHalving(pw, w) && isExactHalving(ph, h) && pden * 4 <= kMaxDenominator;
    if (!exact) {
      prev = sumsFromFull(full, w, h);
    } else if (k == 1) {
      prev = halve(full.bgra.data(), pw, ph, 1);
    } else {
      prev = halve(prev.sums.data(), pw, ph, pden);
    }
    chain.push_back(roundSums(prev));
  }
  return chain;
}

}  // namespace kelvaro::blp
