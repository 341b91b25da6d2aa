// Header fields, the row geometry, and the refusal of malformed pictures by
// every row-structured operation.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>

#include "bitmap/ops.h"
#include "fixtures.h"

namespace kelvaro::bitmap {
namespace {

using testing::makePicture;
using testing::PictureShape;

// readHeaderInt counts positions from 1, so position 19 reads bytes[18..21] lowest byte first: 01
// 02 03 04 gives 0x04030201. Four 0xFF bytes read as -1 because the value is signed.
TEST(HeaderInt, ReadsLittleEndianSignedAtOneBasedPositions) {
  BitmapBytes bytes(60, 0);
  bytes[18] = 0x01;  // position 19
  bytes[19] = 0x02;
  bytes[20] = 0x03;
  bytes[21] = 0x04;
  EXPECT_EQ(readHeaderInt(bytes, 19), 0x04030201);
  bytes[22] = bytes[23] = bytes[24] = bytes[25] = 0xFF;  // positions 23..26
  EXPECT_EQ(readHeaderInt(bytes, 23), -1);
  // A top byte of 0x80 over zeros gives the smallest int32. Position 57 ends exactly at the 60th
  // byte, so a read that reaches the buffer's last byte must still succeed.
  bytes[59] = 0x80;  // the last 4 bytes, ending at the buffer's end
  EXPECT_EQ(readHeaderInt(bytes, 57), std::numeric_limits<std::int32_t>::min());
}

TEST(HeaderInt, WriteReplacesExactlyFourBytesAndKeepsTheLength) {
  for (std::int32_t value : {0, 1, 78, -1, 0x12345678, std::numeric_limits<std::int32_t>::min()}) {
    BitmapBytes bytes(54, 0xAA);
    // Position 35 covers bytes[34..37]; bytes[33] and bytes[38] are the neighbours on either side,
    // and they must keep their 0xAA.
    writeHeaderInt(bytes, 35, value);
    EXPECT_EQ(bytes.size(), 54u);
    EXPECT_EQ(readHeaderInt(bytes, 35), value);
    EXPECT_EQ(bytes[33], 0xAA);  // position 34
    EXPECT_EQ(bytes[38], 0xAA);  // position 39
  }
}

// checkRows takes L as the image size field (position 35) divided by the height (position 23),
// which is why extra bytes per row show up in rowLength.
TEST(RowGeometry, RowLengthComesFromImageSizeNotWidth) {
  // 2 by 2: S = 16, L = 8; with 4 extra bytes per row L = 12 although W is still 2.
  auto plain = checkRows(makePicture({2, 2}, 1));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->rowLength, 8u);
  auto wide = checkRows(makePicture({2, 2, 4}, 1));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->rowLength, 12u);
  // 64 pixels of 3 bytes make 192, already a multiple of 4, so there is no padding; 64 rows of 192
  // bytes end 12288 bytes after the 54-byte header.
  auto icon = checkRows(makePicture({64, 64}, 1));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->rowLength, 192u);
  EXPECT_EQ(icon->pixelDataEnd(), 54u + 12288u);
}

// Each case pairs a trace name, a damage applied to an intact picture, and the one error checkRows
// must report for it.
struct MalformedCase {
  const char* name;
  std::function<void(BitmapBytes&)> damage;
  BitmapError expected;
};

std::vector<MalformedCase> malformedCases() {
  // setField returns a lambda that holds copies of the position and value, so the case overwrites
  // just that one header field.
  auto setField = [](std::size_t position, std::int32_t value) {
    return [=](BitmapBytes& p) { writeHeaderInt(p, position, value); };
  };
  // The intact picture has S = 24, height 3, L = 8 and 6 pixel bytes per row. So 25 fails the
  // division by 3, and 15 gives L = 5, below 6. 24 / 3000 gives no whole row. 3 * 715827882 gives
  // an L that needs far more bytes than the picture holds.
  return {
      {"one byte", [](BitmapBytes& p) { p.resize(1); }, BitmapError::TooShortForHeader},
      {"53 bytes", [](BitmapBytes& p) { p.resize(53); }, BitmapError::TooShortForHeader},
      {"zero width", setField(19, 0), BitmapError::BadDimensions},
      {"zero height", setField(23, 0), BitmapError::BadDimensions},
      {"negative width", setField(19, -2), BitmapError::BadDimensions},
      {"top-down height", setField(23, -3), BitmapError::BadDimensions},
      {"width over the cap", setField(19, kMaxSide + 1), BitmapError::DimensionsTooLarge},
      {"height over the cap", setField(23, kMaxSide + 1), BitmapError::DimensionsTooLarge},
      {"largest int width", setField(19, std::numeric_limits<std::int32_t>::max()),
       BitmapError::DimensionsTooLarge},
      {"zero image size", setField(35, 0), BitmapError::BadImageSize},
      {"negative image size", setField(35, -24), BitmapError::BadImageSize},
      {"image size not a multiple of the height", setField(35, 25), BitmapError::BadImageSize},
      {"rows shorter than the width", setField(35, 15), BitmapError::RowsTooShortForWidth},
      {"one pixel byte missing", [](BitmapBytes& p) { p.resize(54 + 23); },
       BitmapError::TooShortForRows},
      {"header only", [](BitmapBytes& p) { p.resize(54); }, BitmapError::TooShortForRows},
      {"huge image size", setField(35, 3 * 715827882), BitmapError::TooShortForRows},
      {"height larger than the rows", setField(23, 3000), BitmapError::BadImageSize},
      {"32 bits a pixel", [](BitmapBytes& p) { p[28] = 32; }, BitmapError::NotUncompressed24Bit},
      {"RLE8 compression", setField(31, 1), BitmapError::NotUncompressed24Bit},
      {"bit fields", setField(31, 3), BitmapError::NotUncompressed24Bit},
      {"V4 info header", setField(15, 108), BitmapError::NotPlainLayout},
      {"pixel data after a palette", setField(11, 54 + 1024), BitmapError::NotPlainLayout},
  };
}

// The 2 by 3 picture with its 24 bytes of pixel data (L = 8), damaged one way at a time.
TEST(RowGeometry, MalformedPicturesGiveTheirReason) {
  // A fresh picture for every case keeps damages from adding up.
  for (const auto& c : malformedCases()) {
    SCOPED_TRACE(c.name);
    BitmapBytes picture = makePicture({2, 3}, 7);
    c.damage(picture);
    auto checked = checkRows(picture);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error(), c.expected);
  }
}

// kMaxSide passes here while kMaxSide + 1 fails above, so the cap itself is allowed.
TEST(RowGeometry, SidesAtTheCapAreAccepted) {
  EXPECT_TRUE(checkRows(makePicture({kMaxSide, 1}, 2)));
  EXPECT_TRUE(checkRows(makePicture({1, kMaxSide}, 2)));
}

// All nine adjustments, so each refusal and empty-input test covers every operation
// applyAdjustment offers.
constexpr Adjustment kAll[] = {Adjustment::Gray,   Adjustment::Brighter, Adjustment::Darker,
                               Adjustment::Invert, Adjustment::Mirror,   Adjustment::Flip,
                               Adjustment::Rotate, Adjustment::Blur,     Adjustment::Sharpen};

// An empty buffer is a success with an empty result, unlike the one-byte and 53-byte inputs, which
// fail with TooShortForHeader.
TEST(RowOperations, EmptyPictureGivesEmptyResult) {
  for (Adjustment adjustment : kAll) {
    auto result = applyAdjustment(adjustment, BitmapBytes{});
    ASSERT_TRUE(result) << adjustmentName(adjustment);
    EXPECT_TRUE(result->empty());
  }
  EXPECT_TRUE(adjustBrightness(BitmapBytes{}, 7));
}

// Under the sanitizer build this also proves that nothing reads or writes
// outside the buffers.
TEST(RowOperations, MalformedPicturesAreRefusedByEveryOperation) {
  // Each operation must give exactly the error checkRows gives for the same damage.
  // adjustBrightness is called on its own because it takes an amount besides the picture.
  for (const auto& c : malformedCases()) {
    BitmapBytes picture = makePicture({2, 3}, 7);
    c.damage(picture);
    for (Adjustment adjustment : kAll) {
      SCOPED_TRACE(std::string(c.name) + " / " + std::string(adjustmentName(adjustment)));
      auto result = applyAdjustment(adjustment, picture);
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.expected);
    }
    EXPECT_FALSE(adjustBrightness(picture, 0));
  }
}

// The ten reasons go into a set; if any two shared a text, the set would be smaller than the
// array.
TEST(BitmapError, EveryReasonHasItsOwnText) {
  const BitmapError all[] = {
      BitmapError::TooShortForHeader,    BitmapError::BadDimensions,
      BitmapError::DimensionsTooLarge,   BitmapError::BadImageSize,
      BitmapError::RowsTooShortForWidth, BitmapError::TooShortForRows,
      BitmapError::NoPixelBytes,         BitmapError::PartnerShorterThanFirst,
      BitmapError::NotUncompressed24Bit, BitmapError::NotPlainLayout};
  std::set<std::string> texts;
  for (BitmapError error : all) texts.insert(toString(error));
  EXPECT_EQ(texts.size(), std::size(all));
  EXPECT_STREQ(toString(BitmapError::TooShortForRows), "truncated pixel data");
}

}  // namespace
}  // namespace kelvaro::bitmap
