/*
 * Tests decodeBlp, decodeBlpLevel and placeBlpLevel on BLP1 files: paletted files from
 * palettedFile, with a known palette, indices and packed alpha, and JPEG-content files from
 * encodeBlp. The cases cover unpacking 0, 1, 4 and 8-bit alpha, a mip chain that ends at its first
 * zero-size level, and a table of malformed files, each patched at one field or truncated. They
 * also cover rejection of progressive and three-component frames and other content values read as
 * JPEG. A streaming check confirms that the prefix named by placeBlpLevel decodes a level exactly
 * as the whole file does.
 */
#include "blp/decoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "blp/blp_layout.h"
#include "blp/encoder.h"
#include "blp_test_support.h"

namespace kelvaro::blp {
namespace {

// A thin wrapper over putLittleEndian32 that keeps the tests' put32 name.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  putLittleEndian32(b, at, v);
}

// A paletted BLP1 of w x h with a two-level chain when both sides allow it. Palette entry i
// is (i, 255 - i, i / 2); pixel i of a level uses index (i * 7) % 256 and alpha pattern a(i).
std::vector<std::uint8_t> palettedFile(int w, int h, std::uint32_t alphaBits, bool mips) {
  // Starts with the fixed header and a zeroed palette of four-byte entries; each level's data is
  // appended after it.
  std::vector<std::uint8_t> f(layout::kPalette + layout::kPaletteBytes, 0);
  std::memcpy(f.data(), "BLP1", 4);
  put32(f, layout::kContent, 1);
  put32(f, layout::kAlphaBits, alphaBits);
  put32(f, layout::kWidth, static_cast<std::uint32_t>(w));
  put32(f, layout::kHeight, static_cast<std::uint32_t>(h));
  // kExtra is set to 5, the value the encoder tests expect encodeBlp to write.
  put32(f, layout::kExtra, 5);
  put32(f, layout::kHasMipmaps, mips ? 1 : 0);
  for (int i = 0; i < 256; ++i) {
    f[layout::kPalette + 4 * i] = static_cast<std::uint8_t>(i);
    f[layout::kPalette + 4 * i + 1] = static_cast<std::uint8_t>(255 - i);
    f[layout::kPalette + 4 * i + 2] = static_cast<std::uint8_t>(i / 2);
  }
  const int levels = mips ? layout::mipCount(w, h) : 1;
  for (int k = 0; k < levels; ++k) {
    // Level k's pixel count comes from the sides taken through mipSide; for 5x3, level 1 is 2x1.
    const std::size_t n = static_cast<std::size_t>(layout::mipSide(w, k)) * layout::mipSide(h, k);
    put32(f, layout::kMipOffsets + 4 * k, static_cast<std::uint32_t>(f.size()));
    const std::size_t start = f.size();
    // One index byte per pixel, followed by the alpha block with alphaBits per pixel.
    for (std::size_t i = 0; i < n; ++i) f.push_back(static_cast<std::uint8_t>(i * 7 % 256));
    // Bytes are rounded up: 15 pixels need 8 bytes at 4 bits and 2 bytes at 1 bit.
    std::vector<std::uint8_t> alpha((n * alphaBits + 7) / 8, 0);
    for (std::size_t i = 0; i < n && alphaBits; ++i) {
      // The alpha value is i*5+1 masked to alphaBits bits: at 4 bits, pixel 2 gets 11 and pixel 3
      // gets 16 & 15 = 0.
      const unsigned value = static_cast<unsigned>(i * 5 + 1) & ((1u << alphaBits) - 1);
      // Pixel i's bits start at bit i*alphaBits, least significant first, so at 4 bits pixel 3 is
      // the high nibble of byte 1; for 1, 4 and 8 bits no value straddles a byte.
      alpha[i * alphaBits / 8] |= static_cast<std::uint8_t>(value << (i * alphaBits % 8));
    }
    f.insert(f.end(), alpha.begin(), alpha.end());
    // The chunk size covers the indices and the alpha together.
    put32(f, layout::kMipSizes + 4 * k, static_cast<std::uint32_t>(f.size() - start));
  }
  return f;
}

TEST(DecodeBlp, ReadsPalettedLevelsWithPackedAlpha) {
  for (std::uint32_t bits : {0u, 1u, 4u, 8u}) {
    auto d = decodeBlp(palettedFile(5, 3, bits, true));
    ASSERT_TRUE(d) << bits << ": " << toString(d.error());
    EXPECT_EQ(d->content, 1u);
    EXPECT_EQ(d->alphaBits, bits);
    ASSERT_EQ(d->mips.size(), 3u);  // 5x3, 2x1, 1x1
    EXPECT_EQ(d->mips[1].width, 2);
    EXPECT_EQ(d->mips[1].height, 1);
    const Mip& m = d->mips[0];
    for (std::size_t i = 0; i < 15; ++i) {
      const std::uint8_t index = static_cast<std::uint8_t>(i * 7 % 256);
      EXPECT_EQ(m.bgra[4 * i], index);
      EXPECT_EQ(m.bgra[4 * i + 1], 255 - index);
      EXPECT_EQ(m.bgra[4 * i + 2], index / 2);
      const unsigned max = (1u << bits) - 1;
      const unsigned raw = bits ? (static_cast<unsigned>(i * 5 + 1) & max) : 0;
      // Decoded alpha is the raw value scaled by raw*255/max, so a 4-bit raw 11 gives 187; with no
      // alpha bits every pixel is 255.
      EXPECT_EQ(m.bgra[4 * i + 3], bits ? raw * 255 / max : 255u) << "bits " << bits << " i " << i;
    }
  }
}

TEST(DecodeBlp, StopsAtTheFirstAbsentLevel) {
  std::vector<std::uint8_t> f = palettedFile(4, 4, 0, true);
  // A zero size at level 2 cuts the 4x4 chain of 4x4, 2x2 and 1x1 to its first two levels.
  put32(f, layout::kMipSizes + 4 * 2, 0);
  auto d = decodeBlp(f);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->mips.size(), 2u);
  auto single = decodeBlp(palettedFile(4, 4, 0, false));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->mips.size(), 1u);
}

TEST(DecodeBlp, RejectsMalformedFilesWithTheirReason) {
  const std::vector<std::uint8_t> jpeg = *encodeBlp(testing::syntheticPhoto(8, 8, 4), 85);
  const std::vector<std::uint8_t> pal = palettedFile(4, 4, 8, true);
  // The length of the shared JPEG header, used to build a case that cuts it 100 bytes short.
  const std::size_t jpegHeader = littleEndian32(jpeg, layout::kJpegHeaderSize);
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* base;
    std::size_t at;  // field to set, or SIZE_MAX to truncate to `value` bytes
    std::uint32_t value;
    BlpError expected;
  };
  // Values near 2^32 would wrap if an offset and a size were added in 32 bits, yet such files must
  // still be Truncated. Cuts that stay in bounds but break the stream must instead fail inside the
  // JPEG decoder.
  const Case cases[] = {
      {"empty", &jpeg, SIZE_MAX, 0, BlpError::NotBlp},
      {"BLP0", &jpeg, layout::kMagic, 0x30504C42, BlpError::NotBlp},
      {"paletted alpha bits 0x103", &pal, layout::kAlphaBits, 0x103, BlpError::BadHeader},
      {"short header", &jpeg, SIZE_MAX, 100, BlpError::Truncated},
      {"no jpeg header size", &jpeg, SIZE_MAX, 158, BlpError::Truncated},
      {"width 0", &jpeg, layout::kWidth, 0, BlpError::BadDimensions},
      {"height 70000", &jpeg, layout::kHeight, 70000, BlpError::BadDimensions},
      {"jpeg alpha bits 4", &jpeg, layout::kAlphaBits, 4, BlpError::BadHeader},
      {"paletted alpha bits 3", &pal, layout::kAlphaBits, 3, BlpError::BadHeader},
      {"jpeg header past end", &jpeg, layout::kJpegHeaderSize, 0xFFFFFFF0u, BlpError::Truncated},
      {"offset past end", &jpeg, layout::kMipOffsets + 4, 0xFFFFFFF0u, BlpError::Truncated},
      {"size past end", &jpeg, layout::kMipSizes, 0xFFFFFFFFu, BlpError::Truncated},
      {"no level 0", &jpeg, layout::kMipSizes, 0, BlpError::BadHeader},
      {"width lies", &jpeg, layout::kWidth, 16, BlpError::JpegSizeMismatch},
      {"chunk cut short", &jpeg, layout::kMipSizes, 30, BlpError::JpegFailed},
      {"header cut short", &jpeg, layout::kJpegHeaderSize,
       static_cast<std::uint32_t>(jpegHeader - 100), BlpError::JpegFailed},
      {"paletted without palette", &pal, SIZE_MAX, 600, BlpError::Truncated},
      {"paletted chunk too small", &pal, layout::kMipSizes, 16, BlpError::Truncated},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> f = *c.base;
    if (c.at == SIZE_MAX) {
      f.resize(c.value);
    } else {
      put32(f, c.at, c.value);
    }
    auto d = decodeBlp(f);
    ASSERT_FALSE(d) << c.name;
    EXPECT_EQ(d.error(), c.expected) << c.name << ": " << toString(d.error());
  }
}

TEST(DecodeBlp, RejectsProgressiveAndThreeComponentLevels) {
  // A hand-made level stream: SOI, a frame header of the given kind, a scan header, EOI.
  auto fileWithFrame = [](int sofMarker, int components) {
    // Frame header: length 8 plus 3 per component, 8-bit precision, height 1, width 1, the
    // component count, then for each component its id c, sampling 0x11 and table 0.
    std::vector<std::uint8_t> s = {0xFF, 0xD8,
                                   0xFF, static_cast<std::uint8_t>(sofMarker),
                                   0,    static_cast<std::uint8_t>(8 + 3 * components),
                                   8,    0,
                                   1,    0,
                                   1,    static_cast<std::uint8_t>(components)};
    for (int c = 0; c < components; ++c) s.insert(s.end(), {static_cast<std::uint8_t>(c), 0x11, 0});
    s.insert(s.end(), {0xFF, 0xDA, 0, 8, 1, 0, 0, 0, 63, 0, 0xFF, 0xD9});  // one-component scan
    // The zeroed header leaves content 0 and a shared JPEG header size of 0, so the chunk alone is
    // the whole level stream.
    std::vector<std::uint8_t> f(layout::kJpegHeader, 0);
    std::memcpy(f.data(), "BLP1", 4);
    put32(f, layout::kWidth, 1);
    put32(f, layout::kHeight, 1);
    put32(f, layout::kMipOffsets, static_cast<std::uint32_t>(f.size()));
    put32(f, layout::kMipSizes, static_cast<std::uint32_t>(s.size()));
    f.insert(f.end(), s.begin(), s.end());
    return f;
  };
  // 0xC2 starts a progressive frame; 0xC0 is baseline but carries three components instead of
  // four.
  EXPECT_EQ(decodeBlp(fileWithFrame(0xC2, 4)).error(), BlpError::UnsupportedJpeg);
  EXPECT_EQ(decodeBlp(fileWithFrame(0xC0, 3)).error(), BlpError::UnsupportedJpeg);
}

TEST(DecodeBlp, ReadsOtherContentValuesAsJpegLikeTheGame) {
  std::vector<std::uint8_t> f = *encodeBlp(testing::syntheticPhoto(8, 8, 4), 85);
  // Content 7 is neither 1 (paletted) nor the encoder's 0, yet the 8x8 file still decodes as JPEG
  // with its four levels: 8, 4, 2 and 1.
  put32(f, layout::kContent, 7);
  auto d = decodeBlp(f);
  ASSERT_TRUE(d) << toString(d.error());
  EXPECT_EQ(d->content, 7u);
  EXPECT_EQ(d->mips.size(), 4u);
}

// A reader that streams a file reads the header and the first bytesNeeded
// bytes: that prefix decodes the level exactly as the whole file does, and a
// file that ends one byte before it is Truncated from the header alone.
TEST(PlaceBlpLevel, NamesThePrefixALevelNeeds) {
  const std::vector<std::vector<std::uint8_t>> files = {
      palettedFile(8, 4, 4, true), *encodeBlp(testing::syntheticPhoto(16, 8, 4), 85)};
  for (const auto& f : files) {
    // placeBlpLevel gets only the first kJpegHeader bytes, along with the whole file's length.
    const std::span<const std::uint8_t> head(f.data(), layout::kJpegHeader);
    for (int level : {0, 1}) {
      const auto placed = placeBlpLevel(head, f.size(), level);
      ASSERT_TRUE(placed) << toString(placed.error());
      // The expected width is the 16-bit little-endian value at bytes 12 and 13, taken through
      // mipSide to the level.
      EXPECT_EQ(placed->width, layout::mipSide(f[12] | f[13] << 8, level));
      const std::span<const std::uint8_t> prefix(f.data(), placed->bytesNeeded);
      const auto fromPrefix = decodeBlpLevel(prefix, level);
      const auto fromWhole = decodeBlpLevel(f, level);
      ASSERT_TRUE(fromPrefix && fromWhole);
      EXPECT_EQ(fromPrefix->bgra, fromWhole->bgra);
      // A length one byte short of bytesNeeded must already fail from the header alone.
      EXPECT_EQ(placeBlpLevel(head, placed->bytesNeeded - 1, level).error(), BlpError::Truncated);
    }
    // A header of only 100 bytes cannot place any level.
    EXPECT_EQ(placeBlpLevel(head.first(100), f.size(), 0).error(), BlpError::Truncated);
  }
}

}  // namespace
}  // namespace kelvaro::blp
