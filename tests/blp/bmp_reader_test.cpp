/*
 * Tests readBmp against files built by makeBmp. The pixels must come back byte for byte across
 * many widths, both bit depths, both row orders and files with the last row's padding cut off.
 * 32-bit alpha is kept unless it is zero everywhere, and three-mask bitfield headers are read only
 * with the standard masks. Each malformed header or length is rejected with its own BlpError.
 * Files are patched in place at fixed header offsets with put32 or single-byte writes.
 */
#include "blp/bmp_reader.h"

#include <gtest/gtest.h>

#include "blp_test_support.h"

namespace kelvaro::blp {
namespace {

using testing::makeBmp;

// Little-endian store of v at `at`, matching the BMP field layout; b must already be long enough.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The seed-3 photo with every alpha byte set to `alpha`.
Pixels withAlpha(int w, int h, std::uint8_t alpha) {
  Pixels p = testing::syntheticPhoto(w, h, 3);
  for (std::size_t i = 3; i < p.bgra.size(); i += 4) p.bgra[i] = alpha;
  return p;
}

// The file cut right after the last pixel byte, so that any read past it is out of bounds.
std::vector<std::uint8_t> withoutFinalPadding(std::vector<std::uint8_t> bmp, int width, int bits) {
  // Padding of one row: width 3 at 24 bits has 9 bytes, so pad is 3, while width 4 at 32 bits
  // gives 0 and leaves the file unchanged. Only the last row's padding is removed.
  const std::size_t pad = (4 - static_cast<std::size_t>(width) * bits / 8 % 4) % 4;
  bmp.resize(bmp.size() - pad);
  // A non-binding request to release spare capacity, so that the allocation can end with the data.
  bmp.shrink_to_fit();
  // The header's file size is rewritten to the shorter length so that it does not claim the
  // dropped bytes.
  put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
  return bmp;
}

TEST(ReadBmp, ReadsBothDepthsAndRowOrdersWithOrWithoutFinalPadding) {
  // Widths around the reader's several-pixels-per-step loops and their tails.
  for (int w : {1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 64}) {
    const Pixels p = withAlpha(w, 3, 255);
    for (int bits : {24, 32}) {
      for (bool topDown : {false, true}) {
        const std::vector<std::uint8_t> padded = makeBmp(p, bits, topDown);
        // Each combination is read twice: as the full file and without its final padding.
        for (const auto& bmp : {padded, withoutFinalPadding(padded, w, bits)}) {
          auto r = readBmp(bmp);
          ASSERT_TRUE(r) << toString(r.error());
          EXPECT_EQ(r->width, w);
          EXPECT_EQ(r->height, 3);
          EXPECT_EQ(r->bgra, p.bgra) << w << " " << bits << " " << topDown << " " << bmp.size();
        }
      }
    }
  }
}

TEST(ReadBmp, ThirtyTwoBitAlphaIsKeptUnlessUnusedEverywhere) {
  // An all-zero alpha in a 32-bit file reads as fully opaque, while any nonzero alpha, 77 here,
  // comes back unchanged.
  auto unused = readBmp(makeBmp(withAlpha(4, 4, 0), 32, false));
  ASSERT_TRUE(unused);
  for (std::size_t i = 3; i < unused->bgra.size(); i += 4) EXPECT_EQ(unused->bgra[i], 255);
  auto used = readBmp(makeBmp(withAlpha(4, 4, 77), 32, false));
  ASSERT_TRUE(used);
  EXPECT_EQ(used->bgra[3], 77);
}

TEST(ReadBmp, AcceptsStandardBitfieldsAndRejectsOthers) {
  const Pixels p = withAlpha(3, 2, 255);
  std::vector<std::uint8_t> plain = makeBmp(p, 32, true);
  // BITMAPINFOHEADER followed by three masks.
  std::vector<std::uint8_t> bmp(plain.begin(), plain.begin() + 54);
  // Makes room for 12 mask bytes at 54..65; compression at 30 becomes 3 (BI_BITFIELDS), with the
  // red, green and blue masks in that order.
  bmp.resize(66);
  put32(bmp, 30, 3);
  put32(bmp, 54, 0x00FF0000);
  put32(bmp, 58, 0x0000FF00);
  put32(bmp, 62, 0x000000FF);
  bmp.insert(bmp.end(), plain.begin() + 54, plain.end());
  // The pixel offset moves from 54 to 66, past the masks, and the file size is updated.
  put32(bmp, 10, 66);
  put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
  auto ok = readBmp(bmp);
  ASSERT_TRUE(ok) << toString(ok.error());
  EXPECT_EQ(ok->bgra, p.bgra);
  // Changing only the red mask makes the header non-standard.
  put32(bmp, 54, 0x0000F800);  // 565-style masks: not ours to read
  auto bad = readBmp(bmp);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), BlpError::UnsupportedBmp);
}

TEST(ReadBmp, RejectsMalformedFilesWithTheirReason) {
  const std::vector<std::uint8_t> good = makeBmp(withAlpha(4, 4, 255), 24, false);
  struct Case {
    const char* name;
    std::size_t at;  // where to patch, or SIZE_MAX to truncate to `value` bytes
    std::uint32_t value;
    BlpError expected;
  };
  // Offsets into the 24-bit, 4x4 bottom-up file: 2 file size, 10 pixel offset, 14 info header
  // size, 18 width, 22 height, 26 planes, 28 bit count, 30 compression. Each case starts from a
  // fresh copy of good.
  const Case cases[] = {
      {"no signature", 0, 0x4D41, BlpError::NotBmp},
      {"8-bit", 28, 8, BlpError::UnsupportedBmp},
      {"16-bit", 28, 16, BlpError::UnsupportedBmp},
      {"RLE", 30, 1, BlpError::UnsupportedBmp},
      {"core header", 14, 12, BlpError::UnsupportedBmp},
      {"width 0", 18, 0, BlpError::BadDimensions},
      {"width 4097", 18, 4097, BlpError::BadDimensions},
      {"height 0", 22, 0, BlpError::BadDimensions},
      {"height -4097", 22, static_cast<std::uint32_t>(-4097), BlpError::BadDimensions},
      {"height INT_MIN", 22, 0x80000000u, BlpError::BadDimensions},
      {"negative width", 18, static_cast<std::uint32_t>(-4), BlpError::BadDimensions},
      {"planes 2", 26, 2, BlpError::BadBmpHeader},
      {"file size lies", 2, 100000, BlpError::Truncated},
      {"info header past end", 14, 100000, BlpError::Truncated},
      {"pixels past end", 10, 60000, BlpError::Truncated},
      {"pixels inside header", 10, 20, BlpError::BadBmpHeader},
      {"height lies", 22, 40, BlpError::Truncated},
      {"truncated pixels", SIZE_MAX, 60, BlpError::Truncated},
      {"truncated header", SIZE_MAX, 20, BlpError::Truncated},
      {"only signature", SIZE_MAX, 2, BlpError::Truncated},
      {"empty", SIZE_MAX, 0, BlpError::NotBmp},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bmp = good;
    if (c.at == SIZE_MAX) {
      bmp.resize(c.value);
    } else if (c.at == 0) {
      bmp[0] = 'A';
    } else if (c.at == 26 || c.at == 28) {
      bmp[c.at] = static_cast<std::uint8_t>(c.value);
    } else {
      put32(bmp, c.at, c.value);
    }
    auto r = readBmp(bmp);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.expected) << c.name << ": " << toString(r.error());
  }
}

}  // namespace
}  // namespace kelvaro::blp
