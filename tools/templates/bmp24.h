// Writes uncompressed 24-bit BMP files (BITMAPINFOHEADER, bottom-up rows, each row padded to
// a multiple of 4 bytes). Does not read BMP files, and writes no palette, no compression and
// no top-down variant.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace kelvaro::templateart {

// Largest width or height accepted; far above any template, small enough that sizes cannot
// overflow.
inline constexpr int kMaxBmpSide = 8192;
inline constexpr std::uint32_t kBmpHeaderSize = 54;

enum class BmpError { BadDimensions, TooLarge, SizeMismatch };

const char* toString(BmpError error);

// Bytes per stored row: 3 per pixel, padded up to a multiple of 4.
std::size_t bmpRowStride(int width);

// Encodes `rgb` (width*height pixels, rows top to bottom, 3 bytes R,G,B each) as a complete BMP
// file. The caller owns the returned buffer; on failure nothing is allocated.
Result<std::vector<std::uint8_t>, BmpError> encodeBmp24(int width, int height,
                                                        std::span<const std::uint8_t> rgb);

}  // namespace kelvaro::templateart
