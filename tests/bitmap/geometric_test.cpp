// Geometric transforms on the 2 by 3 picture "a b / c d / e f" (screen rows
// from the top; storage row 0 is "e f"), plus sizes, padding and involutions.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "bitmap/geometric_rows.h"
#include "bitmap/ops.h"
#include "fixtures.h"

namespace kelvaro::bitmap {
namespace {

using testing::makePicture;
using testing::PictureShape;
using testing::Pixel;
using testing::pixelAt;
using testing::pixelsEqual;
using testing::setPixel;

constexpr Pixel a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9}, d{10, 11, 12}, e{13, 14, 15}, f{16, 17, 18};

// 2 wide, 3 high, L = 8 (2 padding bytes of garbage per row), 5 trailing bytes.
BitmapBytes abcdef() {
  BitmapBytes picture = makePicture({2, 3, 0, 5}, 42);
  setPixel(picture, 0, 2, a);
  setPixel(picture, 1, 2, b);
  setPixel(picture, 0, 1, c);
  setPixel(picture, 1, 1, d);
  setPixel(picture, 0, 0, e);
  setPixel(picture, 1, 0, f);
  return picture;
}

// Pixels of a picture as screen rows from the top.
std::vector<std::vector<Pixel>> screen(const BitmapBytes& picture) {
  const int width = readHeaderInt(picture, 19);
  const int height = readHeaderInt(picture, 23);
  std::vector<std::vector<Pixel>> rows;
  for (int r = height - 1; r >= 0; --r) {
    rows.emplace_back();
    for (int x = 0; x < width; ++x) rows.back().push_back(pixelAt(picture, x, r));
  }
  return rows;
}

std::vector<std::uint8_t> bytesAt(const BitmapBytes& p, std::size_t from, std::size_t count) {
  return {p.begin() + static_cast<std::ptrdiff_t>(from),
          p.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(Mirror, SwapsLeftAndRightZeroesPaddingDropsTrailing) {
  const BitmapBytes in = abcdef();
  auto out = mirrorLeftRight(in);
  ASSERT_TRUE(out);
  EXPECT_EQ(screen(*out), (std::vector<std::vector<Pixel>>{{b, a}, {d, c}, {f, e}}));
  ASSERT_EQ(out->size(), 54u + 24u);
  EXPECT_EQ(bytesAt(*out, 0, 54), bytesAt(in, 0, 54));
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(bytesAt(*out, 54 + row * 8 + 6, 2), (std::vector<std::uint8_t>{0, 0}));
  }
}

TEST(Flip, SwapsTopAndBottomPaddingTravels) {
  const BitmapBytes in = abcdef();
  auto out = flipTopBottom(in);
  ASSERT_TRUE(out);
  EXPECT_EQ(screen(*out), (std::vector<std::vector<Pixel>>{{e, f}, {c, d}, {a, b}}));
  ASSERT_EQ(out->size(), 54u + 24u);
  EXPECT_EQ(bytesAt(*out, 0, 54), bytesAt(in, 0, 54));
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(bytesAt(*out, 54 + row * 8 + 6, 2), bytesAt(in, 54 + (2 - row) * 8 + 6, 2));
  }
}

TEST(Rotate, TurnsClockwiseAndRewritesTheHeader) {
  const BitmapBytes in = abcdef();
  auto out = rotateQuarter(in);
  ASSERT_TRUE(out);
  EXPECT_EQ(screen(*out), (std::vector<std::vector<Pixel>>{{e, c, a}, {f, d, b}}));
  ASSERT_EQ(out->size(), 78u);
  EXPECT_EQ(readHeaderInt(*out, 3), 78);
  EXPECT_EQ(readHeaderInt(*out, 19), 3);
  EXPECT_EQ(readHeaderInt(*out, 23), 2);
  EXPECT_EQ(readHeaderInt(*out, 35), 24);
  // Rows of 9 pixel bytes and 3 zero bytes of padding.
  EXPECT_EQ(bytesAt(*out, 54 + 9, 3), (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(bytesAt(*out, 54 + 12 + 9, 3), (std::vector<std::uint8_t>{0, 0, 0}));
  // Every other header byte as the input had it.
  for (std::size_t i = 0; i < 54; ++i) {
    const std::size_t position = i + 1;
    const bool rewritten = (position >= 3 && position < 7) || (position >= 19 && position < 27) ||
                           (position >= 35 && position < 39);
    if (!rewritten) {
      EXPECT_EQ((*out)[i], in[i]) << "position " << position;
    }
  }
}

TEST(Rotate, IconSizeKeepsItsHeaderValues) {
  const BitmapBytes in = makePicture({64, 64}, 3);
  auto out = rotateQuarter(in);
  ASSERT_TRUE(out);
  EXPECT_EQ(bytesAt(*out, 0, 54), bytesAt(in, 0, 54));
  EXPECT_EQ(out->size(), 54u + 12288u);
  EXPECT_EQ(pixelAt(*out, 0, 63), pixelAt(in, 0, 0));    // bottom-left goes top-left
  EXPECT_EQ(pixelAt(*out, 63, 63), pixelAt(in, 0, 63));  // top-left goes top-right
}

TEST(Rotate, OnePixelWideBecomesOneRow) {
  const BitmapBytes in = makePicture({1, 5, 0, 2}, 6);
  auto out = rotateQuarter(in);
  ASSERT_TRUE(out);
  EXPECT_EQ(readHeaderInt(*out, 19), 5);
  EXPECT_EQ(readHeaderInt(*out, 23), 1);
  EXPECT_EQ(readHeaderInt(*out, 35), 16);  // 15 pixel bytes and 1 byte of padding
  ASSERT_EQ(out->size(), 54u + 16u);
  EXPECT_EQ(out->back(), 0);
  // Turned clockwise, the bottom pixel goes to the left end: input row k lands in column k.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(pixelAt(*out, k, 0), pixelAt(in, 0, k));
}

TEST(Mirror, OnePixelWideKeepsPixelsZeroesPadding) {
  const BitmapBytes in = makePicture({1, 4, 0, 3}, 12);
  auto out = mirrorLeftRight(in);
  ASSERT_TRUE(out);
  EXPECT_TRUE(pixelsEqual(*out, in));
  ASSERT_EQ(out->size(), 54u + 16u);
  for (std::size_t row = 0; row < 4; ++row) EXPECT_EQ((*out)[54 + row * 4 + 3], 0);
}

TEST(Geometric, TwoHalfTurnsAndInvolutionsGiveThePixelsBack) {
  const PictureShape shapes[] = {{2, 3, 0, 5}, {1, 7, 0, 1}, {63, 5, 4, 0}, {65, 2, 0, 3}};
  for (const PictureShape& shape : shapes) {
    SCOPED_TRACE(shape.width);
    const BitmapBytes in = makePicture(shape, 77);
    EXPECT_TRUE(pixelsEqual(*mirrorLeftRight(*mirrorLeftRight(in)), in));
    EXPECT_TRUE(pixelsEqual(*flipTopBottom(*flipTopBottom(in)), in));
    auto half = rotateQuarter(*rotateQuarter(in));
    for (int r = 0; r < shape.height; ++r) {
      for (int x = 0; x < shape.width; ++x) {
        ASSERT_EQ(pixelAt(*half, shape.width - 1 - x, shape.height - 1 - r), pixelAt(in, x, r));
      }
    }
    auto full = rotateQuarter(*rotateQuarter(*half));
    EXPECT_TRUE(pixelsEqual(*full, in));
  }
}

// The vector kernel in use against the scalar one, for row widths around its
// 16-pixel blocks; the bytes around the row must stay untouched.
TEST(Mirror, KernelsAgreeOnEveryWidthUpTo100) {
  std::mt19937 random(5);
  for (std::size_t width = 1; width <= 100; ++width) {
    std::vector<std::uint8_t> in(3 * width);
    for (auto& byte : in) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> scalar(3 * width + 8, 0xEE), picked(3 * width + 8, 0xEE);
    detail::mirrorRowScalar(in.data(), scalar.data() + 4, width);
    detail::pickMirrorRow()(in.data(), picked.data() + 4, width);
    ASSERT_EQ(picked, scalar) << "width " << width;
    EXPECT_EQ(scalar[3], 0xEE);
    EXPECT_EQ(scalar[3 * width + 4], 0xEE);
  }
}

// Every rotate kernel this processor runs against its rule on one block of
// random bytes: output row j, pixel i is input row i, pixel side - 1 - j. The
// bytes it may read around the block are random too; outside the 3 * side + 4
// bytes of each output row it may write, nothing changes.
TEST(Rotate, BlockKernelsFollowTheirRule) {
  std::vector<detail::RotateBlock> kernels = {detail::kRotateScalar, detail::pickRotateBlock()};
#if KELVARO_HAS_SSSE3_PATH
  if (__builtin_cpu_supports("ssse3")) kernels.push_back(detail::kRotateSsse3);
  if (__builtin_cpu_supports("avx2")) kernels.push_back(detail::kRotateAvx2);
#endif
  std::mt19937 random(9);
  for (const detail::RotateBlock& kernel : kernels) {
    const std::size_t side = kernel.side;
    const std::size_t inRowLength = 3 * side + 13, outRowLength = 3 * side + 11;
    std::vector<std::uint8_t> in((side + 1) * inRowLength);
    for (auto& byte : in) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> out(side * outRowLength, 0xEE);
    const std::size_t first = 4;  // block pixel (0, 0) of input and output
    kernel.turn(in.data() + first, inRowLength, out.data() + first, outRowLength);
    for (std::size_t j = 0; j < side; ++j) {
      SCOPED_TRACE("side " + std::to_string(side) + " output row " + std::to_string(j));
      const std::size_t row = j * outRowLength;
      for (std::size_t i = 0; i < side; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
          ASSERT_EQ(out[row + first + 3 * i + c],
                    in[i * inRowLength + first + 3 * (side - 1 - j) + c]);
        }
      }
      for (std::size_t b = 0; b < first; ++b) EXPECT_EQ(out[row + b], 0xEE);
      for (std::size_t b = first + 3 * side + 4; b < outRowLength; ++b) {
        EXPECT_EQ(out[row + b], 0xEE);
      }
    }
  }
}

// Every band loop this processor runs against the rule on a grid of 3 by 2
// blocks taken from the middle of a random picture: output row n, pixel k is
// input pixel (width - 1 - n, k). Bytes before each band row, after its last
// block plus the 4 bytes a kernel may spill, and rows outside the band stay
// untouched.
TEST(Rotate, BandLoopsFollowTheRuleOverAGridOfBlocks) {
  std::vector<detail::RotateBlock> kernels = {detail::kRotateScalar};
#if KELVARO_HAS_SSSE3_PATH
  if (__builtin_cpu_supports("ssse3")) kernels.push_back(detail::kRotateSsse3);
  if (__builtin_cpu_supports("avx2")) kernels.push_back(detail::kRotateAvx2);
#endif
  std::mt19937 random(13);
  for (const detail::RotateBlock& kernel : kernels) {
    const std::size_t side = kernel.side;
    const std::size_t width = 3 * side + 5, n0 = 2, rows = 3 * side, pixels = 2 * side;
    const std::size_t inRowLength = 3 * width + 7, outRowLength = 3 * pixels + 9;
    const std::size_t first = 4;  // input pixel (0, 0) and each band row's pixel 0
    std::vector<std::uint8_t> in(first + (pixels + 1) * inRowLength);
    for (auto& byte : in) byte = static_cast<std::uint8_t>(random());
    const std::size_t bandRows = rows + 2;  // one untouched row either side
    std::vector<std::uint8_t> out(bandRows * outRowLength, 0xEE);
    std::uint8_t* band = out.data() + outRowLength + first;
    kernel.turnBlocks(in.data() + first, inRowLength, width, band, outRowLength, n0, rows, pixels);
    for (std::size_t r = 0; r < bandRows; ++r) {
      SCOPED_TRACE("side " + std::to_string(side) + " band row " + std::to_string(r));
      const std::uint8_t* row = out.data() + r * outRowLength;
      const bool inBand = r >= 1 && r <= rows;
      for (std::size_t b = 0; b < outRowLength; ++b) {
        const bool pixelByte = inBand && b >= first && b < first + 3 * pixels;
        const bool mayBeSpilled = inBand && b >= first + 3 * pixels && b < first + 3 * pixels + 4;
        if (pixelByte) {
          const std::size_t n = n0 + r - 1, k = (b - first) / 3, c = (b - first) % 3;
          ASSERT_EQ(row[b], in[first + k * inRowLength + 3 * (width - 1 - n) + c]) << "byte " << b;
        } else if (!mayBeSpilled) {
          ASSERT_EQ(row[b], 0xEE) << "byte " << b;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvaro::bitmap
