// EXIF orientation: where it is stored in a JPEG's APP1 block, and the
// stored picture turned the way it is meant to be shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "bitmap/pixels.h"

namespace kelvaro::picture {

// The orientation tag of IFD0 (a SHORT, 1..8) in the payload of an APP1
// marker ("Exif\0\0" and a TIFF structure in either byte order), if it holds one.
std::optional<int> exifOrientation(std::span<const std::uint8_t> app1);

// Rule: orientations 5 to 8 turn the picture a quarter, swapping its sides.
inline bool turnsQuarter(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

// The stored picture as shown: 2 mirrored left to right, 3 turned half
// round, 4 flipped top to bottom, 5 transposed (mirrored about the
// top-left to bottom-right diagonal), 6 turned a quarter clockwise, 7
// transposed about the other diagonal, 8 turned a quarter anticlockwise;
// 1 and any other value leave it as stored.
bitmap::Pixels orient(bitmap::Pixels stored, int orientation);

}  // namespace kelvaro::picture
