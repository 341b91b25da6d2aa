// The in-memory picture: the complete bytes of an uncompressed 24-bit BMP file.
//
// Limits: only the fields at 1-based positions 19 (width), 23 (height) and 35
// (image size S) are read; pixel data always starts at position 55, every pixel
// is 3 bytes (blue, green, red), rows are L = S / H bytes long and stored
// bottom-up. Pictures whose header says otherwise (another bit count, any
// compression, another info header, pixel data elsewhere than at 54) are
// refused: the rules would turn them into garbage. So are pictures with a
// negative height (top-down) and sides over kMaxSide pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/result.h"

namespace kelvaro::bitmap {

using BitmapBytes = std::vector<std::uint8_t>;

// The 14-byte file header followed by the 40-byte info header (BITMAPINFOHEADER).
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kHeaderSize = kFileHeaderSize + kInfoHeaderSize;
inline constexpr std::size_t kBytesPerPixel = 3;
// Largest width or height accepted, the same cap the picture import uses.
inline constexpr std::int32_t kMaxSide = 16384;

// 1-based positions of the header fields, 4 bytes each unless marked.
inline constexpr std::size_t kFileSizePos = 3;
inline constexpr std::size_t kPixelOffsetPos = 11;
inline constexpr std::size_t kInfoSizePos = 15;
inline constexpr std::size_t kWidthPos = 19;
inline constexpr std::size_t kHeightPos = 23;
inline constexpr std::size_t kPlanesPos = 27;    // 2 bytes
inline constexpr std::size_t kBitCountPos = 29;  // 2 bytes
inline constexpr std::size_t kCompressionPos = 31;
inline constexpr std::size_t kImageSizePos = 35;
inline constexpr std::size_t kHorizontalResolutionPos = 39;  // pixels per metre
inline constexpr std::size_t kVerticalResolutionPos = 43;

enum class BitmapError {
  TooShortForHeader,        // fewer than 54 bytes (but not empty)
  NotUncompressed24Bit,     // bit count other than 24, or compression other than none
  NotPlainLayout,           // info header other than 40 bytes, or pixel data not at 54
  BadDimensions,            // width or height zero or negative
  DimensionsTooLarge,       // width or height over kMaxSide
  BadImageSize,             // image size not a positive multiple of the height
  RowsTooShortForWidth,     // row length L = S / H below 3 * width
  TooShortForRows,          // buffer ends before the pixel data it claims
  NoPixelBytes,             // compositing: first picture of 54 bytes or fewer
  PartnerShorterThanFirst,  // compositing: overlay or mask shorter than the first picture
};

// A short English reason, for the shell to wrap in its own words.
const char* toString(BitmapError error);

using OpResult = kelvaro::Result<BitmapBytes, BitmapError>;

// The 4 bytes at 1-based positions position..position+3, little-endian, signed.
// The caller guarantees 1 <= position and position + 3 <= picture.size().
std::int32_t readHeaderInt(std::span<const std::uint8_t> picture, std::size_t position);

// Replaces positions position..position+3 by value, little-endian; the length is
// unchanged. The caller guarantees 1 <= position and position + 3 <= picture.size().
void writeHeaderInt(BitmapBytes& picture, std::size_t position, std::int32_t value);

// The row layout of a picture whose header and pixel data have been checked.
// All values are in bytes except width and height (pixels). Byte c of pixel
// (x, r) lies at 0-based index kHeaderSize + r * rowLength + 3 * x + c.
struct RowGeometry {
  std::size_t width = 0;
  std::size_t height = 0;
  std::size_t imageSize = 0;  // S = rowLength * height
  std::size_t rowLength = 0;  // L = S / H, at least 3 * width

  std::size_t pixelBytesPerRow() const { return kBytesPerPixel * width; }
  std::size_t rowStart(std::size_t row) const { return kHeaderSize + row * rowLength; }
  std::size_t pixelDataEnd() const { return kHeaderSize + imageSize; }
};

// The layout every operation's rules are written for: a 40-byte info header,
// 24 bits a pixel, no compression, pixel data right after the header. The
// caller guarantees at least kHeaderSize bytes.
std::optional<BitmapError> checkLayout(std::span<const std::uint8_t> picture);

// Validation for the row-structured operations: the first reason the picture
// cannot be walked row by row, or its geometry. A sound picture has positive
// width and height up to kMaxSide, the layout above, S = L * H with L >= 3 * W,
// and at least
// 54 + S bytes. An empty buffer fails here too; the operations treat it apart.
kelvaro::Result<RowGeometry, BitmapError> checkRows(std::span<const std::uint8_t> picture);

}  // namespace kelvaro::bitmap
