// BMP: exact pixels of small hand-made files of every variant the reader
// takes, the files it refuses, and large ones decoded reduced.
#include <gtest/gtest.h>

#include <array>

#include "blp/reduce.h"
#include "fixtures.h"
#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

using testing::Bytes;
using testing::pixelAt;
using testing::putLittleEndian;
using Pixel = std::vector<std::uint8_t>;

// The brace lists in the tests fill these fields in order: header size, width, height, bits,
// compression, masks, bytes after the header, pixel bytes, colour count, planes; so a trailing 4
// is the colour count.
struct BmpFixture {
  std::uint32_t infoSize = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;  // negative: top-down
  int bits = 24;
  std::uint32_t compression = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha: inside headers of 52+ bytes
  Bytes afterHeader;                     // 40-byte headers' masks, then the colour table
  Bytes pixels;
  std::uint32_t colours = 0;
  int planes = 1;
};

// The pixel offset counts the 14-byte file header, the info header and whatever follows it before
// the pixels.
Bytes bmpFile(const BmpFixture& s) {
  Bytes f{'B', 'M'};
  const std::uint32_t offset = 14 + s.infoSize + std::uint32_t(s.afterHeader.size());
  putLittleEndian(f, 2, offset + std::uint32_t(s.pixels.size()), 4);
  putLittleEndian(f, 10, offset, 4);
  putLittleEndian(f, 14, s.infoSize, 4);
  // A 12-byte header holds 16-bit width, height, planes and bits and nothing more.
  if (s.infoSize == 12) {
    putLittleEndian(f, 18, std::uint32_t(s.width), 2);
    putLittleEndian(f, 20, std::uint32_t(s.height), 2);
    putLittleEndian(f, 22, std::uint32_t(s.planes), 2);
    putLittleEndian(f, 24, std::uint32_t(s.bits), 2);
  } else {
    // Longer headers are zero-filled to their full size before their fields are set.
    f.resize(14 + s.infoSize, 0);
    putLittleEndian(f, 18, std::uint32_t(s.width), 4);
    putLittleEndian(f, 22, std::uint32_t(s.height), 4);
    putLittleEndian(f, 26, std::uint32_t(s.planes), 2);
    putLittleEndian(f, 28, std::uint32_t(s.bits), 2);
    putLittleEndian(f, 30, s.compression, 4);
    // Image size at 34 and colours used at 46.
    putLittleEndian(f, 34, std::uint32_t(s.pixels.size()), 4);
    putLittleEndian(f, 46, s.colours, 4);
    // A mask is written only where the header is long enough for it: 52 bytes hold three, 56 and
    // 124 all four, 40 none, so 40-byte headers carry their masks in afterHeader.
    for (std::size_t i = 0; i < 4 && 40 + 4 * (i + 1) <= s.infoSize; ++i)
      putLittleEndian(f, 54 + 4 * i, s.masks[i], 4);
  }
  f.insert(f.end(), s.afterHeader.begin(), s.afterHeader.end());
  f.insert(f.end(), s.pixels.begin(), s.pixels.end());
  return f;
}

// Colour table entries blue, green, red, 0: 0 black, 1 white, 2 (10, 20, 30), 3 (40, 50, 60).
Bytes palette(bool core = false) {
  // A core header's table takes three bytes an entry, the others four.
  Bytes table;
  for (Pixel entry : {Pixel{0, 0, 0}, Pixel{255, 255, 255}, Pixel{10, 20, 30}, Pixel{40, 50, 60}}) {
    table.insert(table.end(), entry.begin(), entry.end());
    if (!core) table.push_back(0);
  }
  return table;
}

struct Expected {
  const char* name;
  BmpFixture fixture;
  std::vector<Pixel> pixels;  // top-left, top-right, bottom-left, bottom-right (BGRA)
  bool hasAlpha;
};

const Pixel kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kTwo{10, 20, 30, 255},
    kThree{40, 50, 60, 255};

// In the 1 bit case the bottom row comes first, byte 0x40 giving indices 0 then 1, black then
// white, and the top row 0x80 gives white then black; each row is padded to four bytes. In 5-5-5,
// 0x4210 has 16 in every field, and 16 << 3 | 16 >> 2 = 132; in 5-6-5, green 32 of 63 gives 32 <<
// 2 | 32 >> 4 = 130. In RLE4, after the end of line, a run of 2 of 0x33 fills the top row with
// index 3.
TEST(BmpReader, DecodesEveryVariantToExactPixels) {
  // Rows are stored bottom row first unless the height is negative.
  const Expected cases[] = {
      {"1 bit",
       {40, 2, 2, 1, 0, {}, palette(), {0x40, 0, 0, 0, 0x80, 0, 0, 0}, 4},
       {kWhite, kBlack, kBlack, kWhite},
       false},
      {"4 bits",
       {40, 2, 2, 4, 0, {}, palette(), {0x23, 0, 0, 0, 0x10, 0, 0, 0}, 4},
       {kWhite, kBlack, kTwo, kThree},
       false},
      {"1 bit, core header",
       {12, 2, 2, 1, 0, {}, palette(true), {0x40, 0, 0, 0, 0x80, 0, 0, 0}},
       {kWhite, kBlack, kBlack, kWhite},
       false},
      {"8 bits, top-down",
       {40, 2, -2, 8, 0, {}, palette(), {3, 2, 0, 0, 1, 0, 0, 0}, 4},
       {kThree, kTwo, kWhite, kBlack},
       false},
      {"index past the table is black",
       {40, 2, 2, 8, 0, {}, palette(), {9, 1, 0, 0, 1, 9, 0, 0}, 4},
       {kWhite, kBlack, kBlack, kWhite},
       false},
      {"24 bits",
       {40, 2, 2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
       {{7, 8, 9, 255}, {10, 11, 12, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}},
       false},
      // 5-5-5 and 5-6-5: full fields are 255, not 248 or 252 (bits repeated into the low bits).
      {"16 bits, 5-5-5 by default",
       {40, 2, 2, 16, 0, {}, {}, {0xFF, 0x7F, 0x00, 0x7C, 0x1F, 0x00, 0x10, 0x42}},
       {{255, 0, 0, 255}, {132, 132, 132, 255}, kWhite, {0, 0, 255, 255}},
       false},
      {"16 bits, 5-6-5 bit fields",
       {40,
        2,
        1,
        16,
        3,
        {},
        {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
        {0xFF, 0xFF, 0x10, 0x84}},
       {kWhite, {132, 130, 132, 255}, kWhite, {132, 130, 132, 255}},
       false},
      {"16 bits, 5-6-5 in a 56-byte header",
       {56, 2, 1, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, {}, {0xFF, 0xFF, 0x00, 0xF8}},
       {kWhite, {0, 0, 255, 255}, kWhite, {0, 0, 255, 255}},
       false},
      {"32 bits, the fourth byte unused",
       {40, 2, 1, 32, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 9}},
       {{1, 2, 3, 255}, {4, 5, 6, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}},
       false},
      {"32 bits, alpha field of a v5 header",
       {124, 2, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {}, {1, 2, 3, 0, 4, 5, 6, 128}},
       {{1, 2, 3, 0}, {4, 5, 6, 128}, {1, 2, 3, 0}, {4, 5, 6, 128}},
       true},
      // RLE8: bottom row a run of 2 of index 1; end of line; top row absolute 3, 2, 1 (the third
      // past the edge, then a pad byte).
      {"RLE8",
       {40, 2, 2, 8, 1, {}, palette(), {2, 1, 0, 0, 0, 3, 3, 2, 1, 0, 0, 1}, 4},
       {kThree, kTwo, kWhite, kWhite},
       false},
      // RLE8 moved by a delta to the top right: every pixel it skips keeps index 0.
      {"RLE8 delta",
       {40, 2, 2, 8, 1, {}, palette(), {0, 2, 1, 1, 1, 3, 0, 1}, 4},
       {kBlack, kThree, kBlack, kBlack},
       false},
      // RLE4: a run of 2 alternating 1, 2 on the bottom row, then the end.
      {"RLE4",
       {40, 2, 2, 4, 2, {}, palette(), {2, 0x12, 0, 0, 2, 0x33, 0, 1}, 4},
       {kThree, kThree, kWhite, kTwo},
       false},
  };
  // Each case's four corners are compared with y 0 at the top, so height 1 cases repeat their one
  // row; only the v5 case with an alpha mask must report alpha.
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = bmpFile(c.fixture);
    const auto picture = readPicture(file);
    ASSERT_TRUE(picture.ok()) << englishWords(picture.error());
    const int h = picture->height;
    ASSERT_EQ(picture->width, 2);
    EXPECT_EQ(pixelAt(*picture, 0, 0), c.pixels[0]);
    EXPECT_EQ(pixelAt(*picture, 1, 0), c.pixels[1]);
    EXPECT_EQ(pixelAt(*picture, 0, h - 1), c.pixels[2]);
    EXPECT_EQ(pixelAt(*picture, 1, h - 1), c.pixels[3]);
    // describe is reached separately, through findReader on the same bytes.
    ByteSource source(file);
    const auto description = findReader(file)->describe(source);
    ASSERT_TRUE(description.ok());
    EXPECT_EQ(description->hasAlpha, c.hasAlpha);
  }
}

TEST(BmpReader, RefusesWhatItCannotRead) {
  // 2 by 2 at 24 bits: rows of 6 bytes padded to 8, so 16 pixel bytes.
  const BmpFixture sound{40, 2, 2, 24, 0, {}, {}, Bytes(16, 0)};
  struct Case {
    const char* name;
    Bytes file;
    PictureError error;
  };
  // Each case starts from the good fixture and changes one thing.
  auto with = [&](auto change) {
    BmpFixture s = sound;
    change(s);
    return bmpFile(s);
  };
  // One byte short of the last row.
  Bytes cut = bmpFile(sound);
  cut.pop_back();
  // At 8 bits an index picks from at most 256 colours, so 300 is refused; a width of 0 is a bad
  // header, while one past 16384 is too large.
  const Case cases[] = {
      {"rows cut short", cut, PictureError::Truncated},
      {"run-length data without its end code", with([](BmpFixture& s) {
         // A run and an end of line, but no end-of-bitmap code.
         s = {40, 2, 2, 8, 1, {}, palette(), {2, 1, 0, 0}, 4};
       }),
       PictureError::Truncated},
      {"2 bits a pixel", with([](BmpFixture& s) { s.bits = 2; }), PictureError::BadHeader},
      {"two planes", with([](BmpFixture& s) { s.planes = 2; }), PictureError::BadHeader},
      {"RLE8 at 24 bits", with([](BmpFixture& s) { s.compression = 1; }), PictureError::BadHeader},
      {"300 colours", with([](BmpFixture& s) { s.bits = 8, s.colours = 300; }),
       PictureError::BadHeader},
      {"a mask with a hole", with([](BmpFixture& s) {
         // The set bits of 0xF00F are not one unbroken run.
         s = {56, 1, 1, 16, 3, {0xF00F, 0x07E0, 0x001F, 0}, {}, {0, 0, 0, 0}};
       }),
       PictureError::BadHeader},
      {"width 0", with([](BmpFixture& s) { s.width = 0; }), PictureError::BadHeader},
      {"over 16384 pixels wide", with([](BmpFixture& s) { s.width = 16385; }), PictureError::TooLarge},
      {"unknown header size", with([](BmpFixture& s) { s.infoSize = 44; }), PictureError::BadHeader},
  };
  // Each must fail with exactly the listed error.
  for (const Case& c : cases) {
    const auto picture = readPicture(c.file);
    ASSERT_FALSE(picture.ok()) << c.name;
    EXPECT_EQ(picture.error(), c.error) << c.name << ": " << englishWords(picture.error());
  }
}

// A picture kept smaller is the whole picture area-averaged, bottom-up
// rows and run-length rows alike.
TEST(BmpReader, LargePicturesComeReduced) {
  const bitmap::Pixels whole = testing::pattern(1500, 700, 3, true);
  // 1500 pixels of 3 bytes make 4500-byte rows, a multiple of four, so no padding is needed.
  BmpFixture rows{40, 1500, 700, 24, 0, {}, {}, {}};
  // From y 699 down, since a positive height stores the bottom row first.
  for (int y = 699; y >= 0; --y) {
    for (int x = 0; x < 1500; ++x) {
      const auto p = pixelAt(whole, x, y);
      rows.pixels.insert(rows.pixels.end(), p.begin(), p.begin() + 3);
    }
  }
  // Limited to 1024, 1500 by 700 keeps its shape at 1024 by 478, as 700 * 1024 / 1500 is about
  // 477.9.
  const auto reduced = readPicture(bmpFile(rows), {1024});
  ASSERT_TRUE(reduced.ok());
  // Reading reduced must equal reducing the whole picture afterwards.
  EXPECT_EQ(reduced->bgra, blp::reduceArea(whole, 1024, 478).bgra);

  // Runs of 40 pixels, index (x / 40 + y / 30) % 4, bottom row first.
  BmpFixture runs{40, 2000, 300, 8, 1, {}, palette(), {}, 4};
  // The picture the runs should give, painted directly; bgraBytes(2000, y), the size of y whole
  // rows, serves as the offset of row y.
  bitmap::Pixels painted{2000, 300, Bytes(bitmap::bgraBytes(2000, 300))};
  const Pixel colours[] = {kBlack, kWhite, kTwo, kThree};
  for (int y = 299; y >= 0; --y) {
    // Fifty runs of 40 cover each 2000-pixel row; at 8 bits a run is a count byte, then the index.
    for (int x = 0; x < 2000; x += 40) {
      const int index = (x / 40 + y / 30) % 4;
      runs.pixels.insert(runs.pixels.end(), {40, std::uint8_t(index)});
      for (int i = 0; i < 40; ++i)
        std::copy_n(
            colours[index].begin(), 4,
            painted.bgra.begin() + std::ptrdiff_t(bitmap::bgraBytes(2000, y) + 4 * (x + i)));
    }
    // End of line after each row.
    runs.pixels.insert(runs.pixels.end(), {0, 0});
  }
  // End of bitmap after the top row.
  runs.pixels.insert(runs.pixels.end(), {0, 1});
  const auto fromRuns = readPicture(bmpFile(runs), {1024});
  ASSERT_TRUE(fromRuns.ok());
  // 300 * 1024 / 2000 is 153.6, so 154 rows.
  EXPECT_EQ(fromRuns->bgra, blp::reduceArea(painted, 1024, 154).bgra);
}

}  // namespace
}  // namespace kelvaro::picture
