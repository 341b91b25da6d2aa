// Tone adjustments: new colour values, no pixel moves. Each returns a full copy
// of the input (header, padding and bytes after the pixel data unchanged) in
// which only the 3 * W pixel bytes of every row are rewritten. An empty input
// gives an empty result; any other picture that fails checkRows gives its error.
#pragma once

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap {

// All three bytes of a pixel become (B + G + R) / 3 rounded down.
OpResult toGray(const BitmapBytes& picture);

// Mode 1: every pixel byte + 10, clamped to 255. Mode 2: - 10, clamped to 0.
// Any other mode: an unchanged copy (still validated).
OpResult adjustBrightness(const BitmapBytes& picture, int mode);

// Every pixel byte v becomes 255 - v.
OpResult invertColours(const BitmapBytes& picture);

}  // namespace kelvaro::bitmap
