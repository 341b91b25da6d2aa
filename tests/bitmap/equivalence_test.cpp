// Every fast operation against its slow reference twin on random pictures of
// awkward widths, with garbage padding (some rows longer than needed) and
// garbage after the pixel data.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bitmap/geometric_rows.h"
#include "bitmap/ops.h"
#include "fixtures.h"
#include "reference.h"

namespace kelvaro::bitmap {
namespace {

using testing::makePicture;
using testing::PictureShape;

struct Twin {
  const char* name;
  std::function<OpResult(const BitmapBytes&)> fast;
  std::function<BitmapBytes(const BitmapBytes&)> slow;
};

const Twin kTwins[] = {
    {"gray", toGray, reference::toGray},
    {"brighter", [](const BitmapBytes& p) { return adjustBrightness(p, 1); },
     [](const BitmapBytes& p) { return reference::adjustBrightness(p, 1); }},
    {"darker", [](const BitmapBytes& p) { return adjustBrightness(p, 2); },
     [](const BitmapBytes& p) { return reference::adjustBrightness(p, 2); }},
    {"invert", invertColours, reference::invertColours},
    {"mirror", mirrorLeftRight, reference::mirrorLeftRight},
    {"flip", flipTopBottom, reference::flipTopBottom},
    {"rotate", rotateQuarter, reference::rotateQuarter},
    {"blur", blur3x3, reference::blur3x3},
    {"sharpen", sharpen, reference::sharpen},
};

// Widths and heights around the vector kernels' blocks (16 and 32 pixels for
// gray, 4 and 8 for rotate, which also keeps 2 pixels after its blocks and
// moves its last block back to overlap when they do not fit). Rotate turns 32
// output rows (input columns) per band: widths 40, 41, 47 and 72 leave a last
// band of 8, 9, 15 and 8 rows.
std::vector<PictureShape> awkwardShapes() {
  std::vector<PictureShape> shapes;
  std::size_t trailing = 0;
  for (int width : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 41, 47, 63, 64, 65, 72}) {
    for (int height : {1, 2, 3, 5, 9, 10, 11, 12, 17, 18, 33, 64}) {
      for (int extra : {0, 4}) {
        shapes.push_back({width, height, extra, trailing});
        trailing = (trailing + 3) % 8;
      }
    }
  }
  return shapes;
}

TEST(Equivalence, RowOperationsMatchTheirReference) {
  std::uint32_t seed = 100;
  for (const PictureShape& shape : awkwardShapes()) {
    const BitmapBytes picture = makePicture(shape, ++seed);
    for (const Twin& twin : kTwins) {
      SCOPED_TRACE(std::string(twin.name) + " " + std::to_string(shape.width) + "x" +
                   std::to_string(shape.height) + " extra " + std::to_string(shape.extraRowBytes) +
                   " trailing " + std::to_string(shape.trailing));
      auto fast = twin.fast(picture);
      ASSERT_TRUE(fast);
      ASSERT_EQ(*fast, twin.slow(picture));
    }
  }
}

// rotateQuarter picks one kernel per processor; every kernel this processor
// runs goes through the same band loop and edge handling against the reference.
TEST(Equivalence, EveryRotateKernelMatchesTheReference) {
  std::vector<detail::RotateBlock> kernels = {detail::kRotateScalar};
#if KELVARO_HAS_SSSE3_PATH
  if (__builtin_cpu_supports("ssse3")) kernels.push_back(detail::kRotateSsse3);
  if (__builtin_cpu_supports("avx2")) kernels.push_back(detail::kRotateAvx2);
#endif
  std::uint32_t seed = 900;
  for (const PictureShape& shape : awkwardShapes()) {
    const BitmapBytes picture = makePicture(shape, ++seed);
    const BitmapBytes expected = reference::rotateQuarter(picture);
    for (const detail::RotateBlock& kernel : kernels) {
      SCOPED_TRACE("side " + std::to_string(kernel.side) + " " + std::to_string(shape.width) + "x" +
                   std::to_string(shape.height) + " extra " + std::to_string(shape.extraRowBytes));
      auto turned = detail::rotateQuarterWith(picture, kernel);
      ASSERT_TRUE(turned);
      ASSERT_EQ(*turned, expected);
    }
  }
}

TEST(Equivalence, CompositingMatchesItsReference) {
  std::uint32_t seed = 500;
  for (const PictureShape& shape : awkwardShapes()) {
    const BitmapBytes base = makePicture(shape, ++seed);
    PictureShape longer = shape;
    longer.trailing += 5;
    const BitmapBytes overlay = makePicture(longer, ++seed);
    const BitmapBytes mask = makePicture(shape, ++seed);
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    ASSERT_EQ(*blendThroughMask(base, overlay, mask),
              reference::blendThroughMask(base, overlay, mask));
    ASSERT_EQ(*multiplyByMask(base, overlay), reference::multiplyByMask(base, overlay));
  }
}

}  // namespace
}  // namespace kelvaro::bitmap
