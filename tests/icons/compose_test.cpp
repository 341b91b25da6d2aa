// Source pictures, gradient masks and both composition modes against
// hand-computed pixels.
#include "icons/compose.h"

#include <gtest/gtest.h>

#include <functional>

#include "bitmap/composite.h"
#include "icon_fixtures.h"

namespace kelvaro::icons {
namespace {

using testing::Pixel;
using testing::pixelAt;

// Directions 5 to 8 expect the inverse of 1 to 4: each corner value v becomes 255 - v, with 128
// pairing with 128.
TEST(Gradient, RampsAtCornersAndEdges) {
  struct Case {
    int direction;
    int topLeft, topRight, bottomLeft, bottomRight;
  };
  // Diagonals reach half way at the other two corners: 127.5 rounds up.
  const Case cases[] = {{1, 0, 0, 255, 255},   {2, 0, 255, 0, 255},  {3, 0, 128, 128, 255},
                        {4, 128, 0, 255, 128}, {5, 255, 255, 0, 0},  {6, 255, 0, 255, 0},
                        {7, 255, 128, 128, 0}, {8, 128, 255, 0, 128}};
  for (const Case& c : cases) {
    const bitmap::BitmapBytes mask = gradientMask(c.direction);
    // Checks that all three channels are equal, then reads the grey level from the blue byte.
    auto grey = [&](int x, int y) {
      const Pixel p = pixelAt(mask, x, y);
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
      return int{p[0]};
    };
    EXPECT_EQ(grey(0, 0), c.topLeft) << c.direction;
    EXPECT_EQ(grey(63, 0), c.topRight) << c.direction;
    EXPECT_EQ(grey(0, 63), c.bottomLeft) << c.direction;
    EXPECT_EQ(grey(63, 63), c.bottomRight) << c.direction;
  }
  // Along an edge: 255 * 21 / 63 = 85 exactly, 255 / 63 = 4.05, 255 * 62 / 63 = 250.95.
  EXPECT_EQ(pixelAt(gradientMask(1), 40, 21)[0], 85);
  EXPECT_EQ(pixelAt(gradientMask(2), 1, 7)[0], 4);
  EXPECT_EQ(pixelAt(gradientMask(5), 9, 1)[0], 251);
  // A diagonal's exact halves round up both ways: 255 * 21 / 126 = 42.5.
  EXPECT_EQ(pixelAt(gradientMask(3), 0, 21)[0], 43);
  // Direction 7 starts from the bottom-right corner, and x + y = 105 lies 126 - 105 = 21 steps
  // from it, so this gives the same 42.5 as the case above.
  EXPECT_EQ(pixelAt(gradientMask(7), 42, 63)[0], 43);
}

TEST(Gradient, DegenerateAndUnknownDirections) {
  EXPECT_TRUE(gradientMask(0).empty());
  EXPECT_TRUE(gradientMask(9).empty());
  // With a height of 1 the vertical ramp has no span, so t is taken as 0: direction 1 gives 0 and
  // its inverse, direction 5, gives 255.
  EXPECT_EQ(gradientValue(1, 0, 0, 5, 1), 0);  // one row: t = 0
  EXPECT_EQ(gradientValue(5, 0, 0, 5, 1), 255);
}

TEST(ModeA, TopToBottomShowsBackgroundThenOverlay) {
  const bitmap::BitmapBytes background = testing::solidPicture(10, 20, 200);
  const bitmap::BitmapBytes overlay = testing::solidPicture(250, 100, 0);
  // Direction 1's mask is black at the top and white at the bottom, so row 0 is pure background
  // and row 63 pure overlay.
  const auto composite = composeModeA(background, overlay, 1);
  ASSERT_TRUE(composite);
  for (int x : {0, 31, 63}) {
    EXPECT_EQ(pixelAt(*composite, x, 0), pixelAt(background, x, 0));
    EXPECT_EQ(pixelAt(*composite, x, 63), pixelAt(overlay, x, 63));
  }
  // Row 21: mask 85, so 10 * 170 / 255 + 250 * 85 / 255 = 6.67 + 83.33 = 90.
  EXPECT_EQ(pixelAt(*composite, 5, 21), (Pixel{90, 46, 133}));
}

TEST(ModeA, PumpRunsOncePerByteAndChangesNothing) {
  const bitmap::BitmapBytes background = testing::randomPicture(64, 64, 1);
  const bitmap::BitmapBytes overlay = testing::randomPicture(64, 64, 2);
  std::size_t calls = 0;
  const auto plain = composeModeA(background, overlay, 4);
  const auto pumped = composeModeA(background, overlay, 4, [&calls] { ++calls; });
  const std::function<void()> erased = [&calls] { ++calls; };
  const auto typeErased = composeModeA(background, overlay, 4, erased);
  ASSERT_TRUE(plain && pumped && typeErased);
  EXPECT_EQ(*pumped, *plain);
  EXPECT_EQ(*typeErased, *plain);
  // Only the two calls given a pump count. Each of them runs it once per colour byte, 64 * 64 * 3
  // times.
  EXPECT_EQ(calls, 2u * 64 * 64 * 3);
}

TEST(ModeA, RefusesWhatCannotBeLinedUp) {
  const bitmap::BitmapBytes icon = testing::solidPicture(1, 2, 3);
  // Gradient directions outside 1 to 8 are refused before either picture is looked at.
  EXPECT_EQ(composeModeA(icon, icon, 0).error(), IconError::BadGradientDirection);
  EXPECT_EQ(composeModeA(icon, icon, 9).error(), IconError::BadGradientDirection);
  const bitmap::BitmapBytes small = testing::randomPicture(55, 55, 3);
  // A 55 by 55 background is a sound picture but not icon sized. Likewise, an overlay one byte
  // longer than the background is refused, as is an empty one.
  EXPECT_EQ(composeModeA(small, icon, 1).error(), IconError::NotIconPicture);
  bitmap::BitmapBytes longer = icon;
  longer.push_back(0);
  EXPECT_EQ(composeModeA(icon, longer, 1).error(), IconError::NotIconPicture);
  EXPECT_EQ(composeModeA(bitmap::BitmapBytes{}, icon, 1).error(), IconError::NotIconPicture);
}

// The shortcut of Mode B is exactly the blend it replaces.
TEST(ModeB, IsTheBlendOfThePictureWithItself) {
  const bitmap::BitmapBytes single = testing::randomPicture(64, 64, 9);
  // The picture serves as background, overlay and mask at once.
  const auto blended = bitmap::blendThroughMask(single, single, single);
  ASSERT_TRUE(blended);
  EXPECT_EQ(composeModeB(single), *blended);
}

TEST(SourcePicture, ShowsThePictureOverBlackAtIconSize) {
  // 128 by 128, 2 by 2 blocks: each icon pixel is its block's mean.
  bitmap::Pixels decoded = bitmap::filledPixels(128, 128, 0, 0, 0, 255);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      std::uint8_t* p = decoded.bgra.data() + (static_cast<std::size_t>(y) * 128 + x) * 4;
      // Blue alternates 0 and 100 along each row, so every 2 by 2 block averages to 50. Green
      // stays at the 0 from filledPixels.
      p[0] = static_cast<std::uint8_t>((x % 2) * 100);  // blue: 0, 100 -> 50
      p[2] = 200;
      // Source rows 64 and below shrink to icon rows 32 and below.
      p[3] = y < 64 ? 255 : 0;  // the lower half transparent: black
    }
  }
  const bitmap::BitmapBytes source = sourcePicture(decoded);
  const auto geometry = bitmap::checkRows(source);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->width, 64u);
  EXPECT_EQ(geometry->height, 64u);
  // Icon row 3 comes from source rows 6 and 7, which are opaque. Row 40 comes from rows 80 and 81,
  // whose colour is fully transparent and so shows the black behind it.
  EXPECT_EQ(pixelAt(source, 7, 3), (Pixel{50, 0, 200}));
  EXPECT_EQ(pixelAt(source, 7, 40), (Pixel{0, 0, 0}));
}

TEST(SourcePicture, IconSizedPictureIsKeptAndNothingIsBlank) {
  const bitmap::BitmapBytes icon = testing::randomPicture(64, 64, 4);
  // A picture that is already 64 by 64 comes back byte for byte.
  EXPECT_EQ(sourcePicture(*bitmap::fromBitmapBytes(icon)), icon);
  const bitmap::BitmapBytes blank = blankSourcePicture();
  // Empty pixels give the blank source picture, which is sampled grey 0x80 along its
  // anti-diagonal.
  EXPECT_EQ(sourcePicture(bitmap::Pixels{}), blank);
  for (int i : {0, 63}) EXPECT_EQ(pixelAt(blank, i, 63 - i), (Pixel{0x80, 0x80, 0x80}));
}

}  // namespace
}  // namespace kelvaro::icons
