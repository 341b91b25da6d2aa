// TGA and BLP: exact pixels, alpha kept, reduced decoding and the files
// refused, each with its reason. TGA fixtures come from our own small writer
// and, when python3 with Pillow is there, from Pillow's TGA writer beside
// the same picture as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "blp/blp_layout.h"
#include "blp/encoder.h"
#include "blp/reduce.h"
#include "fixtures.h"
#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

using testing::Bytes;
using testing::pattern;
using testing::putLittleEndian;
namespace layout = blp::layout;

// --- TGA ---------------------------------------------------------------------

struct TgaFixture {
  int type = 2;  // 2 true colour, 3 grey, 10 and 11 their run-length forms
  int bits = 24;
  std::uint8_t descriptor = 0;  // attribute bits, 0x10 right to left, 0x20 top-down
};

// The header alone, with a colour map of `mapLength` 24-bit entries from `mapFirst`.
Bytes tgaHeader(int type, int width, int height, int bits, std::uint8_t descriptor = 0,
                int mapLength = 0, int mapFirst = 0) {
  Bytes f(18, 0);
  f[1] = mapLength > 0 ? 1 : 0;
  f[2] = std::uint8_t(type);
  putLittleEndian(f, 3, std::uint32_t(mapFirst), 2);
  putLittleEndian(f, 5, std::uint32_t(mapLength), 2);
  f[7] = mapLength > 0 ? 24 : 0;
  putLittleEndian(f, 12, std::uint32_t(width), 2);
  putLittleEndian(f, 14, std::uint32_t(height), 2);
  f[16] = std::uint8_t(bits);
  f[17] = descriptor;
  return f;
}

// `p` as a TGA of `fixture`, bottom-up unless the descriptor says top-down,
// run-length types as one raw packet a pixel. Grey takes the green channel.
Bytes tgaFile(const bitmap::Pixels& p, TgaFixture fixture) {
  Bytes f = tgaHeader(fixture.type, p.width, p.height, fixture.bits, fixture.descriptor);
  const bool topDown = (fixture.descriptor & 0x20) != 0,
             rightToLeft = (fixture.descriptor & 0x10) != 0;
  for (int i = 0; i < p.height; ++i) {
    const int y = topDown ? i : p.height - 1 - i;
    for (int j = 0; j < p.width; ++j) {
      const auto px = testing::pixelAt(p, rightToLeft ? p.width - 1 - j : j, y);
      if (fixture.type >= 9) f.push_back(0);
      if (fixture.type == 3 || fixture.type == 11) {
        f.push_back(px[1]);
        if (fixture.bits == 16) f.push_back(px[3]);
      } else {
        f.insert(f.end(), px.begin(), px.begin() + fixture.bits / 8);
      }
    }
  }
  return f;
}

// Alpha is kept where the header counts attribute bits (once it came out
// opaque, laid over black), raw and run-length alike; without them the
// fourth byte is not alpha.
TEST(TgaReader, KeepsAlphaWhereTheHeaderCountsIt) {
  const bitmap::Pixels p = pattern(9, 4, 11);
  struct Case {
    const char* name;
    TgaFixture fixture;
    bool alpha;
  };
  const Case cases[] = {
      {"32 bits raw", {2, 32, 8}, true},
      {"32 bits run-length", {10, 32, 8}, true},
      {"32 bits run-length, top-down, right to left", {10, 32, 8 | 0x30}, true},
      {"32 bits without attribute bits", {2, 32, 0}, false},
      {"24 bits", {2, 24, 0}, false},
      {"grey and alpha", {3, 16, 8}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = tgaFile(p, c.fixture);
    const auto picture = readPicture(file);
    ASSERT_TRUE(picture.ok()) << englishWords(picture.error());
    bitmap::Pixels expected = p;
    for (std::size_t i = 0; i < expected.bgra.size(); i += 4) {
      if (c.fixture.type == 3) expected.bgra[i] = expected.bgra[i + 2] = expected.bgra[i + 1];
      if (!c.alpha) expected.bgra[i + 3] = 255;
    }
    EXPECT_EQ(picture->bgra, expected.bgra);
    ByteSource source(file);
    EXPECT_EQ(findReader(file)->describe(source)->hasAlpha, c.alpha);
  }
  const bitmap::Pixels wide = pattern(2048, 6, 12);
  const auto reduced = readPicture(tgaFile(wide, {10, 32, 8}), {64});
  ASSERT_TRUE(reduced.ok());
  EXPECT_EQ(reduced->bgra, blp::reduceArea(wide, 64, 1).bgra);
}

// Pillow's writer: true colour, grey, with and without alpha, colour-mapped,
// raw and run-length, either row order; each TGA reads as its PNG twin.
TEST(TgaReader, ReadsWhatPillowWrites) {
  testing::ScratchFolder folder;
  const std::string command = "/usr/bin/python3 \"" KELVARO_SOURCE_DIR
                              "/tests/picture/tga_fixtures.py\" \"" +
                              folder.path().string() + "\" > \"" +
                              (folder.path() / "names.txt").string() + "\" 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "python3 with PIL (python3-pil) not found";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() != ".tga") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const auto tga = readPicture(entry.path());
    auto png = entry.path();
    const auto twin = readPicture(png.replace_extension(".png"));
    ASSERT_TRUE(tga.ok()) << englishWords(tga.error());
    ASSERT_TRUE(twin.ok());
    EXPECT_EQ(tga->width, 13);
    EXPECT_EQ(tga->bgra, twin->bgra);
    ++compared;
  }
  EXPECT_EQ(compared, 10);
}

TEST(TgaReader, RefusesWhatItCannotRead) {
  const Bytes raw = tgaFile(pattern(9, 4, 1), {2, 24, 0});
  const Bytes runs = tgaFile(pattern(9, 4, 1), {10, 24, 0});
  Bytes map = tgaHeader(1, 4, 4, 8, 0, 256);
  map.resize(map.size() + 200, 1);
  Bytes shifted = tgaHeader(1, 2, 2, 8, 0, 4, 1);
  shifted.resize(shifted.size() + 16, 1);
  Bytes huge = tgaHeader(10, 16384, 16384, 32, 8);
  huge.resize(huge.size() + 64, 0);
  Bytes wide = tgaHeader(2, 20000, 1, 24);
  wide.resize(wide.size() + 60000, 0);
  const std::pair<Bytes, PictureError> cases[] = {
      {Bytes(raw.begin(), raw.end() - 5), PictureError::Truncated},
      {Bytes(runs.begin(), runs.end() - 9), PictureError::Truncated},
      {map, PictureError::Truncated},
      {shifted, PictureError::TgaColourMapStart},
      {huge, PictureError::NeedsTooMuchMemory},  // 1 GiB decoded at once
      {wide, PictureError::TooLarge},
  };
  for (const auto& [file, error] : cases) {
    const auto picture = readPicture(file);
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error(), error) << englishWords(picture.error());
  }
}

// --- BLP ---------------------------------------------------------------------

// The 156-byte header of a BLP1 with level 0 alone, at `offset`.
Bytes blpHeader(std::uint32_t content, std::uint32_t alphaBits, int width, int height,
                std::size_t offset, std::size_t levelBytes) {
  Bytes f(layout::kHeaderSize, 0);
  std::memcpy(f.data(), "BLP1", 4);
  putLittleEndian32(f, layout::kContent, content);
  putLittleEndian32(f, layout::kAlphaBits, alphaBits);
  putLittleEndian32(f, layout::kWidth, std::uint32_t(width));
  putLittleEndian32(f, layout::kHeight, std::uint32_t(height));
  putLittleEndian32(f, layout::kMipOffsets, std::uint32_t(offset));
  putLittleEndian32(f, layout::kMipSizes, std::uint32_t(levelBytes));
  return f;
}

// A paletted BLP1 of `p` whose colours are all in its palette: entry i is
// (i, 255 - i, i / 2) and pixel k uses entry k % 256; alpha packed LSB
// first, each value alpha's top bits. Returns the file and what it holds.
std::pair<Bytes, bitmap::Pixels> palettedBlp(int width, int height, std::uint32_t alphaBits) {
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  const std::size_t offset = layout::kPalette + layout::kPaletteBytes;
  Bytes alpha((pixels * alphaBits + 7) / 8, 0);
  Bytes f =
      blpHeader(layout::kContentPaletted, alphaBits, width, height, offset, pixels + alpha.size());
  f.resize(offset, 0);
  for (std::size_t i = 0; i < 256; ++i) {
    f[layout::kPalette + 4 * i] = std::uint8_t(i);
    f[layout::kPalette + 4 * i + 1] = std::uint8_t(255 - i);
    f[layout::kPalette + 4 * i + 2] = std::uint8_t(i / 2);
  }
  bitmap::Pixels held{width, height, Bytes(bitmap::bgraBytes(width, height))};
  const unsigned levels = alphaBits == 0 ? 1 : 1u << alphaBits;
  for (std::size_t k = 0; k < pixels; ++k) {
    const auto index = std::uint8_t(k % 256);
    f.push_back(index);
    const unsigned value = (k * 7 + k / 3) % levels;  // stored alpha, 0..levels-1
    if (alphaBits > 0) alpha[k * alphaBits / 8] |= std::uint8_t(value << (k * alphaBits % 8));
    held.bgra[4 * k] = index;
    held.bgra[4 * k + 1] = std::uint8_t(255 - index);
    held.bgra[4 * k + 2] = std::uint8_t(index / 2);
    held.bgra[4 * k + 3] = alphaBits == 0 ? 255 : std::uint8_t(value * 255 / (levels - 1));
  }
  f.insert(f.end(), alpha.begin(), alpha.end());
  return {f, held};
}

TEST(BlpReader, ReadsLevelZeroWithItsAlpha) {
  for (std::uint32_t bits : {0u, 1u, 4u, 8u}) {
    SCOPED_TRACE(bits);
    const auto [file, held] = palettedBlp(11, 5, bits);
    const auto picture = readPicture(file);
    ASSERT_TRUE(picture.ok()) << englishWords(picture.error());
    EXPECT_EQ(picture->bgra, held.bgra);
    ByteSource source(file);
    const auto description = findReader(file)->describe(source);
    ASSERT_TRUE(description.ok());
    EXPECT_EQ(description->hasAlpha, bits > 0);
  }
  const auto [wideFile, wide] = palettedBlp(2048, 6, 8);
  const auto reduced = readPicture(wideFile, {64});
  ASSERT_TRUE(reduced.ok());
  EXPECT_EQ(reduced->bgra, blp::reduceArea(wide, 64, 1).bgra);
}

// Our encoder's files (JPEG content, no alpha bits, a mip chain) read as the
// picture; a file without alpha bits is opaque whatever its alpha bytes hold.
TEST(BlpReader, ReadsOurEncodersFilesOpaque) {
  bitmap::Pixels smooth{40, 24, Bytes(bitmap::bgraBytes(40, 24))};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      auto* p = &smooth.bgra[bitmap::bgraBytes(40, y) + 4 * std::size_t(x)];
      p[0] = 90, p[1] = std::uint8_t(200 - y * 5), p[2] = std::uint8_t(40 + x * 3), p[3] = 0;
    }
  const auto file = blp::encodeBlp(smooth, 95);
  ASSERT_TRUE(file.ok());
  const auto picture = readPicture(*file);
  ASSERT_TRUE(picture.ok()) << englishWords(picture.error());
  ASSERT_EQ(picture->bgra.size(), smooth.bgra.size());
  int worst = 0;
  for (std::size_t i = 0; i < smooth.bgra.size(); ++i) {
    if (i % 4 == 3) {
      EXPECT_EQ(picture->bgra[i], 255);
    } else {
      worst = std::max(worst, std::abs(picture->bgra[i] - smooth.bgra[i]));
    }
  }
  EXPECT_LE(worst, 6);
}

TEST(BlpReader, RefusesWhatItCannotRead) {
  const Bytes paletted = palettedBlp(11, 5, 8).first;
  Bytes blp2 = blpHeader(1, 0, 4, 4, 0, 0);
  blp2.resize(2048, 0);
  blp2[3] = '2';
  Bytes blp0 = blp2;
  blp0[3] = '0';
  Bytes large = blpHeader(1, 0, 5000, 1, 1180, 5000);
  large.resize(1180 + 5000, 0);
  Bytes garbled = blp::encodeBlp(pattern(16, 8, 3, true), 90).value();
  const std::size_t shared = littleEndian32(garbled, layout::kJpegHeaderSize);
  std::fill_n(garbled.begin() + std::ptrdiff_t(layout::kJpegHeader + shared), 40, 'x');
  const std::pair<Bytes, PictureError> cases[] = {
      {blp2, PictureError::BadHeader},  // BLP2 of encoding 0: none such
      {blp0, PictureError::BlpVersion},
      {large, PictureError::BlpSides},
      {Bytes(paletted.begin(), paletted.end() - 7), PictureError::Truncated},
      {Bytes(paletted.begin(), paletted.begin() + 100), PictureError::Truncated},
      {garbled, PictureError::Corrupt},
  };
  for (const auto& [file, error] : cases) {
    const auto picture = readPicture(file);
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error(), error) << englishWords(picture.error());
  }
}

}  // namespace
}  // namespace kelvaro::picture
