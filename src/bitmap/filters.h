// Neighbourhood filters over the interior pixels (rows 1..H-2, columns 1..W-2),
// each channel on its own, reading only the input. Everything else (header,
// border ring, padding, bytes after the pixel data) is copied unchanged; a
// picture 2 or fewer pixels wide or high comes back as a plain copy. An empty
// input gives an empty result; any other picture that fails checkRows gives its error.
#pragma once

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap {

// Each interior byte becomes the sum of the same channel over the 3 x 3 block
// around it, divided by 9 and rounded down.
OpResult blur3x3(const BitmapBytes& picture);

// Each interior byte a, with n the same channel of the pixel one column left in
// the previous stored row (lower left on screen), becomes a + (a - n) / 2, the
// half truncated toward zero, clamped to 0..255.
OpResult sharpen(const BitmapBytes& picture);

}  // namespace kelvaro::bitmap
