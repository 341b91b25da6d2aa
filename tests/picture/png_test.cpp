// PNG: exact pixels of every colour type through libpng-written fixtures,
// interlaced pictures alike, reduced decoding, refusals, and the writer.
#include <gtest/gtest.h>
#include <png.h>

#include "blp/reduce.h"
#include "fixtures.h"
#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

using testing::Bytes;
using testing::pattern;
using testing::PngFixture;
using testing::writePng;
using Pixel = std::vector<std::uint8_t>;

// One 2 by 1 fixture, the two BGRA pixels the reader must return for it, and whether describe must
// report alpha.
struct Case {
  const char* name;
  PngFixture fixture;  // 2 by 1
  Pixel left, right;
  bool hasAlpha;
};

// Expected pixels are BGRA, so RGB 1,2,3 reads back as 3,2,1,255. In "grey 1 bit" 0x80 sets only
// the first pixel's bit; the tRNS byte {0} clears entry 0's alpha while entry 1 stays opaque; the
// key colour matches only the right pixel; in "rgb 16 bits" the right pixel's samples 0x0100,
// 0x0200, 0x0300 round to 1, 2, 3.
TEST(PngReader, DecodesEveryColourTypeToExactPixels) {
  const Case cases[] = {
      {"rgb",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 4, 5, 6}}},
       {3, 2, 1, 255},
       {6, 5, 4, 255},
       false},
      {"rgba",
       {2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {{1, 2, 3, 0, 4, 5, 6, 77}}},
       {3, 2, 1, 0},
       {6, 5, 4, 77},
       true},
      {"grey",
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{9, 200}}},
       {9, 9, 9, 255},
       {200, 200, 200, 255},
       false},
      {"grey 1 bit",
       {2, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0x80}}},
       {255, 255, 255, 255},
       {0, 0, 0, 255},
       false},
      {"grey and alpha",
       {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{9, 10, 200, 255}}},
       {9, 9, 9, 10},
       {200, 200, 200, 255},
       true},
      // 16 bits round to the nearest 8-bit value: 0x8080 is 128, 0xFFFF 255.
      {"grey 16 bits",
       {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {{0x80, 0x80, 0xFF, 0xFF}}},
       {128, 128, 128, 255},
       {255, 255, 255, 255},
       false},
      {"rgb 16 bits",
       {2, 1, PNG_COLOR_TYPE_RGB, 16, false, {{0, 0, 0x80, 0x80, 0xFF, 0xFF, 1, 0, 2, 0, 3, 0}}},
       {255, 128, 0, 255},
       {3, 2, 1, 255},
       false},
      {"palette with tRNS",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1}}, {10, 20, 30, 40, 50, 60}, {0}},
       {30, 20, 10, 0},
       {60, 50, 40, 255},
       true},
      {"rgb with a tRNS key colour",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 4, 5, 6}}, {}, {0, 4, 0, 5, 0, 6}},
       {3, 2, 1, 255},
       {6, 5, 4, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // writePng gives empty bytes on a libpng error, so this separates a broken fixture from a
    // reader failure.
    const Bytes file = writePng(c.fixture);
    ASSERT_FALSE(file.empty());
    const auto picture = readPicture(file);
    ASSERT_TRUE(picture.ok()) << englishWords(picture.error());
    EXPECT_EQ(testing::pixelAt(*picture, 0, 0), c.left);
    EXPECT_EQ(testing::pixelAt(*picture, 1, 0), c.right);
    // describe is checked on its own: it must report alpha and format just as the decoder's case
    // expects.
    ByteSource source(file);
    const auto description = findReader(file)->describe(source);
    ASSERT_TRUE(description.ok());
    EXPECT_EQ(description->hasAlpha, c.hasAlpha);
    EXPECT_EQ(description->format, "PNG");
  }
}

// Swaps BGRA back to RGBA rows for libpng; zlib level 1 is the fastest level.
PngFixture rgbaFixture(const bitmap::Pixels& p, bool interlaced) {
  PngFixture fixture{p.width, p.height, PNG_COLOR_TYPE_RGBA, 8, interlaced, {}};
  fixture.compression = 1;
  for (int y = 0; y < p.height; ++y) {
    Bytes row;
    for (int x = 0; x < p.width; ++x) {
      const auto q = testing::pixelAt(p, x, y);
      row.insert(row.end(), {q[2], q[1], q[0], q[3]});
    }
    fixture.rows.push_back(row);
  }
  return fixture;
}

// Interlaced or not, at its own size or reduced: the picture, exactly.
TEST(PngReader, InterlacedAndReducedPicturesAreThePicture) {
  // Within 16, 37 by 29 keeps width 16 and height 29 * 16 / 37 = 12.5..., giving 13, which
  // reduceArea must match byte for byte.
  const bitmap::Pixels small = pattern(37, 29, 5);
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    const Bytes file = writePng(rgbaFixture(small, interlaced));
    const auto own = readPicture(file);
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->bgra, small.bgra);
    const auto reduced = readPicture(file, {16});
    ASSERT_TRUE(reduced.ok());
    EXPECT_EQ(reduced->bgra, blp::reduceArea(small, 16, 13).bgra);
  }
  // An interlaced picture above 1024: 600 * 1024 / 1300 = 472.6, so 473 rows are kept.
  const bitmap::Pixels large = pattern(1300, 600, 6);
  const auto reduced = readPicture(writePng(rgbaFixture(large, true)), {1024});
  ASSERT_TRUE(reduced.ok());
  EXPECT_EQ(reduced->bgra, blp::reduceArea(large, 1024, 473).bgra);
}

TEST(PngReader, RefusesDamagedFiles) {
  const Bytes sound = writePng({2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 4, 5, 6}}});
  // IEND is 12 bytes (length, type, CRC), so cutting 13 also takes the last byte of IDAT's CRC.
  Bytes cut(sound.begin(), sound.end() - 13);  // without IEND
  Bytes wide = sound;
  // The IHDR width field starts at 16: 8 signature bytes, then the chunk's length and type.
  wide[16] = 0, wide[17] = 0, wide[18] = 0x40, wide[19] = 0x01;  // 16385 pixels
  Bytes zero = sound;
  zero[16] = zero[17] = zero[18] = zero[19] = 0;
  Bytes garbled = sound;
  const std::size_t idat = 8 + 25 + 8;  // signature, IHDR chunk, IDAT's frame
  // IDAT's data begins at idat with the 2-byte zlib header, so this flips the first byte of the
  // compressed stream.
  garbled[idat + 2] ^= 0xFF;
  // The last case ends after the width field, before IHDR's height, and counts as a bad header
  // rather than a truncation.
  const std::pair<Bytes, PictureError> cases[] = {
      {cut, PictureError::Truncated},
      {wide, PictureError::TooLarge},
      {zero, PictureError::BadHeader},
      {garbled, PictureError::Corrupt},
      {Bytes(sound.begin(), sound.begin() + 20), PictureError::BadHeader},
  };
  for (const auto& [file, error] : cases) {
    const auto picture = readPicture(file);
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error(), error) << englishWords(picture.error());
  }
}

// What the writer writes our reader reads back exactly; equal pictures give
// equal bytes; an opaque picture is written as RGB.
TEST(PngWriter, WritesWhatReadsBackExactly) {
  for (bool opaque : {false, true}) {
    const bitmap::Pixels picture = pattern(65, 3, 9, opaque);
    const auto png = encodePng(picture);
    ASSERT_TRUE(png.ok());
    // Offset 25 is IHDR's colour type: signature 8, length 4, type 4, width 4, height 4, bit depth
    // 1.
    EXPECT_EQ((*png)[25], opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA);
    const auto again = encodePng(picture);
    ASSERT_TRUE(again.ok());
    // Encoding the same picture twice must give identical bytes.
    EXPECT_EQ(*png, *again);
    const auto read = readPicture(*png);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->bgra, picture.bgra);
  }
  // An empty picture and 15 bytes for a 2 by 2 picture, which needs 16, are both refused as
  // BadHeader.
  EXPECT_EQ(encodePng(bitmap::Pixels{}).error(), PictureError::BadHeader);
  EXPECT_EQ(encodePng(bitmap::Pixels{2, 2, Bytes(15)}).error(), PictureError::BadHeader);
}

}  // namespace
}  // namespace kelvaro::picture
