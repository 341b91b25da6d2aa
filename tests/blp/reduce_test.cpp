#include "blp/reduce.h"

#include <gtest/gtest.h>

#include "blp/blp_layout.h"

namespace kelvaro::blp {
namespace {

// Slow, obviously right twin: for every destination pixel, every source pixel's overlap with
// its box in units of 1/(w*h) source pixels, rounded half up. Destination y spans source units
// [y*H, (y+1)*H) and source row j spans [j*h, (j+1)*h), so the rows from floor(y*H/h) while
// j*h < (y+1)*H are all that can overlap (likewise for columns).
Pixels slowReduce(const Pixels& full, int w, int h) {
  Pixels out{w, h, std::vector<std::uint8_t>(bgraBytes(w, h))};
  const long long W = full.width;
  const long long H = full.height;
  auto overlap = [](long long a0, long long a1, long long b0, long long b1) {
    return std::max(0LL, std::min(a1, b1) - std::max(a0, b0));
  };
  for (long long y = 0; y < h; ++y) {
    for (long long x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        unsigned long long sum = 0;
        for (long long j = y * H / h; j * h < (y + 1) * H; ++j) {
          const long long wy = overlap(y * H, (y + 1) * H, j * h, (j + 1) * h);
          for (long long i = x * W / w; i * w < (x + 1) * W; ++i) {
            const long long wx = overlap(x * W, (x + 1) * W, i * w, (i + 1) * w);
            sum += static_cast<unsigned long long>(wx * wy) * full.bgra[(j * W + i) * 4 + c];
          }
        }
        const unsigned long long den = static_cast<unsigned long long>(W * H);
        out.bgra[static_cast<std::size_t>(y * w + x) * 4 + c] =
            static_cast<std::uint8_t>((sum + den / 2) / den);
      }
    }
  }
  return out;
}

// Random bytes with `setBits` forced on: 0xFC keeps them near white and 0xFF makes the picture
// white, so that the sums of large boxes reach the largest value their storage has to hold.
Pixels noisePicture(int w, int h, std::uint32_t seed, std::uint8_t setBits = 0) {
  Pixels p{w, h, std::vector<std::uint8_t>(bgraBytes(w, h))};
  for (auto& b : p.bgra) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
    b |= setBits;
  }
  return p;
}

TEST(ReduceArea, MatchesSlowReferenceOnAwkwardSizes) {
  const int sides[] = {1, 2, 3, 5, 63, 64, 65};
  for (int W : sides) {
    for (int H : {1, 3, 65}) {
      const Pixels full = noisePicture(W, H, static_cast<std::uint32_t>(W * 131 + H));
      for (auto [w, h] : {std::pair{W / 2, H / 2}, std::pair{(W + 1) / 3, H}, std::pair{1, 1},
                          std::pair{W, (H + 1) / 2}}) {
        w = std::max(1, w);
        h = std::max(1, h);
        EXPECT_EQ(reduceArea(full, w, h).bgra, slowReduce(full, w, h).bgra)
            << W << "x" << H << " -> " << w << "x" << h;
      }
    }
  }
}

TEST(ReduceArea, RoundsHalfUpAndKeepsFlatPicturesFlat) {
  // 1 and 2 average to 1.5, which rounds to 2.
  Pixels two{2, 1, {1, 1, 1, 1, 2, 2, 2, 2}};
  EXPECT_EQ(reduceArea(two, 1, 1).bgra, std::vector<std::uint8_t>(4, 2));
  Pixels flat{7, 5, std::vector<std::uint8_t>(bgraBytes(7, 5), 200)};
  EXPECT_EQ(reduceArea(flat, 3, 2).bgra, std::vector<std::uint8_t>(bgraBytes(3, 2), 200));
}

TEST(ReduceArea, RejectsUnsoundInput) {
  Pixels wrongBuffer{4, 4, std::vector<std::uint8_t>(10)};
  EXPECT_TRUE(reduceArea(wrongBuffer, 2, 2).bgra.empty());
  Pixels ok = noisePicture(4, 4, 1);
  EXPECT_TRUE(reduceArea(ok, 0, 2).bgra.empty());
  EXPECT_TRUE(reduceArea(ok, 2, kMaxDimension + 1).bgra.empty());
}

TEST(MipChain, EveryLevelIsTheAreaAverageOfTheFullPicture) {
  // Mixed even and odd sides exercise the halving and the from-full paths, and chains that
  // halve again after a from-full level (10x2: 5x1, 2x1, then 1x1 over 40 units).
  const std::pair<int, int> sizes[] = {{1, 1},   {1, 9},   {9, 1},    {3, 5},   {10, 2},
                                       {63, 65}, {64, 64}, {100, 37}, {96, 40}, {75, 33},
                                       {512, 8}, {8, 300}, {512, 512}};
  for (auto [W, H] : sizes) {
    for (std::uint8_t setBits : {0x00, 0xFC, 0xFF}) {
      const Pixels full = noisePicture(W, H, static_cast<std::uint32_t>(W * 977 + H), setBits);
      const int count = layout::mipCount(W, H);
      const std::vector<Pixels> chain = buildMipChain(full, count);
      ASSERT_EQ(chain.size(), static_cast<std::size_t>(count));
      // One level at a time, the full picture let go early: the same levels.
      std::vector<Pixels> streamed;
      forEachMipLevel(full, count, [&](const Pixels& level) {
        streamed.push_back(level);
        return true;
      });
      ASSERT_EQ(streamed.size(), chain.size());
      for (std::size_t k = 0; k < chain.size(); ++k) EXPECT_EQ(streamed[k].bgra, chain[k].bgra);
      EXPECT_EQ(chain[0].bgra, full.bgra);
      for (int k = 1; k < count; ++k) {
        const int w = layout::mipSide(W, k);
        const int h = layout::mipSide(H, k);
        EXPECT_EQ(chain[k].width, w);
        EXPECT_EQ(chain[k].height, h);
        EXPECT_EQ(chain[k].bgra, slowReduce(full, w, h).bgra)
            << W << "x" << H << " bits " << int{setBits} << " level " << k;
      }
      EXPECT_EQ(chain.back().width * chain.back().height, 1);
    }
  }
}

TEST(MipChain, LevelsOneAtATimeStopWhenTheTakerSaysSo) {
  int taken = 0;
  forEachMipLevel(noisePicture(64, 64, 5), layout::mipCount(64, 64), [&](const Pixels&) {
    return ++taken < 3;
  });
  EXPECT_EQ(taken, 3);
}

}  // namespace
}  // namespace kelvaro::blp
