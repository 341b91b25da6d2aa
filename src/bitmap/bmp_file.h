// BMP pictures where they enter or leave the program as files: the one writer
// of 24-bit BMP files and the one reader of BMP headers. The pixel operations
// (bitmap.h) take their bytes as they come and need neither.
//
// Writes: uncompressed 24 bits a pixel after a BITMAPINFOHEADER, rows bottom-up,
// each padded with zero bytes to a multiple of 4, sides 0..kMaxSide (a side of
// 0 gives the bare header). Reads: the fields of the file header and of the
// info header, after checking that both lie inside the file; whether their
// values suit the caller (bit depth, compression, sides) is the caller's to judge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "bitmap/bitmap.h"
#include "common/result.h"

namespace kelvaro::bitmap {

enum class BmpFileError {
  SideOutOfRange,      // writing: a side negative or over kMaxSide
  PixelCountMismatch,  // writing: the pixel buffer does not hold width * height pixels
  NoSignature,         // reading: the file does not start with "BM"
  EndsInFileHeader,    // reading: too short to hold the info header's size field
  FileSizePastEnd,     // reading: the file size field claims more bytes than there are
  OldInfoHeader,       // reading: an info header under 40 bytes (OS/2 core header)
  EndsInInfoHeader,    // reading: the info header runs past the end of the file
};

// A short English reason, for the caller to wrap in its own words.
const char* toString(BmpFileError error);

// Fills `bgr`, the 3 * width bytes of picture row `y` (0 is the top row), with
// blue, green, red for each pixel. Called once for each row, from the top down.
using RowSource = std::function<void(std::size_t y, std::span<std::uint8_t> bgr)>;

// The complete file of a width by height picture whose rows come from `rows`.
// The resolution fields carry `pixelsPerMetre` (0: unstated).
Result<BitmapBytes, BmpFileError> bmp24FromRows(int width, int height, const RowSource& rows,
                                                std::int32_t pixelsPerMetre = 0);

// The same from `bgr`: width * height pixels, rows top to bottom, no padding.
Result<BitmapBytes, BmpFileError> bmp24FromBgr(int width, int height,
                                               std::span<const std::uint8_t> bgr,
                                               std::int32_t pixelsPerMetre = 0);

// Every field of the 14-byte file header and the 40-byte info header, as stored.
struct BmpHeader {
  std::uint32_t fileSize = 0;
  std::uint32_t pixelOffset = 0;  // where the pixel data starts
  std::uint32_t infoSize = 0;     // 40, or more for the later header versions
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::int32_t imageSize = 0;
  std::int32_t horizontalResolution = 0;
  std::int32_t verticalResolution = 0;
};

// The fields without any judgement. The caller guarantees kHeaderSize bytes.
BmpHeader headerFields(std::span<const std::uint8_t> file);

// The header of a BMP file, or the first reason it cannot be read: checked in
// the order signature, room for the info header's size, file size, info header
// version, room for the info header.
Result<BmpHeader, BmpFileError> readBmpHeader(std::span<const std::uint8_t> file);

}  // namespace kelvaro::bitmap
