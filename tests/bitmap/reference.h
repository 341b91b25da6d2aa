// Slow, literal twins of the pixel operations, written straight from their
// rules: 1-based positions, double-precision arithmetic truncated toward zero,
// byte-by-byte output. The fast operations must match them byte for byte.
// They expect well-formed pictures (checkRows passes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap::reference {

BitmapBytes toGray(const BitmapBytes& picture);
BitmapBytes adjustBrightness(const BitmapBytes& picture, int mode);
BitmapBytes invertColours(const BitmapBytes& picture);
BitmapBytes mirrorLeftRight(const BitmapBytes& picture);
BitmapBytes flipTopBottom(const BitmapBytes& picture);
BitmapBytes rotateQuarter(const BitmapBytes& picture);
BitmapBytes blur3x3(const BitmapBytes& picture);
BitmapBytes sharpen(const BitmapBytes& picture);
BitmapBytes blendThroughMask(const BitmapBytes& base, const BitmapBytes& overlay,
                             const BitmapBytes& mask);
BitmapBytes multiplyByMask(const BitmapBytes& picture, const BitmapBytes& mask);

// The per-byte double-precision formulas, for the exhaustive checks.
std::uint8_t grayOfSum(int sum);
std::uint8_t blendByte(int a, int b, int m);
std::uint8_t multiplyByte(int a, int m);
int sharpenByte(int a, int n);

}  // namespace kelvaro::bitmap::reference
