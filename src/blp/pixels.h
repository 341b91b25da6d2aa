// Plain BGRA pictures shared by the BMP reader, the mip reducer, the encoder and the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap/pixels.h"

namespace kelvaro::blp {

// The one cap on picture sides; it also bounds every allocation made from header fields.
inline constexpr int kMaxDimension = 4096;

// Top-down rows of blue, green, red, alpha bytes, no padding.
using bitmap::Pixels;

// Rule: a picture side is usable when it lies in 1..kMaxDimension.
inline bool validDimensions(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= kMaxDimension && height <= kMaxDimension;
}

// Only called on dimensions that passed validDimensions, so the product stays below 2^26.
using bitmap::bgraBytes;

// Rule: a picture is sound when its sides are valid and its buffer holds exactly its pixels.
inline bool isSound(const Pixels& p) {
  return validDimensions(p.width, p.height) && p.bgra.size() == bgraBytes(p.width, p.height);
}

}  // namespace kelvaro::blp
