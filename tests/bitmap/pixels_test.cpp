// Decoded pictures: the resampler against a slow two-dimensional twin and
// hand-computed pixels, flattening, and the way to and from BitmapBytes.
#include "bitmap/pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "fixtures.h"

namespace kelvaro::bitmap {
namespace {

Pixels randomPixels(int width, int height, std::uint32_t seed) {
  Pixels picture = filledPixels(width, height, 0, 0, 0, 0);
  std::mt19937 random(seed);
  for (auto& byte : picture.bgra) byte = static_cast<std::uint8_t>(random());
  return picture;
}

// Pixels from rows of grey values (alpha 255), top row first.
Pixels greys(std::vector<std::vector<std::uint8_t>> rows) {
  Pixels picture =
      filledPixels(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0, 0, 0, 255);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      for (std::size_t c = 0; c < 3; ++c) {
        picture.bgra[(y * rows[y].size() + x) * 4 + c] = rows[y][x];
      }
    }
  }
  return picture;
}

std::uint8_t byteAt(const Pixels& picture, int x, int y, int channel) {
  return picture.bgra.at((static_cast<std::size_t>(y) * picture.width + x) * 4 + channel);
}

// The slow twin: the weight of every source index for one output index, found
// by checking each source pixel, and the whole two-dimensional sum at once.
struct AxisWeights {
  std::vector<std::vector<std::int64_t>> weight;  // [output][source]
  std::int64_t denominator;
};

AxisWeights referenceWeights(int source, int target) {
  AxisWeights axis{std::vector(target, std::vector<std::int64_t>(source, 0)), 1};
  for (int i = 0; i < target; ++i) {
    for (int j = 0; j < source; ++j) {
      if (target == source) {
        axis.weight[i][j] = i == j ? 1 : 0;
      } else if (target < source) {
        // Overlap of the output's span and the source pixel's span.
        const std::int64_t lo =
            std::max<std::int64_t>(std::int64_t{i} * source, std::int64_t{j} * target);
        const std::int64_t hi =
            std::min<std::int64_t>(std::int64_t{i + 1} * source, std::int64_t{j + 1} * target);
        axis.weight[i][j] = std::max<std::int64_t>(0, hi - lo);
        axis.denominator = source;
      } else {
        // Tent of width one source pixel around the output centre, clamped to
        // the centres of the edge pixels; positions in 1 / (2 * target) pixels.
        const std::int64_t scale = 2 * std::int64_t{target};
        const std::int64_t centre = std::clamp<std::int64_t>(
            std::int64_t{2 * i + 1} * source - target, 0, std::int64_t{source - 1} * scale);
        axis.weight[i][j] = std::max<std::int64_t>(0, scale - std::llabs(centre - j * scale));
        axis.denominator = scale;
      }
    }
  }
  return axis;
}

Pixels slowResample(const Pixels& source, int width, int height) {
  const AxisWeights columns = referenceWeights(source.width, width);
  const AxisWeights rows = referenceWeights(source.height, height);
  const std::int64_t denominator = columns.denominator * rows.denominator;
  Pixels out = filledPixels(width, height, 0, 0, 0, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) {
        std::int64_t sum = 0;
        for (int sy = 0; sy < source.height; ++sy) {
          for (int sx = 0; sx < source.width; ++sx) {
            sum += columns.weight[x][sx] * rows.weight[y][sy] * byteAt(source, sx, sy, c);
          }
        }
        out.bgra[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
            static_cast<std::uint8_t>((sum + denominator / 2) / denominator);
      }
    }
  }
  return out;
}

TEST(Resample, EqualsSlowTwinOnAwkwardSizes) {
  const int sides[] = {1, 2, 3, 7, 63, 64, 65};
  const int targets[] = {1, 2, 3, 5, 55, 64, 65, 100};
  std::uint32_t seed = 1;
  for (int width : sides) {
    for (int target : targets) {
      // One axis from the list each way, the other a fixed awkward pair, so
      // that shrinking, keeping and enlarging meet on both axes.
      const Pixels source = randomPixels(width, 3, seed++);
      const Pixels fast = resample(source, target, 4);
      ASSERT_EQ(fast.bgra, slowResample(source, target, 4).bgra)
          << width << "x3 to " << target << "x4";
      const Pixels tall = randomPixels(2, width, seed++);
      ASSERT_EQ(resample(tall, 3, target).bgra, slowResample(tall, 3, target).bgra)
          << "2x" << width << " to 3x" << target;
    }
  }
}

TEST(Resample, KeptSideKeepsPixelsExactly) {
  const Pixels source = randomPixels(7, 5, 42);
  EXPECT_EQ(resample(source, 7, 5).bgra, source.bgra);
  // Only rows mix when the width is kept: columns of one colour stay that colour.
  Pixels columns = randomPixels(6, 1, 7);
  columns = resample(columns, 6, 4);  // enlarge rows of a one-row picture
  const Pixels squeezed = resample(columns, 6, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      for (int c = 0; c < 4; ++c) EXPECT_EQ(byteAt(squeezed, x, y, c), byteAt(columns, x, 0, c));
    }
  }
}

TEST(Resample, HandComputedShrinkAndEnlarge) {
  // 2:1 both ways: each output is the mean of four, halves rounded up.
  const Pixels shrunk = resample(greys({{0, 2, 10, 20}, {4, 6, 30, 41}}), 2, 1);
  EXPECT_EQ(byteAt(shrunk, 0, 0, 0), 3);   // 12 / 4
  EXPECT_EQ(byteAt(shrunk, 1, 0, 1), 25);  // 101 / 4 = 25.25
  // 3 to 2: the middle pixel counts half in each output.
  const Pixels thirds = resample(greys({{90, 30, 60}}), 2, 1);
  EXPECT_EQ(byteAt(thirds, 0, 0, 2), 70);  // (2 * 90 + 30) / 3
  EXPECT_EQ(byteAt(thirds, 1, 0, 2), 50);  // (30 + 2 * 60) / 3
  // 2 to 4: edge pixels repeat, inner ones blend by distance.
  const Pixels wide = resample(greys({{0, 200}}), 4, 1);
  const std::uint8_t expected[] = {0, 50, 150, 200};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(byteAt(wide, x, 0, 0), expected[x]) << x;
}

TEST(Resample, SolidColourStaysSolidAtEverySize) {
  const Pixels solid = filledPixels(64, 64, 17, 128, 254, 99);
  const int sizes[][2] = {{1, 1}, {55, 55}, {64, 1}, {13, 200}, {128, 128}, {65, 63}};
  for (const auto& size : sizes) {
    const Pixels out = resample(solid, size[0], size[1]);
    EXPECT_EQ(out.bgra, filledPixels(size[0], size[1], 17, 128, 254, 99).bgra)
        << size[0] << "x" << size[1];
  }
}

// Shrinking redistributes every source pixel's whole weight, so the mean moves
// by no more than the rounding of each output byte.
TEST(Resample, ShrinkingConservesTheMean) {
  const int cases[][4] = {
      {64, 64, 55, 55}, {100, 70, 64, 64}, {1024, 1024, 64, 64}, {65, 9, 64, 4}};
  for (const auto& c : cases) {
    const Pixels source = randomPixels(c[0], c[1], 5);
    const Pixels out = resample(source, c[2], c[3]);
    for (int channel = 0; channel < 4; ++channel) {
      double inSum = 0, outSum = 0;
      for (std::size_t i = channel; i < source.bgra.size(); i += 4) inSum += source.bgra[i];
      for (std::size_t i = channel; i < out.bgra.size(); i += 4) outSum += out.bgra[i];
      const double inMean = inSum / (c[0] * c[1]);
      const double outMean = outSum / (c[2] * c[3]);
      EXPECT_LE(std::abs(inMean - outMean), 0.5) << c[0] << "x" << c[1] << " channel " << channel;
    }
  }
}

TEST(Resample, AlphaIsResampledNotFlattened) {
  Pixels source = filledPixels(2, 2, 200, 200, 200, 0);
  source.bgra[3] = 255;
  source.bgra[7] = 100;  // alphas 255, 100, 0, 0
  const Pixels out = resample(source, 1, 1);
  EXPECT_EQ(byteAt(out, 0, 0, 3), 89);  // 355 / 4 = 88.75
  EXPECT_EQ(byteAt(out, 0, 0, 0), 200);
}

TEST(Resample, RefusesWhatItCannotResample) {
  Pixels broken = filledPixels(4, 4, 1, 2, 3, 4);
  broken.bgra.pop_back();
  EXPECT_TRUE(resample(broken, 2, 2).empty());
  EXPECT_TRUE(resample(Pixels{}, 2, 2).empty());
  EXPECT_TRUE(resample(filledPixels(4, 4, 1, 2, 3, 4), 0, 2).empty());
  EXPECT_TRUE(resample(filledPixels(4, 4, 1, 2, 3, 4), 2, kMaxSide + 1).empty());
}

TEST(FlattenOverBlack, ScalesByAlphaRoundingDown) {
  Pixels picture = filledPixels(4, 1, 0, 0, 0, 0);
  const std::uint8_t cases[][2] = {{200, 128}, {255, 255}, {255, 0}, {1, 254}};  // colour, alpha
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t c = 0; c < 3; ++c) picture.bgra[4 * i + c] = cases[i][0];
    picture.bgra[4 * i + 3] = cases[i][1];
  }
  flattenOverBlack(picture);
  const std::uint8_t expected[] = {100, 255, 0, 0};  // 200 * 128 / 255 = 100.4
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(picture.bgra[4 * i], expected[i]) << i;
    EXPECT_EQ(picture.bgra[4 * i + 2], expected[i]) << i;
    EXPECT_EQ(picture.bgra[4 * i + 3], 255) << i;
  }
}

TEST(BitmapBytesRoundTrip, KeepsPixelsAcrossRowPadding) {
  for (int width : {1, 2, 3, 55, 64}) {
    Pixels picture = randomPixels(width, 3, static_cast<std::uint32_t>(width));
    for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
    const BitmapBytes bytes = toBitmapBytes(picture);
    const auto geometry = checkRows(bytes);
    ASSERT_TRUE(geometry) << width;
    EXPECT_EQ(geometry->rowLength % 4, 0u);
    // Bottom-up: the first stored row is the picture's last.
    EXPECT_EQ(bytes[kHeaderSize], byteAt(picture, 0, 2, 0));
    const auto back = fromBitmapBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, width);
    EXPECT_EQ(back->bgra, picture.bgra) << width;
  }
}

TEST(BitmapBytesRoundTrip, ReadsRowsOfAnyLengthAndIgnoresPadding) {
  const BitmapBytes picture = testing::makePicture({55, 4, 5, 9}, 3);
  const auto pixels = fromBitmapBytes(picture);
  ASSERT_TRUE(pixels);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 55; x += 9) {
      const testing::Pixel stored = testing::pixelAt(picture, x, 3 - y);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(byteAt(*pixels, x, y, c), stored[c]);
      EXPECT_EQ(byteAt(*pixels, x, y, 3), 255);
    }
  }
  const BitmapBytes padded = toBitmapBytes(*pixels);
  EXPECT_TRUE(testing::pixelsEqual(padded, picture));
}

TEST(BitmapBytesRoundTrip, RefusesUnsoundInput) {
  BitmapBytes truncated = testing::makePicture({5, 5}, 1);
  truncated.resize(truncated.size() - 10);
  ASSERT_FALSE(fromBitmapBytes(truncated));
  EXPECT_EQ(fromBitmapBytes(truncated).error(), BitmapError::TooShortForRows);
  EXPECT_FALSE(fromBitmapBytes({}));
  Pixels broken = filledPixels(3, 3, 0, 0, 0, 255);
  broken.bgra.resize(5);
  EXPECT_TRUE(toBitmapBytes(broken).empty());
  EXPECT_EQ(toBitmapBytes(Pixels{}).size(), kHeaderSize);
}

}  // namespace
}  // namespace kelvaro::bitmap
