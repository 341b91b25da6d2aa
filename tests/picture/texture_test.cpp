// Textures: DDS and BLP2 against Pillow (files Pillow writes, and DXT files written here from
// blocks libsquish encodes), the DX10 header and every mip level against their twins, what
// describeTexture tells, and the refusals.
#include "picture/texture.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "blp/blp2.h"
#include "blp/blp_layout.h"
#include "blp/dxt.h"
#include "blp/encoder.h"
#include "blp/reduce.h"
#include "fixtures.h"
#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

using blp::DxtFormat;
using testing::Bytes;
using testing::pattern;
namespace layout = blp::layout;
namespace blp2 = blp::blp2;

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  testing::putLittleEndian(b, at, v, 4);
}

// Swaps blue and red: BGRA to RGBA and back.
Bytes swapRedBlue(Bytes bytes) {
  for (std::size_t i = 0; i < bytes.size(); i += 4) std::swap(bytes[i], bytes[i + 2]);
  return bytes;
}

Bytes dxtBlocks(const bitmap::Pixels& p, DxtFormat format) {
  const int flags = format == DxtFormat::Dxt1   ? squish::kDxt1
                    : format == DxtFormat::Dxt3 ? squish::kDxt3
                                                : squish::kDxt5;
  Bytes blocks(blp::dxtLevelBytes(p.width, p.height, format));
  const Bytes rgba = swapRedBlue(p.bgra);
  squish::CompressImage(rgba.data(), p.width, p.height, blocks.data(), flags);
  return blocks;
}

const char* fourCc(DxtFormat format) {
  return format == DxtFormat::Dxt1 ? "DXT1" : format == DxtFormat::Dxt3 ? "DXT3" : "DXT5";
}

// A DDS of `width` by `height` whose data (all levels) is `data`: pixel format by
// four-character code, or by DX10 header when `dxgi` is given, or by masks.
struct DdsFixture {
  const char* fourCc = nullptr;
  std::uint32_t dxgi = 0;
  std::uint32_t bits = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  std::uint32_t mipCount = 0;
};

Bytes ddsFile(int width, int height, const DdsFixture& fixture, const Bytes& data) {
  Bytes f(128, 0);
  std::memcpy(f.data(), "DDS ", 4);
  put32(f, 4, 124);
  put32(f, 8, 0x1007 | (fixture.mipCount > 1 ? 0x20000 : 0));
  put32(f, 12, std::uint32_t(height));
  put32(f, 16, std::uint32_t(width));
  put32(f, 28, fixture.mipCount);
  put32(f, 76, 32);
  if (fixture.fourCc != nullptr || fixture.dxgi != 0) {
    put32(f, 80, 0x4);
    std::memcpy(f.data() + 84, fixture.dxgi != 0 ? "DX10" : fixture.fourCc, 4);
  } else {
    put32(f, 80, 0x40 | (fixture.masks[3] != 0 ? 0x1 : 0));
    put32(f, 88, fixture.bits);
    for (int i = 0; i < 4; ++i) put32(f, 92 + 4 * std::size_t(i), fixture.masks[std::size_t(i)]);
  }
  put32(f, 108, 0x1000);
  if (fixture.dxgi != 0) {
    f.resize(148, 0);
    put32(f, 128, fixture.dxgi);
    put32(f, 132, 3);  // a 2D texture
    put32(f, 140, 1);
  }
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

// A BLP2 of DXT blocks, level 0 alone, with its (empty) palette.
Bytes blp2Dxt(int width, int height, std::uint8_t alphaDepth, DxtFormat format,
              const Bytes& blocks) {
  Bytes f(blp2::kPalette + layout::kPaletteBytes, 0);
  std::memcpy(f.data(), "BLP2", 4);
  put32(f, blp2::kType, blp2::kTypeDirect);
  f[blp2::kEncoding] = blp2::kEncodingDxt;
  f[blp2::kAlphaDepth] = alphaDepth;
  f[blp2::kAlphaEncoding] = format == DxtFormat::Dxt1   ? blp2::kAlphaDxt1
                            : format == DxtFormat::Dxt3 ? blp2::kAlphaDxt3
                                                        : blp2::kAlphaDxt5;
  put32(f, blp2::kWidth, std::uint32_t(width));
  put32(f, blp2::kHeight, std::uint32_t(height));
  put32(f, blp2::kMipOffsets, std::uint32_t(f.size()));
  put32(f, blp2::kMipSizes, std::uint32_t(blocks.size()));
  f.insert(f.end(), blocks.begin(), blocks.end());
  return f;
}

// Pillow's decode of `name` written by texture_pil.py, as BGRA; empty when Pillow refused it.
bitmap::Pixels pillowsDecode(const std::filesystem::path& name) {
  std::ifstream in(name.string() + ".rgba", std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 8) return {};
  const int width = int(littleEndian32(bytes, 0));
  const int height = int(littleEndian32(bytes, 4));
  return {width, height, swapRedBlue(Bytes(bytes.begin() + 8, bytes.end()))};
}

int largestDifference(const Bytes& a, const Bytes& b, bool alpha = true) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (alpha || i % 4 != 3) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  }
  return worst;
}

// Every DXT kind at an odd size (cut blocks) and a whole one, DXT1's transparent pixels
// included; BLP2 DXT and palette files; DDS of plain pixels; BLP1 with garbled alpha bits.
TEST(Textures, AgreeWithPillow) {
  testing::ScratchFolder folder;
  const bitmap::Pixels photo = pattern(64, 32, 7);  // alpha everywhere in 0..255
  for (DxtFormat format : {DxtFormat::Dxt1, DxtFormat::Dxt3, DxtFormat::Dxt5}) {
    const std::string name = fourCc(format);
    const bitmap::Pixels odd = pattern(13, 7, 3);
    folder.write(name + "-13x7.dds", ddsFile(13, 7, {fourCc(format)}, dxtBlocks(odd, format)));
    const Bytes blocks = dxtBlocks(photo, format);
    folder.write(name + "-64x32.dds", ddsFile(64, 32, {fourCc(format)}, blocks));
    folder.write("blp2-" + name + ".blp", blp2Dxt(64, 32, 8, format, blocks));
  }
  folder.write("blp2-DXT1-opaque.blp",
               blp2Dxt(64, 32, 0, DxtFormat::Dxt1, dxtBlocks(photo, DxtFormat::Dxt1)));
  Bytes garbled = blp::encodeBlp(pattern(425, 256, 4, true), 80).value();
  put32(garbled, layout::kAlphaBits, 0xEEFF0000u);
  folder.write("blp1-garbled.blp", garbled);
  const std::string command = "/usr/bin/python3 \"" KELVARO_SOURCE_DIR
                              "/tests/picture/texture_pil.py\" \"" +
                              folder.path().string() + "\" > \"" +
                              (folder.path() / "names.txt").string() + "\" 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "python3 with PIL (python3-pil) not found";

  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const auto path = entry.path();
    if (path.extension() != ".dds" && path.extension() != ".blp") continue;
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    const auto ours = readPicture(path);
    ASSERT_TRUE(ours) << englishWords(ours.error());
    const bitmap::Pixels pillow = pillowsDecode(path);
    ASSERT_EQ(pillow.width, ours->width);
    ASSERT_EQ(pillow.height, ours->height);
    if (name == "blp1-garbled.blp") {
      // Pillow reads it as RGB; its IDCT differs from libjpeg's by rounding.
      EXPECT_LE(largestDifference(ours->bgra, pillow.bgra), 2);
    } else if (name.starts_with("blp2-DXT")) {
      // Pillow's BLP reader widens 5- and 6-bit colours by a shift alone (31 -> 248), where
      // the rule (and Pillow's DDS reader) repeats the top bits (31 -> 255): so, exactly,
      // the DDS twin's decode, and Pillow's BLP decode within 7.
      const std::string twin = name.substr(5, 4) + "-64x32.dds";
      EXPECT_EQ(ours->width, 64);
      const auto dds = readPicture(folder.path() / twin);
      Bytes expected = dds->bgra;
      if (name == "blp2-DXT1-opaque.blp") {
        for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
      }
      EXPECT_EQ(ours->bgra, expected);
      EXPECT_LE(largestDifference(ours->bgra, pillow.bgra, name != "blp2-DXT1-opaque.blp"), 7);
      EXPECT_GT(largestDifference(ours->bgra, pillow.bgra), 0);
    } else {
      EXPECT_EQ(ours->bgra, pillow.bgra);
    }
    ++compared;
  }
  EXPECT_EQ(compared, 15);
}

// The DX10 header's BC1-BC3 and 8-bit formats read as their legacy twins; every level of
// a mipped DDS as level 0 of a DDS of its blocks alone; BLP2 levels through the same call.
TEST(Textures, DescribedAndReadLevelByLevel) {
  const bitmap::Pixels photo = pattern(24, 10, 5);
  for (const auto& [format, dxgi] :
       {std::pair{DxtFormat::Dxt1, 71u}, {DxtFormat::Dxt3, 75u}, {DxtFormat::Dxt5, 77u}}) {
    SCOPED_TRACE(fourCc(format));
    Bytes chain;
    std::vector<Bytes> levels;
    for (int k = 0; k < 5; ++k) {  // 24x10, 12x5, 6x2, 3x1, 1x1
      const bitmap::Pixels level =
          k == 0 ? photo : blp::reduceArea(photo, std::max(1, 24 >> k), std::max(1, 10 >> k));
      levels.push_back(dxtBlocks(level, format));
      chain.insert(chain.end(), levels.back().begin(), levels.back().end());
    }
    const Bytes legacy = ddsFile(24, 10, {fourCc(format), 0, 0, {}, 5}, chain);
    const Bytes dx10 = ddsFile(24, 10, {nullptr, dxgi, 0, {}, 5}, chain);
    EXPECT_EQ(readPicture(dx10)->bgra, readPicture(legacy)->bgra);
    const auto described = describeTexture(dx10);
    ASSERT_TRUE(described) << englishWords(described.error());
    const int alphaBits = format == DxtFormat::Dxt1 ? 1 : format == DxtFormat::Dxt3 ? 4 : 8;
    EXPECT_EQ(*described, (TextureDescription{"DDS", fourCc(format), alphaBits, 24, 10, 5}));
    for (int k = 0; k < 5; ++k) {
      const auto alone = readPicture(
          ddsFile(std::max(1, 24 >> k), std::max(1, 10 >> k), {fourCc(format)}, levels[k]));
      EXPECT_EQ(readTextureLevel(legacy, k)->bgra, alone->bgra) << "level " << k;
    }
    EXPECT_EQ(readTextureLevel(legacy, 5).error(), PictureError::NoSuchLevel);
    // Cut inside level 3: levels 0 to 2 remain.
    const Bytes cut(legacy.begin(), legacy.end() - std::ptrdiff_t(levels[4].size() + 1));
    EXPECT_EQ(describeTexture(cut)->levels, 3);
    EXPECT_EQ(readTextureLevel(cut, 3).error(), PictureError::NoSuchLevel);
  }
  // Plain pixels: masks in any byte order, DX10's RGBA and BGRA, opaque without alpha.
  const Bytes bgra = photo.bgra;
  const Bytes rgba = swapRedBlue(bgra);
  Bytes bgr;
  for (std::size_t i = 0; i < bgra.size(); i += 4) bgr.insert(bgr.end(), &bgra[i], &bgra[i + 3]);
  bitmap::Pixels opaque = photo;
  for (std::size_t i = 3; i < opaque.bgra.size(); i += 4) opaque.bgra[i] = 255;
  const std::tuple<Bytes, const char*, const bitmap::Pixels*> plain[] = {
      {ddsFile(24, 10, {nullptr, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, bgra), "BGRA",
       &photo},
      {ddsFile(24, 10, {nullptr, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}, rgba), "RGBA",
       &photo},
      {ddsFile(24, 10, {nullptr, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}}, bgra), "BGRX", &opaque},
      {ddsFile(24, 10, {nullptr, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}}, bgr), "BGR", &opaque},
      {ddsFile(24, 10, {nullptr, 28}, rgba), "RGBA", &photo},
      {ddsFile(24, 10, {nullptr, 91}, bgra), "BGRA", &photo},
  };
  for (const auto& [file, encoding, expected] : plain) {
    SCOPED_TRACE(encoding);
    EXPECT_EQ(describeTexture(file)->encoding, encoding);
    EXPECT_EQ(readPicture(file)->bgra, expected->bgra);
    EXPECT_EQ(readTextureLevel(file, 0)->bgra, expected->bgra);
  }
  // BLP: the encoder's full chain, each level as the blp library decodes it.
  const Bytes blp1 = blp::encodeBlpWithAlpha(photo, 90).value();
  EXPECT_EQ(*describeTexture(blp1), (TextureDescription{"BLP1", "JPEG", 8, 24, 10, 5}));
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(readTextureLevel(blp1, k)->width, std::max(1, 24 >> k));
  }
  EXPECT_EQ(readTextureLevel(blp1, 5).error(), PictureError::NoSuchLevel);
  const Bytes dxt = blp2Dxt(24, 10, 1, DxtFormat::Dxt1, dxtBlocks(photo, DxtFormat::Dxt1));
  EXPECT_EQ(*describeTexture(dxt), (TextureDescription{"BLP2", "DXT1", 1, 24, 10, 1}));
  EXPECT_EQ(readTextureLevel(dxt, 0)->bgra, readPicture(dxt)->bgra);
  EXPECT_EQ(readPicture(dxt)->bgra,
            readPicture(ddsFile(24, 10, {"DXT1"}, dxtBlocks(photo, DxtFormat::Dxt1)))->bgra);
}

TEST(Textures, RefusedWithTheirReason) {
  const Bytes blocks = dxtBlocks(pattern(8, 8, 1), DxtFormat::Dxt5);
  const Bytes good = ddsFile(8, 8, {"DXT5"}, blocks);
  const auto with = [&](std::size_t at, std::uint32_t value) {
    Bytes f = good;
    put32(f, at, value);
    return f;
  };
  const std::pair<Bytes, PictureError> cases[] = {
      {Bytes(good.begin(), good.end() - 1), PictureError::Truncated},
      {Bytes(good.begin(), good.begin() + 100), PictureError::Truncated},
      {with(4, 120), PictureError::BadHeader},                          // header size
      {with(16, 0), PictureError::BadHeader},                           // width 0
      {with(12, 16385), PictureError::TooLarge},                        // height over the cap
      {with(84, 0x31495441), PictureError::DdsFormat},                  // "ATI1": BC4
      {ddsFile(8, 8, {nullptr, 98}, blocks), PictureError::DdsFormat},  // DX10 BC7
      {ddsFile(8, 8, {nullptr, 0, 16, {0xF800, 0x7E0, 0x1F, 0}}, Bytes(128)),
       PictureError::DdsFormat},
      {ddsFile(8, 8, {nullptr, 0, 32, {0xFF, 0xFF, 0xFF00, 0}}, Bytes(256)),
       PictureError::BadHeader},
      {ddsFile(8, 8, {nullptr, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0x0F000000}}, Bytes(256)),
       PictureError::DdsFormat},
      // 16384 by 16384 DXT1 claimed in a small file: refused from the header.
      {with(12, 16384), PictureError::Truncated},
  };
  for (const auto& [file, error] : cases) {
    const auto picture = readPicture(file);
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error(), error) << englishWords(picture.error());
    EXPECT_EQ(describeTexture(file).error(), error);
  }
  const Bytes png = testing::writePng({2, 2, 6, 8, false, {Bytes(8, 1), Bytes(8, 2)}});
  EXPECT_EQ(describeTexture(png).error(), PictureError::NotTexture);
  EXPECT_EQ(readTextureLevel(png, 0).error(), PictureError::NotTexture);
  EXPECT_EQ(readTextureLevel(good, -1).error(), PictureError::NoSuchLevel);
}

}  // namespace
}  // namespace kelvaro::picture
