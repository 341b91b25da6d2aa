/*
 * Encodes a top-to-bottom RGB buffer as a complete 24-bit BMP file. encodeBmp24 validates the
 * sizes, then allocates the whole output zeroed. It fills both headers through the little-endian
 * writers and copies rows bottom-up in B,G,R order. bmpRowStride gives the padded row length that
 * the header and the copy both use.
 */
#include "bmp24.h"

#include <cstddef>

namespace kelvaro::templateart {

namespace {

void putLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putLe16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The 14-byte file header followed by the 40-byte BITMAPINFOHEADER.
void writeHeaders(std::vector<std::uint8_t>& out, int width, int height, std::size_t imageSize) {
  out[0] = 'B';
  out[1] = 'M';
  // The file size is read from out.size(), so the buffer must already be sized for header and
  // pixels.
  putLe32(out, 2, static_cast<std::uint32_t>(out.size()));
  // Pixels start right after the 54 header bytes. Next come the info header's own size of 40, one
  // plane, 24 bits per pixel and compression 0.
  putLe32(out, 10, kBmpHeaderSize);
  putLe32(out, 14, 40);
  putLe32(out, 18, static_cast<std::uint32_t>(width));
  putLe32(out, 22, static_cast<std::uint32_t>(height));
  putLe16(out, 26, 1);
  putLe16(out, 28, 24);
  putLe32(out, 30, 0);
  putLe32(out, 34, static_cast<std::uint32_t>(imageSize));
  putLe32(out, 38, 2835);  // 72 dpi, the usual value; readers ignore it
  putLe32(out, 42, 2835);
}

}  // namespace

const char* toString(BmpError error) {
  switch (error) {
    case BmpError::BadDimensions:
      return "width and height must be positive";
    case BmpError::TooLarge:
      return "picture is larger than the BMP writer accepts";
    case BmpError::SizeMismatch:
      return "pixel buffer does not hold width*height RGB pixels";
  }
  // Reached only for a value outside the enum's named members.
  return "unknown BMP error";
}

std::size_t bmpRowStride(int width) {
  // Rounds up to a multiple of 4: width 5 gives 15 bytes, stored as 16; width 64 gives 192,
  // unchanged.
  return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

Result<std::vector<std::uint8_t>, BmpError> encodeBmp24(int width, int height,
                                                        std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0) return fail(BmpError::BadDimensions);
  // Checked before any size multiplication, so the products below stay small.
  if (width > kMaxBmpSide || height > kMaxBmpSide) return fail(BmpError::TooLarge);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  if (rgb.size() != rowBytes * static_cast<std::size_t>(height))
    return fail(BmpError::SizeMismatch);

  const std::size_t stride = bmpRowStride(width);
  const std::size_t imageSize = stride * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> out(kBmpHeaderSize + imageSize, 0);
  writeHeaders(out, width, height, imageSize);
  // BMP stores the bottom row first and each pixel as B,G,R.
  for (int y = 0; y < height; ++y) {
    const std::size_t src = static_cast<std::size_t>(y) * rowBytes;
    // Source row y lands at stored row height-1-y. The padding bytes past rowBytes keep the zeros
    // set at allocation.
    const std::size_t dst = kBmpHeaderSize + static_cast<std::size_t>(height - 1 - y) * stride;
    for (std::size_t i = 0; i < rowBytes; i += 3) {
      out[dst + i] = rgb[src + i + 2];
      out[dst + i + 1] = rgb[src + i + 1];
      out[dst + i + 2] = rgb[src + i];
    }
  }
  return out;
}

}  // namespace kelvaro::templateart
