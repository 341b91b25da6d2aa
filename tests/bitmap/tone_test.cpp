// Tone adjustments: clamps, truncation, and which bytes pass through untouched.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bitmap/ops.h"
#include "bitmap/tone_rows.h"
#include "fixtures.h"
#include "reference.h"

namespace kelvaro::bitmap {
namespace {

using testing::makePicture;
using testing::PictureShape;
using testing::Pixel;
using testing::pixelAt;
using testing::setPixel;

// One pixel in the 2 by 3 fixture (garbage padding and trailing bytes) in, one out.
Pixel afterOp(const std::function<OpResult(const BitmapBytes&)>& op, Pixel in) {
  BitmapBytes picture = makePicture({2, 3, 0, 5}, 11);
  setPixel(picture, 1, 2, in);
  auto result = op(picture);
  // EXPECT_TRUE records a failure but lets the test go on. Returning an empty Pixel then makes the
  // case fail on comparison instead of dereferencing an empty result.
  EXPECT_TRUE(result);
  return result ? pixelAt(*result, 1, 2) : Pixel{};
}

TEST(ToneOps, PerPixelCases) {
  struct Case {
    const char* name;
    std::function<OpResult(const BitmapBytes&)> op;
    Pixel in, out;
  };
  auto brighter = [](const BitmapBytes& p) { return adjustBrightness(p, 1); };
  auto darker = [](const BitmapBytes& p) { return adjustBrightness(p, 2); };
  // Worked sums: 0+0+1 = 1 gives 0; 10+20+31 = 61 gives 20; 764 / 3 = 254.67 gives 254. Brighter
  // turns 246 into 256, clamped to 255, and darker turns 9 into -1, clamped to 0.
  const Case cases[] = {
      {"gray rounds down", toGray, {0, 0, 1}, {0, 0, 0}},
      {"gray 61/3", toGray, {10, 20, 31}, {20, 20, 20}},
      {"gray near white", toGray, {255, 255, 254}, {254, 254, 254}},
      {"gray white", toGray, {255, 255, 255}, {255, 255, 255}},
      {"brighter low", brighter, {0, 9, 10}, {10, 19, 20}},
      {"brighter clamp", brighter, {245, 246, 255}, {255, 255, 255}},
      {"brighter per channel", brighter, {250, 100, 0}, {255, 110, 10}},
      {"darker clamp", darker, {0, 9, 10}, {0, 0, 0}},
      {"darker high", darker, {11, 246, 255}, {1, 236, 245}},
      {"invert", invertColours, {0, 128, 255}, {255, 127, 0}},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels any failure inside this iteration with the case name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(afterOp(c.op, c.in), c.out);
  }
}

// The integer gray formula against the double-precision one for every sum 0..765.
TEST(ToneOps, GrayEqualsDoubleFormulaForEverySum) {
  // One row with one pixel per possible channel sum, 0 through 765.
  BitmapBytes picture = makePicture({766, 1}, 3);
  for (int sum = 0; sum <= 765; ++sum) {
    // Splits sum into three channels that each fit in a byte. Example: 100 gives 33, 33, 34, and
    // 765 gives 255, 255, 255.
    const int blue = sum / 3;
    const int green = (sum - blue) / 2;
    setPixel(picture, sum, 0,
             {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
              static_cast<std::uint8_t>(sum - blue - green)});
  }
  auto gray = toGray(picture);
  ASSERT_TRUE(gray);
  for (int sum = 0; sum <= 765; ++sum) {
    // Compares the operation under test against the reference formula for the same sum.
    const std::uint8_t g = reference::grayOfSum(sum);
    ASSERT_EQ(pixelAt(*gray, sum, 0), (Pixel{g, g, g})) << "sum " << sum;
  }
}

TEST(ToneOps, ModesOtherThanOneAndTwoCopy) {
  const BitmapBytes picture = makePicture({3, 2, 0, 9}, 5);
  // Values on both sides of the valid modes, and far from them, must return the picture byte for
  // byte, padding included.
  for (int mode : {0, 3, -1, 100}) {
    auto result = adjustBrightness(picture, mode);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, picture) << "mode " << mode;
  }
}

TEST(ToneOps, RepeatsAccumulateAndClampsForget) {
  BitmapBytes picture = makePicture({2, 3}, 4);
  setPixel(picture, 0, 0, {100, 250, 3});
  // Channels go 100 to 110 to 120, 250 to 255 to 255, and 3 to 13 to 23.
  auto twice = adjustBrightness(*adjustBrightness(picture, 1), 1);
  EXPECT_EQ(pixelAt(*twice, 0, 0), (Pixel{120, 255, 23}));
  auto upDown = adjustBrightness(*adjustBrightness(picture, 1), 2);
  // Going up then down gives 250 to 255 to 245: the 5 lost at the clamp does not come back.
  EXPECT_EQ(pixelAt(*upDown, 0, 0), (Pixel{100, 245, 3}));
}

TEST(ToneOps, DoubleInvertGivesTheInputBack) {
  const BitmapBytes picture = makePicture({63, 5, 0, 3}, 8);
  // 255 - (255 - v) = v for every byte, and padding is untouched, so the whole vector must match.
  EXPECT_EQ(*invertColours(*invertColours(picture)), picture);
}

TEST(ToneOps, GrayPictureStaysUnchanged) {
  BitmapBytes picture = makePicture({5, 4, 0, 2}, 9);
  for (int r = 0; r < 4; ++r) {
    for (int x = 0; x < 5; ++x) {
      // Equal channels sum to 3v, and a third of that is v again, for values up to 4*50 + 3 = 203.
      const auto v = static_cast<std::uint8_t>(x * 50 + r);
      setPixel(picture, x, r, {v, v, v});
    }
  }
  EXPECT_EQ(*toGray(picture), picture);
}

// Header, padding and trailing bytes come back as they were, for a 1-pixel-wide
// picture (1 padding byte per row) and one with 5 bytes of padding per row.
TEST(ToneOps, OnlyPixelBytesChange) {
  const std::function<OpResult(const BitmapBytes&)> ops[] = {
      toGray, invertColours, [](const BitmapBytes& p) { return adjustBrightness(p, 1); },
      [](const BitmapBytes& p) { return adjustBrightness(p, 2); }};
  for (PictureShape shape : {PictureShape{1, 4, 0, 6}, PictureShape{3, 3, 4, 1}}) {
    const BitmapBytes picture = makePicture(shape, 21);
    // Dereferences without a check, because makePicture is expected to produce rows that checkRows
    // accepts.
    const auto geometry = *checkRows(picture);
    for (const auto& op : ops) {
      auto result = op(picture);
      ASSERT_TRUE(result);
      ASSERT_EQ(result->size(), picture.size());
      for (std::size_t i = 0; i < picture.size(); ++i) {
        // A pixel byte lies after the header, before the end of the pixel data, and within the
        // first 3*width bytes of its row. Example: with width 1 and rowLength 4, row offsets 0 to
        // 2 are pixel bytes and offset 3 is padding.
        const bool pixelByte = i >= kHeaderSize && i < geometry.pixelDataEnd() &&
                               (i - kHeaderSize) % geometry.rowLength < 3 * geometry.width;
        if (!pixelByte) {
          EXPECT_EQ((*result)[i], picture[i]) << "byte " << i;
        }
      }
    }
  }
}

// Every gray kernel this processor runs against the scalar one, for row widths
// around their 16- and 32-pixel blocks; the bytes around the row stay untouched.
TEST(ToneOps, GrayKernelsAgreeOnEveryWidthUpTo100) {
  struct Kernel {
    const char* name;
    detail::GrayRow row;
    // runs is false for a kernel the CPU lacks, and the loop below skips it rather than executing
    // unsupported instructions.
    bool runs;
  };
  const Kernel kernels[] = {
    {"picked", detail::pickGrayRow(), true},
#if KELVARO_HAS_SSSE3_PATH
    {"ssse3", detail::grayRowSsse3, __builtin_cpu_supports("ssse3") != 0},
    {"avx2", detail::grayRowAvx2, __builtin_cpu_supports("avx2") != 0},
#endif
  };
  // A fixed seed makes the random rows the same on every run.
  std::mt19937 random(7);
  for (std::size_t width = 1; width <= 100; ++width) {
    std::vector<std::uint8_t> in(3 * width);
    for (auto& byte : in) byte = static_cast<std::uint8_t>(random());
    // Four 0xEE guard bytes on each side: the kernel writes from offset 4, and checking indexes 3
    // and 3*width + 4 shows nothing was written just outside the row.
    std::vector<std::uint8_t> scalar(3 * width + 8, 0xEE);
    detail::grayRowScalar(in.data(), scalar.data() + 4, width);
    EXPECT_EQ(scalar[3], 0xEE);
    EXPECT_EQ(scalar[3 * width + 4], 0xEE);
    for (const Kernel& kernel : kernels) {
      if (!kernel.runs) continue;
      std::vector<std::uint8_t> out(3 * width + 8, 0xEE);
      kernel.row(in.data(), out.data() + 4, width);
      // Comparing whole buffers checks the guard bytes as well as the gray output.
      ASSERT_EQ(out, scalar) << kernel.name << " width " << width;
    }
  }
}

}  // namespace
}  // namespace kelvaro::bitmap
