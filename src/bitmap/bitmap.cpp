/*
 * Reads and writes the header's 32-bit fields by 1-based position and validates a picture before
 * row-by-row work. checkRows runs its checks in a fixed order and reports the first that fails, so
 * the length check guards the header reads and each later check relies on the ones before it. Its
 * RowGeometry is what the operations index pixels by.
 */
#include "bitmap/bitmap.h"

#include <cassert>

#include "bitmap/bmp_file.h"
#include "common/little_endian.h"

namespace kelvaro::bitmap {

const char* toString(BitmapError error) {
  switch (error) {
    case BitmapError::TooShortForHeader:
      return "shorter than the 54-byte header";
    case BitmapError::NotUncompressed24Bit:
      return "not an uncompressed 24-bit picture";
    case BitmapError::NotPlainLayout:
      return "not the plain 54-byte header layout";
    case BitmapError::BadDimensions:
      return "width or height not positive";
    case BitmapError::DimensionsTooLarge:
      return "width or height over kMaxSide pixels";
    case BitmapError::BadImageSize:
      return "image size not a positive multiple of the height";
    case BitmapError::RowsTooShortForWidth:
      return "rows too short for the width";
    case BitmapError::TooShortForRows:
      return "truncated pixel data";
    case BitmapError::NoPixelBytes:
      return "picture has no pixel bytes";
    case BitmapError::PartnerShorterThanFirst:
      return "overlay or mask shorter than the first picture";
  }
  // Reached only for a value outside the enumerators, since each one has a case above.
  return "unknown bitmap error";
}

std::int32_t readHeaderInt(std::span<const std::uint8_t> picture, std::size_t position) {
  assert(position >= 1 && position + 3 <= picture.size());
  // Positions are 1-based as in the header tables, so kWidthPos 19 reads 0-based bytes 18 to 21.
  const std::size_t at = position - 1;
  const std::uint32_t bits = littleEndian32(picture, at);
  return static_cast<std::int32_t>(bits);  // two's complement since C++20
}

void writeHeaderInt(BitmapBytes& picture, std::size_t position, std::int32_t value) {
  assert(position >= 1 && position + 3 <= picture.size());
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    // Byte i takes bits 8i to 8i+7, lowest first: the value 54 is written as 36 00 00 00.
    picture[position - 1 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

std::optional<BitmapError> checkLayout(std::span<const std::uint8_t> picture) {
  const BmpHeader header = headerFields(picture);
  if (header.bitCount != 24 || header.compression != 0) return BitmapError::NotUncompressed24Bit;
  if (header.infoSize != kInfoHeaderSize || header.pixelOffset != kHeaderSize) {
    return BitmapError::NotPlainLayout;
  }
  return std::nullopt;
}

kelvaro::Result<RowGeometry, BitmapError> checkRows(std::span<const std::uint8_t> picture) {
  // The header reads below assume at least kHeaderSize bytes, so this check must come first; an
  // empty buffer fails here as well.
  if (picture.size() < kHeaderSize) return kelvaro::fail(BitmapError::TooShortForHeader);
  if (auto error = checkLayout(picture)) return kelvaro::fail(*error);
  const BmpHeader header = headerFields(picture);
  const std::int32_t width = header.width;
  const std::int32_t height = header.height;
  const std::int32_t imageSize = header.imageSize;
  if (width <= 0 || height <= 0) return kelvaro::fail(BitmapError::BadDimensions);
  if (width > kMaxSide || height > kMaxSide) return kelvaro::fail(BitmapError::DimensionsTooLarge);
  // The height must divide S exactly: S = 120 with H = 4 gives L = 30, while S = 121 is refused.
  if (imageSize <= 0 || imageSize % height != 0) return kelvaro::fail(BitmapError::BadImageSize);

  RowGeometry geometry;
  geometry.width = static_cast<std::size_t>(width);
  geometry.height = static_cast<std::size_t>(height);
  geometry.imageSize = static_cast<std::size_t>(imageSize);
  geometry.rowLength = geometry.imageSize / geometry.height;
  // width <= kMaxSide keeps 3 * width far from overflow; imageSize < 2^31 keeps 54 + S in range.
  if (geometry.rowLength < geometry.pixelBytesPerRow()) {
    return kelvaro::fail(BitmapError::RowsTooShortForWidth);
  }
  // The subtraction cannot wrap because at least 54 bytes were checked; bytes past 54 + S are
  // allowed.
  if (picture.size() - kHeaderSize < geometry.imageSize) {
    return kelvaro::fail(BitmapError::TooShortForRows);
  }
  return geometry;
}

}  // namespace kelvaro::bitmap
