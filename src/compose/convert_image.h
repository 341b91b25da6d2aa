// The image converter of the import buttons: a BMP, JPEG or PNG picture in,
// the bytes of an uncompressed 24-bit BMP in the layout of BitmapBytes out.
//
// Reads: BMP (1, 4, 8, 16, 24 and 32 bits, RLE4/RLE8, top-down), JPEG
// (baseline, progressive, grey, CMYK; the EXIF orientation is applied) and PNG
// (palette, grey, 16 bits, alpha), told apart by their first bytes, never by
// the file name. Every other format is refused. Transparent pixels are
// composited over black. Pictures over kMaxPictureSide pixels on a side are
// refused from their header, before any pixel is decoded.
//
// The conversion runs in memory: no temporary file is ever written.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

#include "common/result.h"
#include "runtime/bmp_codec.h"
#include "runtime/problems.h"

namespace kelvaro::compose {

inline constexpr int kMaxPictureSide = runtime::kMaxPictureSide;

// Why a picture could not be imported; its words are in runtime/error_texts.h.
using runtime::ImportError;

// Reads and converts the file at `sourcePath`. Returns newly allocated bytes
// that the caller owns; on failure nothing is allocated and nothing written.
// The decoders' own warnings and errors are kept off the terminal meanwhile
// (runtime::QuietDecoding): the caller reports the failure.
Result<runtime::Bytes, ImportError> convertImageFile(const QString& sourcePath);
// The same for the bytes of a picture file already in memory. `maxSide` caps
// either side below the import's cap (the fuzz target keeps its runs short).
Result<runtime::Bytes, ImportError> convertImageData(std::span<const std::uint8_t> data,
                                                     int maxSide = kMaxPictureSide);
// The same for a decoded picture (a pasted one).
Result<runtime::Bytes, ImportError> convertImage(const QImage& image);

}  // namespace kelvaro::compose
