// BLP2 and DXT: hand-made blocks against the interpolation rules, BLP2 files of every
// encoding built here (every level, through a prefix of the file as a streaming reader
// holds it), the refusals, and BLP1's garbled alpha-bits field.
#include "blp/blp2.h"

#include <gtest/gtest.h>

#include <cstring>

#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "blp/dxt.h"
#include "blp/encoder.h"
#include "blp/examine.h"
#include "blp_test_support.h"

namespace kelvaro::blp {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}

// The BGRA of pixel (x, y).
std::array<int, 4> at(const Pixels& p, int x, int y) {
  const std::uint8_t* q = p.bgra.data() + 4 * (std::size_t(y) * p.width + x);
  return {q[0], q[1], q[2], q[3]};
}

// A DXT colour block: colours c0, c1 (RGB 565) and a 2-bit index per pixel, row by row.
void colourBlock(Bytes& b, std::size_t at, unsigned c0, unsigned c1,
                 const std::array<int, 16>& index) {
  put16(b, at, c0);
  put16(b, at + 2, c1);
  std::uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= std::uint32_t(index[i]) << (2 * i);
  putLittleEndian32(b, at + 4, bits);
}

TEST(Dxt, BlocksFollowTheInterpolationRulesAndAreCutAtTheEdge) {
  // 5 by 5: four blocks, three of them cut. Block 0 in four-colour mode (red above blue),
  // block 1 in three-colour mode (its index 3 transparent black).
  Bytes blocks(4 * 8, 0);
  colourBlock(blocks, 0, 0xF800, 0x001F, {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  colourBlock(blocks, 8, 0x001F, 0xF800, {2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  colourBlock(blocks, 16, 0x07E0, 0x07E0, {});
  colourBlock(blocks, 24, 0xFFFF, 0x0000, {});
  const auto p = decodeDxt(blocks, 5, 5, DxtFormat::Dxt1);
  ASSERT_TRUE(p);
  EXPECT_EQ(at(*p, 0, 0), (std::array{0, 0, 255, 255}));
  EXPECT_EQ(at(*p, 1, 0), (std::array{255, 0, 0, 255}));
  EXPECT_EQ(at(*p, 2, 0), (std::array{85, 0, 170, 255}));  // 2/3 c0 + 1/3 c1
  EXPECT_EQ(at(*p, 3, 0), (std::array{170, 0, 85, 255}));
  EXPECT_EQ(at(*p, 4, 0), (std::array{127, 0, 127, 255}));  // half way
  EXPECT_EQ(at(*p, 4, 1), (std::array{255, 0, 0, 255}));    // the cut block's second row
  EXPECT_EQ(at(*p, 0, 4), (std::array{0, 255, 0, 255}));
  EXPECT_EQ(at(*p, 4, 4), (std::array{255, 255, 255, 255}));
  colourBlock(blocks, 8, 0x001F, 0xF800, {3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(at(*decodeDxt(blocks, 5, 5, DxtFormat::Dxt1), 4, 0), (std::array{0, 0, 0, 0}));
  EXPECT_EQ(decodeDxt(Bytes(blocks.begin(), blocks.end() - 1), 5, 5, DxtFormat::Dxt1).error(),
            BlpError::Truncated);

  // DXT5 alpha: eight values between 200 and 60, then six between 60 and 200 with 0 and 255.
  Bytes dxt5(16, 0);
  for (const auto& [a0, a1, codes] :
       {std::tuple{200, 60, std::array{0, 1, 2, 7}}, std::tuple{60, 200, std::array{2, 5, 6, 7}}}) {
    dxt5[0] = std::uint8_t(a0);
    dxt5[1] = std::uint8_t(a1);
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint64_t(codes[i]) << (3 * i);
    for (int i = 0; i < 6; ++i) dxt5[2 + i] = std::uint8_t(bits >> (8 * i));
    const auto q = decodeDxt(dxt5, 4, 4, DxtFormat::Dxt5);
    ASSERT_TRUE(q);
    std::array<int, 4> alpha{};
    for (int x = 0; x < 4; ++x) alpha[x] = at(*q, x, 0)[3];
    if (a0 > a1) {
      EXPECT_EQ(alpha, (std::array{200, 60, (6 * 200 + 60) / 7, (200 + 6 * 60) / 7}));
    } else {
      EXPECT_EQ(alpha, (std::array{(4 * 60 + 200) / 5, (60 + 4 * 200) / 5, 0, 255}));
    }
  }
}

// A BLP2 file of `p` (and its halvings when `mips`) in `encoding`, palette entry i being
// (i, 255 - i, i / 2, 0) for paletted files.
struct Blp2Encoding {
  std::uint8_t encoding;
  std::uint8_t alphaDepth;
  std::uint8_t alphaEncoding;
};

Bytes levelChunk(const Pixels& p, const Blp2Encoding& kind) {
  const std::size_t n = std::size_t(p.width) * p.height;
  Bytes chunk;
  if (kind.encoding == blp2::kEncodingBgra) return p.bgra;
  if (kind.encoding == blp2::kEncodingPalette) {
    // Index i of pixel i; alpha's top bits packed.
    Bytes alpha(layout::alphaBytes(n, kind.alphaDepth), 0);
    for (std::size_t i = 0; i < n; ++i) {
      chunk.push_back(p.bgra[4 * i]);
      if (kind.alphaDepth == 0) continue;
      const unsigned value = p.bgra[4 * i + 3] >> (8 - kind.alphaDepth);
      alpha[i * kind.alphaDepth / 8] |= std::uint8_t(value << (i * kind.alphaDepth % 8));
    }
    chunk.insert(chunk.end(), alpha.begin(), alpha.end());
    return chunk;
  }
  // DXT: every block one colour, the block's top-left pixel's blue as 565 grey.
  const DxtFormat format = kind.alphaEncoding == blp2::kAlphaDxt1   ? DxtFormat::Dxt1
                           : kind.alphaEncoding == blp2::kAlphaDxt3 ? DxtFormat::Dxt3
                                                                    : DxtFormat::Dxt5;
  chunk.assign(dxtLevelBytes(p.width, p.height, format), 0);
  const std::size_t size = dxtBlockBytes(format);
  for (std::size_t b = 0; b < chunk.size() / size; ++b) {
    const unsigned grey = 0x841 * (b % 32);  // r = b = grey5, g = 2 * grey5
    put16(chunk, b * size + size - 8, grey);
    put16(chunk, b * size + size - 6, grey);
    if (format == DxtFormat::Dxt3) std::fill_n(chunk.begin() + std::ptrdiff_t(b * size), 8, 0x77);
    if (format == DxtFormat::Dxt5) chunk[b * size] = chunk[b * size + 1] = std::uint8_t(b * 9);
  }
  return chunk;
}

Bytes blp2File(const Pixels& p, const Blp2Encoding& kind, bool mips) {
  Bytes f(blp2::kPalette + layout::kPaletteBytes, 0);
  std::memcpy(f.data(), "BLP2", 4);
  putLittleEndian32(f, blp2::kType, blp2::kTypeDirect);
  f[blp2::kEncoding] = kind.encoding;
  f[blp2::kAlphaDepth] = kind.alphaDepth;
  f[blp2::kAlphaEncoding] = kind.alphaEncoding;
  f[blp2::kHasMipmaps] = mips ? 1 : 0;
  putLittleEndian32(f, blp2::kWidth, std::uint32_t(p.width));
  putLittleEndian32(f, blp2::kHeight, std::uint32_t(p.height));
  for (int i = 0; i < 256; ++i) {
    f[blp2::kPalette + 4 * i] = std::uint8_t(i);
    f[blp2::kPalette + 4 * i + 1] = std::uint8_t(255 - i);
    f[blp2::kPalette + 4 * i + 2] = std::uint8_t(i / 2);
  }
  const int levels = mips ? layout::mipCount(p.width, p.height) : 1;
  for (int k = 0; k < levels; ++k) {
    const Pixels level =
        testing::crop(p, 0, 0, layout::mipSide(p.width, k), layout::mipSide(p.height, k));
    const Bytes chunk = levelChunk(level, kind);
    putLittleEndian32(f, blp2::kMipOffsets + 4 * k, std::uint32_t(f.size()));
    putLittleEndian32(f, blp2::kMipSizes + 4 * k, std::uint32_t(chunk.size()));
    f.insert(f.end(), chunk.begin(), chunk.end());
  }
  return f;
}

// What a level of blp2File holds, by the rules of its encoding.
Pixels expectedLevel(const Pixels& p, const Blp2Encoding& kind, const Mip& decoded) {
  Pixels e = testing::crop(p, 0, 0, decoded.width, decoded.height);
  if (kind.encoding == blp2::kEncodingPalette) {
    for (std::size_t i = 0; i < e.bgra.size(); i += 4) {
      const std::uint8_t index = e.bgra[i];
      const unsigned top = e.bgra[i + 3] >> (8 - std::max<int>(kind.alphaDepth, 1));
      e.bgra[i + 1] = std::uint8_t(255 - index);
      e.bgra[i + 2] = std::uint8_t(index / 2);
      e.bgra[i + 3] =
          kind.alphaDepth == 0 ? 255 : std::uint8_t(top * 255 / ((1u << kind.alphaDepth) - 1));
    }
    return e;
  }
  if (kind.encoding == blp2::kEncodingBgra) {
    if (kind.alphaDepth == 0) {
      for (std::size_t i = 3; i < e.bgra.size(); i += 4) e.bgra[i] = 255;
    }
    return e;
  }
  const int across = (e.width + 3) / 4;
  for (int y = 0; y < e.height; ++y) {
    for (int x = 0; x < e.width; ++x) {
      const unsigned b = unsigned((y / 4) * across + x / 4);
      const int grey5 = int(b % 32);
      const int grey6 = 2 * grey5;
      std::uint8_t* q = e.bgra.data() + 4 * (std::size_t(y) * e.width + x);
      q[0] = q[2] = std::uint8_t(grey5 << 3 | grey5 >> 2);
      q[1] = std::uint8_t(grey6 << 2 | grey6 >> 4);
      q[3] = kind.alphaDepth == 0 || kind.alphaEncoding == blp2::kAlphaDxt1 ? 255
             : kind.alphaEncoding == blp2::kAlphaDxt3                       ? 0x77
                                                                            : std::uint8_t(b * 9);
    }
  }
  return e;
}

TEST(Blp2, EveryEncodingDecodesEveryLevelFromThePrefixItNeeds) {
  const Pixels photo = testing::withAlphaRamp(testing::syntheticPhoto(13, 6, 5));
  const Blp2Encoding fixtures[] = {
      {blp2::kEncodingPalette, 0, 0}, {blp2::kEncodingPalette, 1, 0},
      {blp2::kEncodingPalette, 4, 0}, {blp2::kEncodingPalette, 8, 0},
      {blp2::kEncodingBgra, 8, 0},    {blp2::kEncodingBgra, 0, 0},
      {blp2::kEncodingDxt, 0, 0},     {blp2::kEncodingDxt, 1, 0},
      {blp2::kEncodingDxt, 8, 1},     {blp2::kEncodingDxt, 8, 7},
  };
  for (const Blp2Encoding& kind : fixtures) {
    SCOPED_TRACE(::testing::Message() << "encoding " << int(kind.encoding) << " alpha "
                                      << int(kind.alphaDepth) << "/" << int(kind.alphaEncoding));
    const Bytes f = blp2File(photo, kind, true);
    const auto all = decodeBlp(f);
    ASSERT_TRUE(all) << toString(all.error());
    ASSERT_EQ(all->mips.size(), 4u);  // 13x6, 6x3, 3x1, 1x1
    for (int k = 0; k < 4; ++k) {
      const auto placed = placeBlpLevel(Bytes(f.begin(), f.begin() + kBlpHeadBytes), f.size(), k);
      ASSERT_TRUE(placed);
      const auto level =
          decodeBlpLevel(Bytes(f.begin(), f.begin() + std::ptrdiff_t(placed->bytesNeeded)), k);
      ASSERT_TRUE(level) << toString(level.error());
      EXPECT_EQ(level->bgra, all->mips[std::size_t(k)].bgra);
      EXPECT_EQ(level->bgra, expectedLevel(photo, kind, *level).bgra) << "level " << k;
    }
    const auto texture = describeBlpTexture(f, f.size());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->version, 2);
    EXPECT_EQ(texture->levels, 4);
    EXPECT_EQ(texture->alphaBits, kind.alphaDepth);
    EXPECT_FALSE(examineBlp(f)->gameReady());  // the game reads BLP1 only
    EXPECT_EQ(examineBlp(f)->faults.size(), 1u);
  }
}

TEST(Blp2, RefusesWhatItCannotReadWithItsReason) {
  const Pixels photo = testing::syntheticPhoto(8, 8, 2);
  const Bytes dxt5 = blp2File(photo, {blp2::kEncodingDxt, 8, 7}, false);
  const Bytes pal = blp2File(photo, {blp2::kEncodingPalette, 8, 0}, false);
  struct Case {
    const char* name;
    const Bytes* base;
    std::size_t at;  // byte to set, or SIZE_MAX to cut the file to `value` bytes
    std::uint32_t value;
    BlpError expected;
  };
  const Case cases[] = {
      {"short header", &dxt5, SIZE_MAX, 100, BlpError::Truncated},
      {"type 2", &dxt5, blp2::kType, 2, BlpError::BadHeader},
      {"encoding 4", &dxt5, blp2::kEncoding, 4, BlpError::BadHeader},
      {"alpha encoding 3", &dxt5, blp2::kAlphaEncoding, 3, BlpError::BadHeader},
      {"palette alpha depth 2", &pal, blp2::kAlphaDepth, 2, BlpError::BadHeader},
      {"width 0", &dxt5, blp2::kWidth, 0, BlpError::BadDimensions},
      {"height 5000", &dxt5, blp2::kHeight + 1, 0x13, BlpError::BadDimensions},
      {"no level 0", &dxt5, blp2::kMipSizes, 0, BlpError::BadHeader},
      {"level past the end", &dxt5, SIZE_MAX, std::uint32_t(dxt5.size() - 1), BlpError::Truncated},
      {"DXT level too small", &dxt5, blp2::kMipSizes, 63, BlpError::Truncated},
      {"palette indexes too few", &pal, blp2::kMipSizes, 63, BlpError::Truncated},
      {"no palette", &pal, SIZE_MAX, 600, BlpError::Truncated},
  };
  for (const Case& c : cases) {
    Bytes f = *c.base;
    if (c.at == SIZE_MAX) {
      f.resize(c.value);
    } else if (c.at == blp2::kType || c.at == blp2::kWidth || c.at == blp2::kMipSizes) {
      putLittleEndian32(f, c.at, c.value);
    } else {
      f[c.at] = std::uint8_t(c.value);
    }
    const auto d = decodeBlp(f);
    ASSERT_FALSE(d) << c.name;
    EXPECT_EQ(d.error(), c.expected) << c.name << ": " << toString(d.error());
    EXPECT_FALSE(examineBlp(f)->gameReady()) << c.name;
  }
  EXPECT_EQ(placeBlpLevel(dxt5, dxt5.size(), 1).error(), BlpError::BadHeader);  // no chain
}

// A paletted level holding its indexes alone takes alpha from the palette, as some writers
// (Pillow among them) store it.
TEST(Blp2, PaletteLevelWithoutAlphaBitsTakesThePalettesAlpha) {
  Pixels p{4, 1, {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}};
  Bytes f = blp2File(p, {blp2::kEncodingPalette, 1, 0}, false);
  f.pop_back();  // the one byte of packed alpha
  putLittleEndian32(f, blp2::kMipSizes, 4);
  for (int i = 0; i < 4; ++i) f[blp2::kPalette + 4 * i + 3] = std::uint8_t(60 * i);
  const auto level = decodeBlpLevel(f, 0);
  ASSERT_TRUE(level) << toString(level.error());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(level->bgra[4 * i + 3], 60 * i);
}

// Some writers leave garbage in the upper bytes of BLP1's alpha-bits field: it is read by
// its low byte, at any side (425 is no power of two); examine still names the field.
TEST(Blp1, AGarbledAlphaBitsFieldIsReadByItsLowByte) {
  const Pixels photo = testing::syntheticPhoto(425, 256, 9);
  const Bytes clean = encodeBlp(photo, 80).value();
  Bytes garbled = clean;
  putLittleEndian32(garbled, layout::kAlphaBits, 0xEEFF0000u);
  const auto a = decodeBlp(clean);
  const auto b = decodeBlp(garbled);
  ASSERT_TRUE(b) << toString(b.error());
  EXPECT_EQ(b->alphaBits, 0u);
  ASSERT_EQ(b->mips.size(), a->mips.size());
  for (std::size_t k = 0; k < a->mips.size(); ++k) EXPECT_EQ(b->mips[k].bgra, a->mips[k].bgra);
  const auto info = examineBlp(garbled);
  EXPECT_EQ(info->alphaBits, 0xEEFF0000u);
  ASSERT_EQ(info->faults.size(), 1u);
  EXPECT_EQ(info->faults[0].code, BlpFault::BadAlphaBits);
  EXPECT_EQ(info->faults[0].value, 0xEEFF0000u);
}

}  // namespace
}  // namespace kelvaro::blp
