// Neighbourhood filters: the untouched ring, the interior arithmetic, and the
// lower-left neighbour of sharpen.
#include <gtest/gtest.h>

#include <functional>

#include "bitmap/ops.h"
#include "fixtures.h"
#include "reference.h"

namespace kelvaro::bitmap {
namespace {

using testing::fillPixels;
using testing::makePicture;
using testing::PictureShape;
using testing::Pixel;
using testing::pixelAt;
using testing::setPixel;

const std::function<OpResult(const BitmapBytes&)> kFilters[] = {blur3x3, sharpen};

TEST(Filters, OneColourPictureComesBackUnchanged) {
  BitmapBytes picture = makePicture({7, 6, 0, 4}, 31);
  fillPixels(picture, 93);
  for (const auto& filter : kFilters) EXPECT_EQ(*filter(picture), picture);
}

TEST(Filters, PicturesWithoutInteriorAreCopied) {
  for (PictureShape shape : {PictureShape{2, 5, 0, 3}, PictureShape{5, 2, 0, 3},
                             PictureShape{1, 1, 0, 0}, PictureShape{1, 7, 4, 1}}) {
    const BitmapBytes picture = makePicture(shape, 5);
    for (const auto& filter : kFilters) EXPECT_EQ(*filter(picture), picture);
  }
}

TEST(Filters, BorderRingOfAnIconKeepsItsValues) {
  const BitmapBytes picture = makePicture({64, 64}, 17);
  for (const auto& filter : kFilters) {
    auto out = filter(picture);
    ASSERT_TRUE(out);
    int changedInterior = 0;
    for (int r = 0; r < 64; ++r) {
      for (int x = 0; x < 64; ++x) {
        const bool border = r == 0 || r == 63 || x == 0 || x == 63;
        if (border) {
          ASSERT_EQ(pixelAt(*out, x, r), pixelAt(picture, x, r));
        } else {
          changedInterior += pixelAt(*out, x, r) != pixelAt(picture, x, r);
        }
      }
    }
    EXPECT_GT(changedInterior, 62 * 62 / 2);  // random pixels: most interior ones change
  }
}

// A blue 255 at (1, 1) of a 4 by 4 black picture: it and its interior neighbours
// (1..2, 1..2) get 255 / 9 = 28, each computed from unblurred values; border
// pixels keep 0.
TEST(Blur, SpreadsOneBrightByteOverTheInterior) {
  BitmapBytes picture = makePicture({4, 4}, 1);
  fillPixels(picture, 0);
  setPixel(picture, 1, 1, {255, 0, 0});
  auto out = blur3x3(picture);
  ASSERT_TRUE(out);
  for (int r = 0; r < 4; ++r) {
    for (int x = 0; x < 4; ++x) {
      const bool interior = r >= 1 && r <= 2 && x >= 1 && x <= 2;
      const Pixel expected = interior ? Pixel{28, 0, 0} : Pixel{0, 0, 0};
      EXPECT_EQ(pixelAt(*out, x, r), expected) << x << "," << r;
    }
  }
}

TEST(Blur, SumsOfEightOrLessGiveZeroNineWhitesGiveWhite) {
  BitmapBytes picture = makePicture({3, 3}, 2);
  fillPixels(picture, 0);
  setPixel(picture, 0, 0, {8, 0, 0});
  setPixel(picture, 2, 2, {0, 4, 0});
  setPixel(picture, 1, 0, {0, 4, 1});
  EXPECT_EQ(pixelAt(*blur3x3(picture), 1, 1), (Pixel{0, 0, 0}));
  fillPixels(picture, 255);
  EXPECT_EQ(pixelAt(*blur3x3(picture), 1, 1), (Pixel{255, 255, 255}));
}

// Centre (1, 1) of a 3 by 3 picture against its lower-left neighbour (0, 0);
// every other pixel equals the neighbour, so only the lower-left one can matter.
TEST(Sharpen, CentreAgainstLowerLeftNeighbour) {
  struct Case {
    int a, n, expected;
  };
  const Case cases[] = {{100, 50, 125}, {100, 101, 100}, {100, 103, 99}, {100, 105, 98},
                        {200, 0, 255},  {0, 255, 0},     {10, 10, 10},   {255, 254, 255}};
  for (const Case& c : cases) {
    BitmapBytes picture = makePicture({3, 3, 0, 2}, 3);
    fillPixels(picture, static_cast<std::uint8_t>(c.n));
    const auto a = static_cast<std::uint8_t>(c.a);
    setPixel(picture, 1, 1, {a, a, a});
    const auto v = static_cast<std::uint8_t>(c.expected);
    EXPECT_EQ(pixelAt(*sharpen(picture), 1, 1), (Pixel{v, v, v})) << c.a << " vs " << c.n;
  }
}

TEST(Sharpen, OnlyTheLowerLeftNeighbourCounts) {
  BitmapBytes picture = makePicture({3, 3}, 4);
  fillPixels(picture, 0);
  setPixel(picture, 1, 1, {100, 100, 100});
  setPixel(picture, 0, 0, {100, 100, 100});  // a diagonal edge from lower left to upper right
  setPixel(picture, 2, 2, {100, 100, 100});
  EXPECT_EQ(pixelAt(*sharpen(picture), 1, 1), (Pixel{100, 100, 100}));
}

// Every (a, n) pair: interior pixel (x, r) with odd x holds a = x / 2, its
// lower-left neighbour (x - 1, r - 1) holds n = r - 1.
TEST(Sharpen, EqualsDoubleFormulaForEveryPair) {
  BitmapBytes picture = makePicture({514, 258}, 8);
  for (int r = 0; r < 258; ++r) {
    for (int x = 0; x < 514; ++x) {
      const auto v = static_cast<std::uint8_t>(x % 2 == 1 ? x / 2 : r);
      setPixel(picture, x, r, {v, v, v});
    }
  }
  auto out = sharpen(picture);
  ASSERT_TRUE(out);
  for (int r = 1; r <= 256; ++r) {
    for (int x = 1; x <= 511; x += 2) {
      const auto v = static_cast<std::uint8_t>(reference::sharpenByte(x / 2, r - 1));
      ASSERT_EQ(pixelAt(*out, x, r), (Pixel{v, v, v})) << "a " << x / 2 << " n " << r - 1;
    }
  }
}

}  // namespace
}  // namespace kelvaro::bitmap
