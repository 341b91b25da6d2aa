// The size a picture is kept at, and the row-by-row area averaging against
// blp::reduceArea, which computes the same rule from the whole picture.
#include "picture/kept_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "blp/reduce.h"
#include "fixtures.h"
#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

using testing::pattern;

TEST(KeptSides, LargerSideBecomesTheLimitAndTheOtherFollows) {
  struct Case {
    int width, height, keepWithin;
    Sides kept;
  };
  const Case cases[] = {
      {1024, 1024, 1024, {1024, 1024}},                                      // fits
      {200, 100, 1024, {200, 100}},                                          // small
      {16384, 16384, 1024, {1024, 1024}}, {16384, 9000, 1024, {1024, 563}},  // 562.5 rounds up
      {3000, 2000, 1024, {1024, 683}},    {2000, 3000, 1024, {683, 1024}},
      {1025, 10, 1024, {1024, 10}},       {16384, 3, 1024, {1024, 1}},  // never below 1
      {5000, 5000, 0, {5000, 5000}},                                    // 0: own size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keptSides(c.width, c.height, {c.keepWithin}), c.kept)
        << c.width << "x" << c.height << " within " << c.keepWithin;
  }
}

class AreaAveraging : public ::testing::TestWithParam<std::array<int, 4>> {};

// Rows in order, rows in a shuffled order split into interlace-like passes,
// and bottom-up rows all give blp::reduceArea's bytes.
TEST_P(AreaAveraging, MatchesTheWholePictureReduction) {
  const auto [sw, sh, kw, kh] = GetParam();
  const bitmap::Pixels source = pattern(sw, sh, std::uint32_t(sw * 1000 + sh));
  const bitmap::Pixels expected = blp::reduceArea(source, kw, kh);
  ASSERT_EQ(expected.width, kw);
  auto row = [&](int y) { return source.bgra.data() + bitmap::bgraBytes(sw, y); };

  KeptRows inOrder(sw, sh, kw, kh);
  for (int y = 0; y < sh; ++y) inOrder.addPixels(y, row(y), sw);
  EXPECT_EQ(inOrder.take().bgra, expected.bgra);

  KeptRows bottomUp(sw, sh, kw, kh);
  for (int y = sh - 1; y >= 0; --y) bottomUp.addPixels(y, row(y), sw);
  EXPECT_EQ(bottomUp.take().bgra, expected.bgra);

  std::vector<int> rows(static_cast<std::size_t>(sh));
  std::iota(rows.begin(), rows.end(), 0);
  std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
  KeptRows inPasses(sw, sh, kw, kh);
  for (int first = 0; first < 3; ++first) {
    for (int y : rows) {
      std::vector<std::uint8_t> pass;
      for (int x = first; x < sw; x += 3)
        pass.insert(pass.end(), row(y) + 4 * x, row(y) + 4 * x + 4);
      inPasses.addPixels(y, pass.data(), int(pass.size() / 4), first, 3);
    }
  }
  EXPECT_EQ(inPasses.take().bgra, expected.bgra);
}

INSTANTIATE_TEST_SUITE_P(AwkwardSizes, AreaAveraging,
                         ::testing::Values(std::array{1, 1, 1, 1}, std::array{3, 2, 2, 1},
                                           std::array{63, 65, 10, 13}, std::array{65, 64, 64, 64},
                                           std::array{130, 7, 64, 3}, std::array{2, 300, 1, 7},
                                           std::array{64, 64, 64, 64}));

// A kept row whose pixels never all came is written out all the same, and
// a row sent twice does not disturb a finished one.
TEST(AreaAveraging, IncompleteAndRepeatedRowsStayBounded) {
  const bitmap::Pixels source = bitmap::filledPixels(4, 4, 200, 100, 50, 255);
  KeptRows kept(4, 4, 2, 2);
  for (int y = 0; y < 2; ++y) kept.addPixels(y, source.bgra.data(), 4);
  kept.addPixels(0, source.bgra.data(), 4);
  const bitmap::Pixels out = kept.take();
  EXPECT_EQ(testing::pixelAt(out, 0, 0), (std::vector<std::uint8_t>{200, 100, 50, 255}));
  EXPECT_EQ(testing::pixelAt(out, 1, 1), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace kelvaro::picture
