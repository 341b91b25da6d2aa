// The image converter of the import buttons: a BMP, JPEG, PNG, BLP or TGA
// picture in, the bytes of an uncompressed 24-bit BMP in the layout of
// BitmapBytes out.
//
// Reads: BMP (1, 4, 8, 16, 24 and 32 bits, RLE4/RLE8, top-down), JPEG
// (baseline, progressive, grey, CMYK; the EXIF orientation is applied), PNG
// (palette, grey, 16 bits, alpha), BLP1 (level 0; compose/blp_picture.h) and
// TGA (compose/tga_picture.h), told apart by their first bytes, never by the
// file name: TGA, which has no signature, by a plausible header once every
// signature failed. Every other format is refused. Transparent pixels are
// composited over black.
//
// Refused before any pixel is decoded, from the headers and the file's
// length: pictures over kMaxPictureSide pixels on a side, BMP files that end
// before their rows (or their run-length data's end code) do, PNG files that
// end before their end chunk, BLP files that end before level 0 does, TGA
// files that end before their colour map or (uncompressed) their pixels, TGA
// pictures that would take more than kMaxTgaDecodedBytes. JPEG data that ends
// early or is corrupt is refused while decoding, where libjpeg finds it, and
// run-length TGA data that ends early where stb_image runs out of it.
//
// A picture meant for a canvas is kept no larger than the canvas needs
// (compose/kept_size.h): a larger one is decoded reduced, by DCT scaling
// (JPEG) or row by row with area averaging (PNG, BMP), so that no picture
// we accept takes more than a fixed amount of memory to import. BLP (at most
// 4096 pixels a side) and TGA (within kMaxTgaDecodedBytes) are decoded whole,
// then reduced. Pictures within that size are decoded by Qt's readers (JPEG
// by libjpeg, to the same pixels) and come out exactly as before.
//
// The conversion reads the file as a stream: no temporary file is written,
// and the file is never held whole in memory (a BLP file is read up to the
// end of its level 0).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

#include "common/result.h"
#include "runtime/bmp_codec.h"
#include "system/problems.h"

namespace kelvaro::compose {

inline constexpr int kMaxPictureSide = runtime::kMaxPictureSide;

// Why a picture could not be imported; its words are in runtime/error_texts.h.
using runtime::ImportError;

// Reads and converts the file at `sourcePath`, kept for `canvas` (at its own
// size without one). Returns newly allocated bytes that the caller owns; on
// failure nothing is allocated and nothing written. The decoders' own
// warnings and errors are kept off the terminal meanwhile
// (runtime::QuietDecoding): the caller reports the failure.
Result<runtime::Bytes, ImportError> convertImageFile(const QString& sourcePath,
                                                     std::optional<QSize> canvas);
// The same for the bytes of a picture file already in memory. `maxSide` caps
// either side below the import's cap (the fuzz target keeps its runs short).
Result<runtime::Bytes, ImportError> convertImageData(std::span<const std::uint8_t> data,
                                                     std::optional<QSize> canvas,
                                                     int maxSide = kMaxPictureSide);
// The same for a decoded picture (a pasted one).
Result<runtime::Bytes, ImportError> convertImage(const QImage& image, std::optional<QSize> canvas);

// The picture in the file at `sourcePath` for a display that shows
// transparency (the thumbnailer): a BLP file's level 0 with its alpha, at its
// own size; any other picture as convertImageFile keeps it for `canvas`.
Result<QImage, ImportError> readPictureKeepingAlpha(const QString& sourcePath,
                                                    std::optional<QSize> canvas);

// Whether the file at `path` starts as a picture the import reads: the same
// signature check as the import's, on the first bytes alone, so that a
// folder of many files is sorted cheaply. A file that passes may still turn
// out damaged when it is converted.
bool isPicture(const QString& path);

// The size of the picture in the file at `sourcePath`, as it will be shown (a
// JPEG's EXIF orientation applied), from its header alone.
Result<QSize, ImportError> readPictureSize(const QString& sourcePath);

// What the header alone tells: the format's name ("BMP", "JPEG", "PNG", "BLP",
// "TGA") and
// the size as readPictureSize gives it.
struct PictureHeader {
  QString format;
  QSize size;
};
Result<PictureHeader, ImportError> readPictureHeader(const QString& sourcePath);

// The picture in the file at its own size with its alpha (Format_ARGB32,
// opaque where the format has none), after the same checks and within the
// same limits as convertImageFile.
Result<QImage, ImportError> decodeImageFile(const QString& sourcePath);

}  // namespace kelvaro::compose
