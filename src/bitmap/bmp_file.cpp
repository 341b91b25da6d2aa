/*
 * Builds and parses plain 24-bit BMP files. bmp24FromRows sizes a zeroed buffer for 4-byte-padded
 * rows, writes the 54-byte header, then has a callback fill each row's pixel bytes in top-down
 * order while storing them bottom-up; bmp24FromBgr wraps it around a packed top-down buffer. On
 * the reading side headerFields decodes every field without checks, and readBmpHeader first makes
 * sure the buffer is long enough and the header is not the old kind before calling it.
 */
#include "bitmap/bmp_file.h"

#include <algorithm>

namespace kelvaro::bitmap {
namespace {

constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 24;

// The file size field must hold the largest file the writer makes.
static_assert(kHeaderSize + (kBytesPerPixel * kMaxSide + 3) * kMaxSide < (std::size_t{1} << 31));

std::size_t paddedRowLength(std::size_t width) {
  // Rounds 3 * width up to a multiple of 4: width 5 gives 15, padded to 16; width 4 gives exactly
  // 12.
  return (kBytesPerPixel * width + 3) & ~std::size_t{3};
}

std::uint16_t readHeaderShort(std::span<const std::uint8_t> file, std::size_t position) {
  // Same 1-based convention as readHeaderInt: position 29 reads 0-based bytes 28 and 29, low byte
  // first.
  return static_cast<std::uint16_t>(file[position - 1] | file[position] << 8);
}

void writeHeaderShort(BitmapBytes& file, std::size_t position, std::uint16_t value) {
  file[position - 1] = static_cast<std::uint8_t>(value);
  file[position] = static_cast<std::uint8_t>(value >> 8);
}

// Fields not written stay zero: no compression, no palette.
void writeHeader(BitmapBytes& file, int width, int height, std::size_t imageSize,
                 std::int32_t pixelsPerMetre) {
  file[0] = 'B';
  file[1] = 'M';
  // The file-size field is taken from file.size(), so the buffer must already have its final
  // length.
  writeHeaderInt(file, kFileSizePos, static_cast<std::int32_t>(file.size()));
  writeHeaderInt(file, kPixelOffsetPos, static_cast<std::int32_t>(kHeaderSize));
  writeHeaderInt(file, kInfoSizePos, static_cast<std::int32_t>(kInfoHeaderSize));
  writeHeaderInt(file, kWidthPos, width);
  writeHeaderInt(file, kHeightPos, height);
  writeHeaderShort(file, kPlanesPos, kPlanes);
  writeHeaderShort(file, kBitCountPos, kBitsPerPixel);
  writeHeaderInt(file, kImageSizePos, static_cast<std::int32_t>(imageSize));
  writeHeaderInt(file, kHorizontalResolutionPos, pixelsPerMetre);
  writeHeaderInt(file, kVerticalResolutionPos, pixelsPerMetre);
}

bool sideInRange(int side) {
  // Zero is accepted, giving a 54-byte file with no pixel bytes.
  return side >= 0 && side <= kMaxSide;
}

}  // namespace

const char* toString(BmpFileError error) {
  switch (error) {
    case BmpFileError::SideOutOfRange:
      return "width or height negative or over the largest side";
    case BmpFileError::PixelCountMismatch:
      return "pixel buffer does not hold width*height pixels";
    case BmpFileError::NoSignature:
      return "not a BMP file";
    case BmpFileError::EndsInFileHeader:
      return "truncated file header";
    case BmpFileError::FileSizePastEnd:
      return "file shorter than its header says";
    case BmpFileError::OldInfoHeader:
      return "OS/2 core header";
    case BmpFileError::EndsInInfoHeader:
      return "truncated info header";
  }
  return "unknown BMP file error";
}

Result<BitmapBytes, BmpFileError> bmp24FromRows(int width, int height, const RowSource& rows,
                                                std::int32_t pixelsPerMetre) {
  if (!sideInRange(width) || !sideInRange(height)) return fail(BmpFileError::SideOutOfRange);
  const auto columns = static_cast<std::size_t>(width);
  const auto lines = static_cast<std::size_t>(height);
  const std::size_t rowLength = paddedRowLength(columns);
  const std::size_t imageSize = rowLength * lines;
  // Padding bytes past 3 * width stay zero, since only each row's pixel part is handed to the
  // callback.
  BitmapBytes file(kHeaderSize + imageSize, 0);
  writeHeader(file, width, height, imageSize, pixelsPerMetre);
  for (std::size_t y = 0; y < lines; ++y) {
    // The file stores the bottom row first.
    const std::size_t start = kHeaderSize + (lines - 1 - y) * rowLength;
    rows(y, std::span(file).subspan(start, kBytesPerPixel * columns));
  }
  return file;
}

Result<BitmapBytes, BmpFileError> bmp24FromBgr(int width, int height,
                                               std::span<const std::uint8_t> bgr,
                                               std::int32_t pixelsPerMetre) {
  if (!sideInRange(width) || !sideInRange(height)) return fail(BmpFileError::SideOutOfRange);
  const std::size_t rowBytes = kBytesPerPixel * static_cast<std::size_t>(width);
  // The input must be packed without padding: width 5 and height 2 need exactly 30 bytes.
  if (bgr.size() != rowBytes * static_cast<std::size_t>(height)) {
    return fail(BmpFileError::PixelCountMismatch);
  }
  return bmp24FromRows(
      width, height,
      [&](std::size_t y, std::span<std::uint8_t> row) {
        // Source row y starts at y * rowBytes, so the BGR input is read with its top row first.
        std::ranges::copy(bgr.subspan(y * rowBytes, rowBytes), row.begin());
      },
      pixelsPerMetre);
}

BmpHeader headerFields(std::span<const std::uint8_t> file) {
  // Unsigned fields are read as signed and cast back, which keeps their bit pattern.
  auto unsignedAt = [&](std::size_t position) {
    return static_cast<std::uint32_t>(readHeaderInt(file, position));
  };
  BmpHeader header;
  header.fileSize = unsignedAt(kFileSizePos);
  header.pixelOffset = unsignedAt(kPixelOffsetPos);
  header.infoSize = unsignedAt(kInfoSizePos);
  header.width = readHeaderInt(file, kWidthPos);
  header.height = readHeaderInt(file, kHeightPos);
  header.planes = readHeaderShort(file, kPlanesPos);
  header.bitCount = readHeaderShort(file, kBitCountPos);
  header.compression = unsignedAt(kCompressionPos);
  header.imageSize = readHeaderInt(file, kImageSizePos);
  header.horizontalResolution = readHeaderInt(file, kHorizontalResolutionPos);
  header.verticalResolution = readHeaderInt(file, kVerticalResolutionPos);
  return header;
}

Result<BmpHeader, BmpFileError> readBmpHeader(std::span<const std::uint8_t> file) {
  // The signature is tested before any longer length, so a short buffer that is not a BMP reports
  // NoSignature rather than truncation.
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return fail(BmpFileError::NoSignature);
  // 18 bytes cover the file header and the info-size field at positions 15 to 18.
  if (file.size() < kFileHeaderSize + 4) return fail(BmpFileError::EndsInFileHeader);
  const auto declaredSize = static_cast<std::uint32_t>(readHeaderInt(file, kFileSizePos));
  // A declared size below the real length is accepted; only a header that claims more bytes than
  // the buffer holds fails.
  if (declaredSize > file.size()) return fail(BmpFileError::FileSizePastEnd);
  const auto infoSize = static_cast<std::uint32_t>(readHeaderInt(file, kInfoSizePos));
  // A 12-byte OS/2 core header is refused here.
  if (infoSize < kInfoHeaderSize) return fail(BmpFileError::OldInfoHeader);
  // Together with the check above, this leaves at least kHeaderSize bytes.
  if (infoSize > file.size() - kFileHeaderSize) return fail(BmpFileError::EndsInInfoHeader);
  return headerFields(file);
}

}  // namespace kelvaro::bitmap
