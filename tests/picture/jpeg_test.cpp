// JPEG: every coding the reader takes against the picture it was made from,
// EXIF orientations by where the stored corners end up, Adobe CMYK, reduced
// decoding, and the variants and damage it refuses, each by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "blp/reduce.h"
#include "fixtures.h"
#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

using testing::Bytes;
using testing::JpegFixture;
using testing::writeJpeg;

// Smooth colour fields, what JPEG keeps closely; RGB samples.
Bytes smoothRgb(int width, int height) {
  Bytes samples;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      samples.insert(samples.end(), {std::uint8_t(40 + x * 150 / width),
                                     std::uint8_t(200 - y * 120 / height), 90});
  return samples;
}

// The largest difference of any colour channel from the RGB (or grey) samples.
int largestDifference(const bitmap::Pixels& p, const Bytes& samples, int components) {
  int worst = 0;
  for (std::size_t i = 0; i < std::size_t(p.width) * std::size_t(p.height); ++i) {
    for (int c = 0; c < 3; ++c) {
      const int sample =
          samples[i * std::size_t(components) + std::size_t(components == 1 ? 0 : c)];
      worst = std::max(worst, std::abs(p.bgra[4 * i + 2 - std::size_t(c)] - sample));
    }
    if (p.bgra[4 * i + 3] != 255) return 256;
  }
  return worst;
}

TEST(JpegReader, DecodesEveryCodingItTakes) {
  const int w = 37, h = 29;
  const Bytes rgb = smoothRgb(w, h);
  Bytes grey;
  for (std::size_t i = 0; i < rgb.size(); i += 3) grey.push_back(rgb[i + 1]);
  struct Case {
    const char* name;
    JpegFixture fixture;
    const Bytes& samples;
  };
  const Case cases[] = {
      {"baseline", {w, h, 3, 0, false, false, rgb}, rgb},
      {"progressive", {w, h, 3, 0, true, false, rgb}, rgb},
      {"arithmetic", {w, h, 3, 0, false, true, rgb}, rgb},
      {"grey", {w, h, 1, 0, false, false, grey}, grey},
  };
  for (const Case& c : cases) {
    const auto picture = readPicture(writeJpeg(c.fixture));
    ASSERT_TRUE(picture.ok()) << c.name << ": " << englishWords(picture.error());
    ASSERT_EQ(picture->width, w);
    ASSERT_EQ(picture->height, h);
    EXPECT_LE(largestDifference(*picture, c.samples, c.fixture.components), 6) << c.name;
  }
}

// Adobe stores CMYK inverted: each colour is its sample times K / 255.
TEST(JpegReader, ReadsAdobeCmyk) {
  Bytes cmyk;
  for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {200, 100, 50, 128});
  const auto picture = readPicture(writeJpeg({16, 16, 4, JCS_CMYK, false, false, cmyk}));
  ASSERT_TRUE(picture.ok());
  const auto pixel = testing::pixelAt(*picture, 5, 5);
  EXPECT_NEAR(pixel[2], 200 * 128 / 255, 2);
  EXPECT_NEAR(pixel[1], 100 * 128 / 255, 2);
  EXPECT_NEAR(pixel[0], 50 * 128 / 255, 2);
}

// Stored corners top-left red, top-right green, bottom-left blue,
// bottom-right white; each orientation shows them where EXIF says.
TEST(JpegReader, AppliesEveryExifOrientation) {
  const int w = 32, h = 16;
  enum Corner { kRed, kGreen, kBlue, kWhite };
  const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  Bytes samples;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto* c = colours[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
      samples.insert(samples.end(), c, c + 3);
    }
  const Bytes stored = writeJpeg({w, h, 3, 0, false, false, samples});
  // Shown top-left, top-right, bottom-left, bottom-right, by orientation 1..8.
  const Corner shown[8][4] = {
      {kRed, kGreen, kBlue, kWhite}, {kGreen, kRed, kWhite, kBlue}, {kWhite, kBlue, kGreen, kRed},
      {kBlue, kWhite, kRed, kGreen}, {kRed, kBlue, kGreen, kWhite}, {kBlue, kRed, kWhite, kGreen},
      {kWhite, kGreen, kBlue, kRed}, {kGreen, kWhite, kRed, kBlue},
  };
  for (int orientation = 1; orientation <= 8; ++orientation) {
    for (bool intel : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << "orientation " << orientation << (intel ? " II" : " MM"));
      const Bytes file = testing::withExifOrientation(stored, orientation, intel);
      const bool turned = orientation >= 5;
      const auto picture = readPicture(file);
      ASSERT_TRUE(picture.ok());
      ASSERT_EQ(picture->width, turned ? h : w);
      ASSERT_EQ(picture->height, turned ? w : h);
      ByteSource source(file);
      const auto description = findReader(file)->describe(source);
      ASSERT_TRUE(description.ok());
      EXPECT_EQ(description->width, picture->width);
      const int right = picture->width - 2, bottom = picture->height - 2;
      const std::pair<int, int> corners[4] = {{1, 1}, {right, 1}, {1, bottom}, {right, bottom}};
      for (int k = 0; k < 4; ++k) {
        const auto pixel = testing::pixelAt(*picture, corners[k].first, corners[k].second);
        const auto* want = colours[shown[orientation - 1][k]];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[std::size_t(2 - c)], want[c], 12) << k;
      }
    }
  }
}

// Reduced by DCT scaling (to 1300 by 1050), then area-averaged: close to
// the whole picture area-averaged.
TEST(JpegReader, LargePicturesComeReduced) {
  const int w = 2600, h = 2100;
  const Bytes file = writeJpeg({w, h, 3, 0, false, false, smoothRgb(w, h)});
  const auto whole = readPicture(file);
  const auto reduced = readPicture(file, {1024});
  ASSERT_TRUE(whole.ok() && reduced.ok());
  const bitmap::Pixels expected = blp::reduceArea(*whole, 1024, 827);
  ASSERT_EQ(reduced->width, 1024);
  ASSERT_EQ(reduced->height, 827);
  int worst = 0;
  for (std::size_t i = 0; i < expected.bgra.size(); ++i)
    worst = std::max(worst, std::abs(expected.bgra[i] - reduced->bgra[i]));
  EXPECT_LE(worst, 3);
}

// The position of the frame header's first field (its length) in `jpeg`.
std::size_t frameHeader(const Bytes& jpeg, std::uint8_t marker) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i + 2;
  return 0;
}

TEST(JpegReader, NamesWhatItRefuses) {
  const Bytes sound = writeJpeg({16, 16, 3, 0, false, false, smoothRgb(16, 16)});
  const std::size_t frame = frameHeader(sound, 0xC0);
  ASSERT_GT(frame, 0u);
  // libjpeg refuses a sample precision it does not read at the frame header,
  // before any data: a rewritten precision byte is a 12-bit file to it.
  Bytes twelveBit = sound;
  twelveBit[frame + 2] = 12;
  Bytes lossless = sound;
  lossless[frame - 1] = 0xC3;
  Bytes huge = writeJpeg({16, 16, 3, 0, true, false, smoothRgb(16, 16)});
  const std::size_t progressive = frameHeader(huge, 0xC2);
  ASSERT_GT(progressive, 0u);
  // 16000 by 16000: the coefficients of a multi-scan picture would not fit.
  huge[progressive + 3] = 0x3E, huge[progressive + 4] = 0x80;
  huge[progressive + 5] = 0x3E, huge[progressive + 6] = 0x80;
  Bytes tooWide = sound;
  tooWide[frame + 5] = 0x40, tooWide[frame + 6] = 0x01;  // 16385 wide
  const std::size_t scan = frameHeader(sound, 0xDA);
  Bytes garbled = sound;
  std::fill(garbled.begin() + std::ptrdiff_t(scan + 20), garbled.end() - 2, 0xFF);
  const std::pair<Bytes, PictureError> cases[] = {
      {twelveBit, PictureError::Jpeg12Bit},
      {lossless, PictureError::JpegProcess},
      {huge, PictureError::NeedsTooMuchMemory},
      {tooWide, PictureError::TooLarge},
      {Bytes(sound.begin(), sound.end() - 200), PictureError::Truncated},
      {garbled, PictureError::Corrupt},
  };
  for (const auto& [file, error] : cases) {
    const auto picture = readPicture(file);
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error(), error) << englishWords(picture.error());
  }
  // The header alone already names a variant.
  ByteSource source(twelveBit);
  EXPECT_EQ(findReader(twelveBit)->describe(source).error(), PictureError::Jpeg12Bit);
  EXPECT_EQ(englishWords(PictureError::Jpeg12Bit), "12-bit JPEG is not supported");
}

}  // namespace
}  // namespace kelvaro::picture
