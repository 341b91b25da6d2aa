// The one BMP writer and the one BMP header reader: the bytes the writer lays
// down, what it refuses, and the first reason the reader gives for each fault.
#include "bitmap/bmp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kelvaro::bitmap {
namespace {

std::uint32_t le32(const BitmapBytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(BmpWriter, RowsArePaddedBottomUpAfterTheHeader) {
  const std::vector<std::uint8_t> bgr{1,  2,  3,  4,  5,  6,  7,  8,  9,  // top row
                                      10, 11, 12, 13, 14, 15, 16, 17, 18};
  auto file = bmp24FromBgr(3, 2, bgr, 2835);
  ASSERT_TRUE(file.ok());
  const std::vector<std::uint8_t> pixels(file->begin() + 54, file->end());
  const std::vector<std::uint8_t> expected{10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0,
                                           1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0};
  EXPECT_EQ(pixels, expected);

  const std::vector<std::uint8_t> header(file->begin(), file->begin() + 54);
  // clang-format off
  const std::vector<std::uint8_t> expectedHeader{
      'B', 'M',
      78, 0, 0, 0,        // file size
      0, 0, 0, 0,         // reserved
      54, 0, 0, 0,        // pixel data offset
      40, 0, 0, 0,        // info header size
      3, 0, 0, 0,         // width
      2, 0, 0, 0,         // height, positive: bottom-up
      1, 0,               // planes
      24, 0,              // bits per pixel
      0, 0, 0, 0,         // no compression
      24, 0, 0, 0,        // image size
      0x13, 0x0B, 0, 0,   // 2835 pixels per metre across
      0x13, 0x0B, 0, 0,   // and down
      0, 0, 0, 0,         // colours used
      0, 0, 0, 0};        // colours important
  // clang-format on
  EXPECT_EQ(header, expectedHeader);
}

TEST(BmpWriter, AsksForEachRowOnceFromTheTopAndPadsEveryWidth) {
  for (int width : {1, 2, 3, 4, 5}) {
    std::vector<std::size_t> asked;
    auto file = bmp24FromRows(width, 3, [&](std::size_t y, std::span<std::uint8_t> row) {
      asked.push_back(y);
      EXPECT_EQ(row.size(), 3u * static_cast<std::size_t>(width));
      std::fill(row.begin(), row.end(), static_cast<std::uint8_t>(0xA0 + y));
    });
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2}));
    const std::size_t rowLength = (3u * static_cast<std::size_t>(width) + 3) / 4 * 4;
    ASSERT_EQ(file->size(), 54 + 3 * rowLength);
    EXPECT_EQ(le32(*file, 34), 3 * rowLength);
    EXPECT_EQ(le32(*file, 38), 0u);  // resolution unstated unless asked for
    for (std::size_t fileRow = 0; fileRow < 3; ++fileRow) {
      for (std::size_t i = 0; i < rowLength; ++i) {
        const std::uint8_t want = i < 3u * width ? std::uint8_t(0xA0 + 2 - fileRow) : 0;
        EXPECT_EQ((*file)[54 + fileRow * rowLength + i], want) << width << " " << fileRow;
      }
    }
    // What it writes, the pixel operations and the header reader take.
    auto rows = checkRows(*file);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowLength, rowLength);
    auto header = readBmpHeader(*file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, width);
    EXPECT_EQ(header->height, 3);
    EXPECT_EQ(header->bitCount, 24);
  }
}

TEST(BmpWriter, RefusesSidesOutsideTheRangeAndShortBuffers) {
  const auto noRows = [](std::size_t, std::span<std::uint8_t>) {};
  EXPECT_EQ(bmp24FromRows(0, 0, noRows)->size(), 54u);  // an empty picture: the header alone
  for (auto [width, height] : {std::pair{-1, 2}, {2, -1}, {kMaxSide + 1, 1}, {1, kMaxSide + 1}}) {
    auto file = bmp24FromRows(width, height, noRows);
    ASSERT_FALSE(file) << width << "x" << height;
    EXPECT_EQ(file.error(), BmpFileError::SideOutOfRange);
  }
  EXPECT_EQ(bmp24FromBgr(3, 2, std::vector<std::uint8_t>(17)).error(),
            BmpFileError::PixelCountMismatch);
  EXPECT_EQ(bmp24FromBgr(3, 2, std::vector<std::uint8_t>(19)).error(),
            BmpFileError::PixelCountMismatch);
}

TEST(BmpHeaderReader, ReadsEveryFieldAsStored) {
  BitmapBytes file = *bmp24FromBgr(2, 1, std::vector<std::uint8_t>(6, 9), 100);
  writeHeaderInt(file, kHeightPos, -1);  // top-down
  writeHeaderInt(file, kCompressionPos, 3);
  auto header = readBmpHeader(file);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->fileSize, file.size());
  EXPECT_EQ(header->pixelOffset, 54u);
  EXPECT_EQ(header->infoSize, 40u);
  EXPECT_EQ(header->width, 2);
  EXPECT_EQ(header->height, -1);
  EXPECT_EQ(header->planes, 1);
  EXPECT_EQ(header->bitCount, 24);
  EXPECT_EQ(header->compression, 3u);
  EXPECT_EQ(header->imageSize, 8);
  EXPECT_EQ(header->horizontalResolution, 100);
  EXPECT_EQ(header->verticalResolution, 100);
}

TEST(BmpHeaderReader, GivesTheFirstReasonAFileCannotBeRead) {
  const BitmapBytes good = *bmp24FromBgr(4, 4, std::vector<std::uint8_t>(48, 7));
  struct Case {
    const char* name;
    std::size_t keep;  // bytes kept from the start of the file
    std::size_t at;    // 1-based field to patch, 0 for none
    std::int32_t value;
    std::optional<BmpFileError> expected;  // none: read
  };
  const std::size_t all = good.size();
  const Case cases[] = {
      {"sound file", all, 0, 0, std::nullopt},
      {"later header version within the file", all, kInfoSizePos, 52, std::nullopt},
      {"empty", 0, 0, 0, BmpFileError::NoSignature},
      {"one byte", 1, 0, 0, BmpFileError::NoSignature},
      {"signature only", 2, 0, 0, BmpFileError::EndsInFileHeader},
      {"ends inside the info header's size", 17, 0, 0, BmpFileError::EndsInFileHeader},
      {"file size past the end", all, kFileSizePos, std::int32_t(all + 1),
       BmpFileError::FileSizePastEnd},
      {"OS/2 core header", all, kInfoSizePos, 12, BmpFileError::OldInfoHeader},
      {"info header past the end", all, kInfoSizePos, std::int32_t(all),
       BmpFileError::EndsInInfoHeader},
      {"ends inside the info header", 40, 0, 0, BmpFileError::EndsInInfoHeader},
  };
  for (const Case& c : cases) {
    BitmapBytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
    if (c.keep >= 18) writeHeaderInt(file, kFileSizePos, std::int32_t(c.keep));
    if (c.at != 0) writeHeaderInt(file, c.at, c.value);
    auto header = readBmpHeader(file);
    if (!c.expected) {
      EXPECT_TRUE(header) << c.name << ": " << toString(header.error());
    } else {
      ASSERT_FALSE(header) << c.name;
      EXPECT_EQ(header.error(), *c.expected) << c.name;
    }
  }
  // A short OS/2 file is unsupported, not truncated: the version is judged before the room.
  BitmapBytes core(good.begin(), good.begin() + 30);
  writeHeaderInt(core, kFileSizePos, 30);
  writeHeaderInt(core, kInfoSizePos, 12);
  EXPECT_EQ(readBmpHeader(core).error(), BmpFileError::OldInfoHeader);
  // The signature comes first even when everything else is wrong too.
  BitmapBytes wrong = core;
  wrong[0] = 'P';
  EXPECT_EQ(readBmpHeader(wrong).error(), BmpFileError::NoSignature);
}

}  // namespace
}  // namespace kelvaro::bitmap
