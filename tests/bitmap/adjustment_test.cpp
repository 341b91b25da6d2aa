// The adjustment table: names, list parsing, and dispatch to the operations.
#include <gtest/gtest.h>

#include "bitmap/ops.h"
#include "fixtures.h"

namespace kelvaro::bitmap {
namespace {

using testing::makePicture;
using testing::Pixel;
using testing::pixelAt;
using testing::setPixel;

// Lookup is exact both ways: each accepted name maps back to the same text through adjustmentName,
// while a different case, a spelling variant, a trailing space or an added suffix finds nothing.
TEST(Adjustment, NamesRoundTripAndAreExact) {
  const char* names[] = {"gray", "brighter", "darker", "invert", "mirror",
                         "flip", "rotate",   "blur",   "sharpen"};
  for (const char* name : names) {
    auto adjustment = adjustmentFromName(name);
    ASSERT_TRUE(adjustment) << name;
    EXPECT_EQ(adjustmentName(*adjustment), name);
  }
  for (const char* bad : {"", "Gray", "grey", "gray ", "blur3x3"}) {
    EXPECT_FALSE(adjustmentFromName(bad)) << bad;
  }
}

TEST(Adjustment, ListKeepsOrderAndNamesTheBadWord) {
  // The list is split on commas and kept in order, and repeats stay: gray appears first and last
  // here.
  auto list = parseAdjustmentList("gray,blur,rotate,gray");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<Adjustment>{Adjustment::Gray, Adjustment::Blur, Adjustment::Rotate,
                                            Adjustment::Gray}));
  struct Case {
    const char* list;
    const char* badWord;
  };
  // On failure the error carries the rejected word as written. An empty list, an empty piece
  // between commas or a trailing comma gives an empty word. The space after a comma is not
  // trimmed, so " blur" is the bad word.
  for (const Case& c : {Case{"gray,bogus,blur", "bogus"}, Case{"gray,,blur", ""}, Case{"", ""},
                        Case{"gray,", ""}, Case{"Gray", "Gray"}, Case{"gray, blur", " blur"}}) {
    auto parsed = parseAdjustmentList(c.list);
    ASSERT_FALSE(parsed) << c.list;
    EXPECT_EQ(parsed.error(), c.badWord) << c.list;
  }
}

TEST(Adjustment, EachRunsItsOperation) {
  const BitmapBytes picture = makePicture({2, 3, 0, 5}, 9);
  EXPECT_EQ(*applyAdjustment(Adjustment::Gray, picture), *toGray(picture));
  // Brighter dispatches to adjustBrightness with argument 1 and Darker with argument 2.
  EXPECT_EQ(*applyAdjustment(Adjustment::Brighter, picture), *adjustBrightness(picture, 1));
  EXPECT_EQ(*applyAdjustment(Adjustment::Darker, picture), *adjustBrightness(picture, 2));
  EXPECT_EQ(*applyAdjustment(Adjustment::Invert, picture), *invertColours(picture));
  EXPECT_EQ(*applyAdjustment(Adjustment::Mirror, picture), *mirrorLeftRight(picture));
  EXPECT_EQ(*applyAdjustment(Adjustment::Flip, picture), *flipTopBottom(picture));
  EXPECT_EQ(*applyAdjustment(Adjustment::Rotate, picture), *rotateQuarter(picture));
  EXPECT_EQ(*applyAdjustment(Adjustment::Blur, picture), *blur3x3(picture));
  EXPECT_EQ(*applyAdjustment(Adjustment::Sharpen, picture), *sharpen(picture));
}

TEST(Adjustment, SequenceAccumulatesLikeRepeatedClicks) {
  BitmapBytes picture = makePicture({2, 3}, 2);
  setPixel(picture, 0, 0, {100, 100, 100});
  // Each step works on the previous step's output: two Brighter steps take 100 to 120.
  auto brighter = applyAdjustments({Adjustment::Brighter, Adjustment::Brighter}, picture);
  EXPECT_EQ(pixelAt(*brighter, 0, 0), (Pixel{120, 120, 120}));
  auto halfTurn = applyAdjustments({Adjustment::Rotate, Adjustment::Rotate}, picture);
  // Two quarter turns on this 2x3 picture carry pixel (0,0) to (1,2), the opposite corner.
  EXPECT_EQ(pixelAt(*halfTurn, 1, 2), pixelAt(picture, 0, 0));
  BitmapBytes broken = picture;
  // 60 bytes leave only 6 bytes after the 54-byte header, too few for the rows. The whole sequence
  // then fails with TooShortForRows instead of returning a picture.
  broken.resize(60);
  auto failed = applyAdjustments({Adjustment::Gray, Adjustment::Blur}, broken);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), BitmapError::TooShortForRows);
}

}  // namespace
}  // namespace kelvaro::bitmap
