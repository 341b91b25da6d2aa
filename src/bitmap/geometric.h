// Geometric transforms: pixels move as whole 3-byte units, values unchanged.
// Each output is the input's 54 header bytes followed by a fresh pixel area of
// exactly the new image size: bytes after the input's pixel data are dropped.
// An empty input gives an empty result; any other picture that fails checkRows
// gives its error.
#pragma once

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap {

// Output pixel (x, r) = input pixel (W - 1 - x, r); every padding byte is 0.
OpResult mirrorLeftRight(const BitmapBytes& picture);

// Output row r = input row H - 1 - r, whole rows with their padding.
OpResult flipTopBottom(const BitmapBytes& picture);

// A quarter turn clockwise on screen: the output is H wide and W high, output
// pixel (k, n) = input pixel (W - 1 - n, k), rows padded with zeros to a multiple
// of 4 bytes. Header positions 3, 19, 23 and 35 are rewritten (file size 54 + N,
// width H, height W, image size N); every other header byte is kept.
OpResult rotateQuarter(const BitmapBytes& picture);

}  // namespace kelvaro::bitmap
