// Plain BGRA pictures shared by the BMP reader, the mip reducer, the encoder and the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvaro::blp {

// The one cap on picture sides; it also bounds every allocation made from header fields.
inline constexpr int kMaxDimension = 4096;

// Top-down rows of blue, green, red, alpha bytes, no padding.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;
};

// Rule: a picture side is usable when it lies in 1..kMaxDimension.
inline bool validDimensions(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= kMaxDimension && height <= kMaxDimension;
}

// Byte count of a BGRA picture; only called on dimensions that passed validDimensions,
// so the product stays below 2^26.
inline std::size_t bgraBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// Rule: a picture is sound when its sides are valid and its buffer holds exactly its pixels.
inline bool isSound(const Pixels& p) {
  return validDimensions(p.width, p.height) && p.bgra.size() == bgraBytes(p.width, p.height);
}

}  // namespace kelvaro::blp
