/*
 * Checks that examineBlp reports a file's header fields, the offset and size of each level, the
 * shared JPEG header size and the estimated quality, and that it names each fault that keeps a
 * file from being game ready. A sound icon from encodeBlp is the baseline. Each fault case copies
 * it and then edits one field or truncates it, and the test compares the whole list of fault codes
 * and the level of the first one. Helpers read and write little-endian fields at layout offsets,
 * and one helper grows the shared header by a JPEG comment segment while shifting the level
 * offsets that follow it. Input that is not a BLP at all is refused with NotBlp instead of being
 * described.
 */
#include "blp/examine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "blp/blp_layout.h"
#include "blp/encoder.h"
#include "blp_test_support.h"

namespace kelvaro::blp {
namespace {

using File = std::vector<std::uint8_t>;

// Encodes a 64x64 crop of a 128x128 synthetic photo. A failed encode records a test failure and
// returns an empty file, so callers still get a value.
File icon(int quality = 85) {
  auto file =
      encodeBlp(testing::crop(testing::syntheticPhoto(128, 128, 4), 10, 20, 64, 64), quality);
  EXPECT_TRUE(file);
  return file ? *file : File{};
}

std::uint32_t field(const File& f, std::size_t at) {
  return littleEndian32(f, at);
}

void setField(File& f, std::size_t at, std::uint32_t value) {
  putLittleEndian32(f, at, value);
}

// The same file with a comment segment of `extra` - 4 bytes put into the shared JPEG header
// right after SOI: every level stays a valid JPEG, only the header grows.
File withLongerSharedHeader(const File& f, std::uint32_t extra) {
  // Copies everything up to and including the two SOI bytes at the start of the shared header, so
  // the comment segment lands right after SOI.
  File out(f.begin(), f.begin() + layout::kJpegHeader + 2);
  // A segment length counts its own two length bytes but not the FF FE marker. With extra = 600
  // the length is 598, and the segment is 4 bytes of marker and length plus 596 filler bytes, 600
  // in all.
  const std::uint32_t length = extra - 2;
  out.insert(out.end(), {0xFF, 0xFE, std::uint8_t(length >> 8), std::uint8_t(length)});
  out.resize(out.size() + extra - 4, 'c');
  out.insert(out.end(), f.begin() + layout::kJpegHeader + 2, f.end());
  // The shared header size, and every level offset after it, grow by extra. Zero offsets are left
  // at zero.
  setField(out, layout::kJpegHeaderSize, field(f, layout::kJpegHeaderSize) + extra);
  for (int k = 0; k < layout::kMaxMips; ++k) {
    const std::size_t at = layout::kMipOffsets + 4 * std::size_t(k);
    if (field(f, at) != 0) setField(out, at, field(f, at) + extra);
  }
  return out;
}

// Keeps only the fault codes, in report order, so each case can compare the whole list at once.
std::vector<BlpFault> codes(const BlpInfo& info) {
  std::vector<BlpFault> out;
  for (const Fault& f : info.faults) out.push_back(f.code);
  return out;
}

TEST(ExamineBlp, DescribesOurIconAsGameReady) {
  const File file = icon(85);
  auto info = examineBlp(file);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->gameReady());
  EXPECT_EQ(info->version, 1);
  EXPECT_EQ(info->content, BlpContent::Jpeg);
  EXPECT_EQ(info->width, 64u);
  EXPECT_EQ(info->height, 64u);
  EXPECT_EQ(info->alphaBits, 0u);
  EXPECT_TRUE(info->hasMipmaps);
  EXPECT_EQ(info->fileSize, file.size());
  EXPECT_EQ(info->sharedHeaderSize, field(file, layout::kJpegHeaderSize));
  EXPECT_EQ(info->quality, 85);
  // A 64x64 picture halves down to 1x1 in seven levels: 64, 32, 16, 8, 4, 2 and 1.
  ASSERT_EQ(info->levels.size(), 7u);
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(info->levels[k].width, 64 >> k);
    EXPECT_EQ(info->levels[k].height, 64 >> k);
    EXPECT_EQ(info->levels[k].offset, field(file, layout::kMipOffsets + 4 * k));
    EXPECT_EQ(info->levels[k].size, field(file, layout::kMipSizes + 4 * k));
    EXPECT_GT(info->levels[k].size, 0u);
  }
  // A second quality checks that the reported value follows the encoding and is not a fixed
  // number.
  EXPECT_EQ(examineBlp(icon(40))->quality, 40);
}

TEST(ExamineBlp, NamesWhatKeepsTheGameFromReadingAFile) {
  const File good = icon();
  // This is where level 6, the last level, starts. Cutting the file three bytes past it leaves
  // that level running beyond the end.
  const std::uint32_t lastOffset = field(good, layout::kMipOffsets + 4 * 6);
  struct Case {
    const char* name;
    File file;
    std::vector<BlpFault> faults;
    int level;  // of the first fault, -1 for none
  };
  auto edited = [&good](auto edit) {
    File f = good;
    edit(f);
    return f;
  };
  const Case cases[] = {
      {"truncated in the last level",
       File(good.begin(), good.begin() + lastOffset + 3),
       {BlpFault::LevelOutside},
       6},
      {"truncated in the header",
       File(good.begin(), good.begin() + 100),
       {BlpFault::ShortHeader},
       -1},
      {"shared header over 624",
       withLongerSharedHeader(good, 600),
       {BlpFault::SharedHeaderTooLong},
       -1},
      {"offset out of bounds",
       edited([](File& f) { setField(f, layout::kMipOffsets + 8, std::uint32_t(f.size())); }),
       {BlpFault::LevelOutside},
       2},
      {"shared header past the end",
       edited([](File& f) { setField(f, layout::kJpegHeaderSize, std::uint32_t(f.size())); }),
       {BlpFault::SharedHeaderTooLong, BlpFault::SharedHeaderOutside},
       -1},
      {"a level missing",
       edited([](File& f) { setField(f, layout::kMipSizes + 4 * 5, 0); }),
       {BlpFault::LevelMissing},
       5},
      {"a level corrupt",
       edited([](File& f) {
         // Filling level 1 with 0xFF keeps its offset and size inside the file, so the only fault
         // is that it cannot be decoded.
         const std::uint32_t at = field(f, layout::kMipOffsets + 4);
         std::memset(f.data() + at, 0xFF, field(f, layout::kMipSizes + 4));
       }),
       {BlpFault::LevelUndecodable},
       1},
      {"alpha bits 4 on JPEG",
       edited([](File& f) { setField(f, layout::kAlphaBits, 4); }),
       {BlpFault::BadAlphaBits},
       -1},
      {"width 0",
       edited([](File& f) { setField(f, layout::kWidth, 0); }),
       {BlpFault::BadDimensions},
       -1},
      {"BLP2", edited([](File& f) { f[3] = '2'; }), {BlpFault::OtherVersion}, -1},
  };
  // Every case must still parse but must not be game ready. The level is checked only when a fault
  // is reported, and it is taken from the first fault.
  for (const Case& c : cases) {
    auto info = examineBlp(c.file);
    ASSERT_TRUE(info) << c.name;
    EXPECT_FALSE(info->gameReady()) << c.name;
    EXPECT_EQ(codes(*info), c.faults) << c.name;
    if (!info->faults.empty()) {
      EXPECT_EQ(info->faults[0].level, c.level) << c.name;
    }
  }
}

// Growing the header by 600 leaves every level intact, so the long header is the only fault. The
// fault's value is the measured header size, and the quality can still be read.
TEST(ExamineBlp, TheLongHeaderFileIsOtherwiseSound) {
  auto info = examineBlp(withLongerSharedHeader(icon(70), 600));
  ASSERT_TRUE(info);
  ASSERT_EQ(info->faults.size(), 1u);
  EXPECT_EQ(info->faults[0].value, *info->sharedHeaderSize);
  EXPECT_GT(*info->sharedHeaderSize, 624u);
  EXPECT_EQ(info->quality, 70);
}

TEST(ExamineBlp, ReadsPalettedFilesAndRefusesOtherBytes) {
  // 2x1 paletted, no mipmaps, 8 alpha bits: indices 0 and 1, alphas 255 and 0.
  File f(layout::kPalette + layout::kPaletteBytes, 0);
  std::memcpy(f.data(), "BLP1", 4);
  setField(f, layout::kContent, layout::kContentPaletted);
  setField(f, layout::kAlphaBits, 8);
  setField(f, layout::kWidth, 2);
  setField(f, layout::kHeight, 1);
  // The only level starts right after the palette and holds two index bytes followed by two alpha
  // bytes, four bytes in all.
  setField(f, layout::kMipOffsets, std::uint32_t(f.size()));
  setField(f, layout::kMipSizes, 4);
  f.insert(f.end(), {0, 1, 255, 0});
  auto info = examineBlp(f);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->gameReady());
  EXPECT_EQ(info->content, BlpContent::Paletted);
  EXPECT_EQ(info->levels.size(), 1u);
  // A paletted file has no shared JPEG header and no quality to estimate.
  EXPECT_FALSE(info->sharedHeaderSize);
  EXPECT_FALSE(info->quality);

  // The inputs are empty bytes, a signature with no version byte, an unknown version digit and a
  // BMP signature, and each one is refused outright.
  for (const File& other :
       {File{}, File{'B', 'L', 'P'}, File{'B', 'L', 'P', '3', 0, 0}, File{'B', 'M', 0, 0, 0, 0}}) {
    auto refused = examineBlp(other);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), BlpError::NotBlp);
  }
}

}  // namespace
}  // namespace kelvaro::blp
