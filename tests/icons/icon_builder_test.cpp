// Each drawing rule of the icon builder against hand-computed pixels and the
// committed art, and what it computes for which kinds.
#include "icons/icon_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "bitmap/composite.h"
#include "bitmap/pixels.h"
#include "icon_fixtures.h"
#include "icons/art.h"

namespace kelvaro::icons {
namespace {

using testing::kWhite;
using testing::Pixel;
using testing::pixelAt;

// A build failure is reported here once, and the empty list returned lets the calling test go on.
std::vector<Icon> allIcons(const bitmap::BitmapBytes& working) {
  auto icons = buildIcons(working);
  EXPECT_TRUE(icons);
  return icons ? *icons : std::vector<Icon>{};
}

// Icons come in slot order, which the first test checks, and slots count from 1, so slot s sits at
// index s - 1. at() throws for a slot past the end.
const bitmap::BitmapBytes& iconIn(const std::vector<Icon>& icons, int slot) {
  return icons.at(static_cast<std::size_t>(slot - 1)).picture;
}

// Pure white in a frame's art marks its opening, where the working picture shows through.
bool isFrameOpening(ArtId frame, int x, int y) {
  return pixelAt(templateArt(frame), x, y) == kWhite;
}

TEST(IconBuilder, EveryKindInSlotOrderAsA64By64Picture) {
  const std::vector<Icon> icons = allIcons(testing::randomPicture(64, 64, 1));
  ASSERT_EQ(icons.size(), kKindCount);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i].kind, &kCatalogue[i]);
    const auto geometry = bitmap::checkRows(icons[i].picture);
    ASSERT_TRUE(geometry) << i;
    EXPECT_EQ(geometry->width, 64u);
    EXPECT_EQ(geometry->height, 64u);
    // A row of 64 pixels is 192 bytes, so the expected size counts no bytes between rows.
    EXPECT_EQ(icons[i].picture.size(), bitmap::kHeaderSize + 64 * 64 * 3);
  }
}

// The frame covers the picture except where it is pure white.
TEST(IconBuilder, FrameShowsThePictureThroughItsWhiteOnly) {
  const bitmap::BitmapBytes working = testing::randomPicture(64, 64, 2);
  const std::vector<Icon> icons = allIcons(working);
  // Slot 1 is BTN and slot 6 the ON button, each paired with its frame art.
  for (const auto& [slot, frame] : {std::pair{1, ArtId::Btn}, std::pair{6, ArtId::On}}) {
    int opening = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const bool open = isFrameOpening(frame, x, y);
        opening += open;
        const Pixel expected = open ? pixelAt(working, x, y) : pixelAt(templateArt(frame), x, y);
        ASSERT_EQ(pixelAt(iconIn(icons, slot), x, y), expected) << slot << " at " << x << "," << y;
      }
    }
    // Without this, an art with almost no opening would pass the loop above while checking almost
    // nothing.
    EXPECT_GT(opening, 2000) << slot;
  }
  // A white picture under the opening stays white.
  const std::vector<Icon> white = allIcons(testing::solidPicture(255, 255, 255));
  EXPECT_EQ(pixelAt(iconIn(white, 1), 32, 32), kWhite);
}

TEST(IconBuilder, MasksDarkenByHandComputedAmounts) {
  struct Case {
    std::uint8_t working;
    int slot;
    std::uint8_t centre;
  };
  // PASBTN's mask is white in the middle, the disabled mask grey 128:
  // 255 * 128 / 255 = 128 and 100 * 128 / 255 = 50.2.
  const Case cases[] = {{255, 3, 128}, {100, 3, 50}, {100, 2, 100}, {37, 2, 37}};
  for (const Case& c : cases) {
    const std::vector<Icon> icons =
        allIcons(testing::solidPicture(c.working, c.working, c.working));
    const Pixel expected{c.centre, c.centre, c.centre};
    EXPECT_EQ(pixelAt(iconIn(icons, c.slot), 32, 32), expected)
        << int{c.working} << " slot " << c.slot;
  }
  // Both masks are black in a 4-pixel border, whatever the picture.
  const std::vector<Icon> icons = allIcons(testing::solidPicture(255, 255, 255));
  for (int slot : {2, 3, 19}) {
    for (int i = 0; i < 64; i += 9) {
      for (int edge : {0, 3, 60, 63}) {
        EXPECT_EQ(pixelAt(iconIn(icons, slot), i, edge), (Pixel{0, 0, 0})) << slot;
        EXPECT_EQ(pixelAt(iconIn(icons, slot), edge, i), (Pixel{0, 0, 0})) << slot;
      }
    }
    // Column 4 is the first inside the border, so it must show some of the white picture.
    EXPECT_NE(pixelAt(iconIn(icons, slot), 4, 32), (Pixel{0, 0, 0})) << slot;
  }
}

TEST(IconBuilder, ShrunkFrameShowsTheWholePictureIn55) {
  // Four quadrants: each still shows in its corner of the 55 by 55 opening.
  const Pixel colours[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {90, 90, 90}};
  const bitmap::BitmapBytes working =
      testing::pictureOf(64, 64, [&](int x, int y) { return colours[(y >= 32) * 2 + (x >= 32)]; });
  const std::vector<Icon> icons = allIcons(working);
  // Slots 7 and 8 are INFOCARD and TYPE. Within the 55 by 55 opening, points (45, 10) and (10, 45)
  // still fall in the shrunk right and lower quadrants.
  for (int slot : {7, 8}) {
    EXPECT_EQ(pixelAt(iconIn(icons, slot), 10, 10), colours[0]) << slot;
    EXPECT_EQ(pixelAt(iconIn(icons, slot), 45, 10), colours[1]) << slot;
    EXPECT_EQ(pixelAt(iconIn(icons, slot), 10, 45), colours[2]) << slot;
  }
  // Any picture: the opening shows exactly the resampled picture, the rest the frame.
  const bitmap::BitmapBytes random = testing::randomPicture(64, 64, 3);
  const bitmap::Pixels shrunk = bitmap::resample(*bitmap::fromBitmapBytes(random), 55, 55);
  const bitmap::BitmapBytes shrunkBytes = bitmap::toBitmapBytes(shrunk);
  const std::vector<Icon> randomIcons = allIcons(random);
  const bitmap::BitmapBytes& infocard = iconIn(randomIcons, 7);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Three cases: outside the opening the frame's own pixel shows; inside it, and within the
      // top-left 55 by 55, the resampled picture shows; the rest of the opening is black.
      const Pixel expected = !isFrameOpening(ArtId::Infocard, x, y)
                                 ? pixelAt(templateArt(ArtId::Infocard), x, y)
                             : (x < 55 && y < 55) ? pixelAt(shrunkBytes, x, y)
                                                  : Pixel{0, 0, 0};
      ASSERT_EQ(pixelAt(infocard, x, y), expected) << x << "," << y;
    }
  }
}

TEST(IconBuilder, LevelIconsDifferOnlyInTheirBadgeAndDarkenToTheirDisabledIcon) {
  const std::vector<Icon> icons = allIcons(testing::randomPicture(64, 64, 4));
  const auto disabledMask = templateArt(ArtId::DisbtnMask);
  const bitmap::BitmapBytes mask(disabledMask.begin(), disabledMask.end());
  for (int level = 1; level <= 10; ++level) {
    // Levels 1 to 10 sit in slots 9 to 18, and their disabled icons ten slots later, in 19 to 28.
    const int slot = 8 + level;
    const ArtId art = kindBySlot(slot)->art;
    int differing = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Wherever this level's art matches level 1's, the icon must match slot 9 pixel for pixel.
        const bool sameArt =
            pixelAt(templateArt(art), x, y) == pixelAt(templateArt(ArtId::Level01), x, y);
        if (sameArt) {
          ASSERT_EQ(pixelAt(iconIn(icons, slot), x, y), pixelAt(iconIn(icons, 9), x, y)) << level;
        }
        differing += !sameArt;
      }
    }
    // Level 1 is compared with its own art, so it differs nowhere.
    if (level > 1) {
      EXPECT_GT(differing, 0) << level;
    }
    EXPECT_LT(differing, 64 * 16) << level;  // a badge, not the frame
    // Each disabled level icon must be its own level icon multiplied by the disabled mask.
    const auto darkened = bitmap::multiplyByMask(iconIn(icons, slot), mask);
    ASSERT_TRUE(darkened);
    EXPECT_EQ(iconIn(icons, slot + 10), *darkened) << level;
  }
}

TEST(IconBuilder, SharedPicturesAreDrawnOnceAndRepeatable) {
  const bitmap::BitmapBytes working = testing::randomPicture(64, 64, 5);
  std::size_t pumps = 0;
  const auto icons = buildIcons(working, [&pumps] { ++pumps; });
  ASSERT_TRUE(icons);
  // Masks: PASBTN, the one disabled picture of three kinds, ten disabled levels.
  EXPECT_EQ(pumps, 12u * 64 * 64 * 3);
  // DISBTN, DISPASBTN and the disabled ON button share one disabled picture, so slots 3, 4 and 5
  // hold equal bytes.
  EXPECT_EQ(iconIn(*icons, 3), iconIn(*icons, 4));
  EXPECT_EQ(iconIn(*icons, 3), iconIn(*icons, 5));
  // A second build without a pump must give the same bytes, slot by slot.
  const std::vector<Icon> again = allIcons(working);
  for (std::size_t i = 0; i < kKindCount; ++i) EXPECT_EQ((*icons)[i].picture, again[i].picture);
}

TEST(IconBuilder, SelectedKindsComputeOnlyWhatTheyNeed) {
  const bitmap::BitmapBytes working = testing::randomPicture(64, 64, 6);
  const std::vector<Icon> all = allIcons(working);
  // Slot 21, the disabled level 3 icon, is asked for before slot 1. The result keeps this order,
  // not slot order.
  const IconKind* chosen[] = {kindBySlot(21), kindBySlot(1)};
  std::size_t pumps = 0;
  const auto some = buildIconsFor(working, chosen, [&pumps] { ++pumps; });
  ASSERT_TRUE(some);
  ASSERT_EQ(some->size(), 2u);
  EXPECT_EQ((*some)[0].kind, chosen[0]);
  EXPECT_EQ((*some)[0].picture, iconIn(all, 21));
  EXPECT_EQ((*some)[1].picture, iconIn(all, 1));
  EXPECT_EQ(pumps, 64u * 64 * 3);  // one mask: the level icon itself is a frame
}

// A working picture of another size is shown at 64 by 64; the shrink takes it whole.
TEST(IconBuilder, OtherSizedWorkingPictureIsResampled) {
  const bitmap::BitmapBytes big = testing::randomPicture(100, 80, 7);
  const bitmap::Pixels bigPixels = *bitmap::fromBitmapBytes(big);
  // The 100 by 80 picture resampled to 64 by 64 must give the same framed and disabled icons as
  // the original.
  const bitmap::BitmapBytes shown = bitmap::toBitmapBytes(bitmap::resample(bigPixels, 64, 64));
  const std::vector<Icon> fromBig = allIcons(big);
  const std::vector<Icon> fromShown = allIcons(shown);
  EXPECT_EQ(iconIn(fromBig, 1), iconIn(fromShown, 1));
  EXPECT_EQ(iconIn(fromBig, 3), iconIn(fromShown, 3));
  const bitmap::BitmapBytes shrunk = bitmap::toBitmapBytes(bitmap::resample(bigPixels, 55, 55));
  // The infocard shrinks the original straight to 55 by 55, not the 64 by 64 version.
  EXPECT_EQ(pixelAt(iconIn(fromBig, 7), 20, 20), pixelAt(shrunk, 20, 20));
}

TEST(IconBuilder, RefusesAWorkingPictureItCannotRead) {
  // 1000 bytes is far short of a header plus 64 * 64 * 3 pixel bytes. An empty buffer is refused
  // the same way.
  bitmap::BitmapBytes truncated = testing::randomPicture(64, 64, 8);
  truncated.resize(1000);
  EXPECT_EQ(buildIcons(truncated).error(), IconError::NotAPicture);
  EXPECT_EQ(buildIcons({}).error(), IconError::NotAPicture);
}

}  // namespace
}  // namespace kelvaro::icons
