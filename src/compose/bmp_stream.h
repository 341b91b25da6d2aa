// BMP pictures read from their file as a stream: the layout of the pixel data
// from the headers, whether the file holds all of it, and the decoding of a
// large picture into a reduced one without holding it whole.
//
// Reads the variants Qt's reader takes: the 12-byte core header and the 40,
// 64, 108 and 124-byte info headers; 1, 4, 8, 16, 24 and 32 bits a pixel,
// bit fields, RLE8 and RLE4; bottom-up and top-down rows. Uncompressed rows
// are decoded by Qt's reader itself, a band of rows at a time (each band
// handed to it as a small BMP file of its own), so every variant keeps Qt's
// colours exactly; run-length data is expanded here.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>

#include "common/result.h"
#include "system/problems.h"

namespace kelvaro::compose {

struct BmpLayout {
  QSize size;
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  bool coreHeader = false;        // the 12-byte header: 16-bit sides, 3-byte colours
  int colours = 0;                // colour table entries (1, 4 and 8 bits)
  qint64 tableEnd = 0;            // where the headers, bit masks and colour table end
  qint64 pixelStart = 0;          // where the rows start, as Qt's reader seeks
  qint64 rowBytes = 0;            // one stored row, uncompressed
  qint64 fileSize = 0;

  bool runLength() const { return compression == 1 || compression == 2; }
};

// The layout from the headers, or BadHeader for a file Qt's reader would refuse.
Result<BmpLayout, runtime::ImportError> readBmpLayout(QIODevice& device);

// TruncatedData when the file ends before the pixel data does: before the
// last uncompressed row, or before the run-length data's end-of-bitmap code.
std::optional<runtime::ImportError> checkBmpComplete(QIODevice& device, const BmpLayout& layout);

// Decodes a complete file into a Format_RGB32 picture of `kept` (each side 1
// to the picture's), by area averaging, holding a band of rows at a time.
Result<QImage, runtime::ImportError> decodeBmpReduced(QIODevice& device, const BmpLayout& layout,
                                                      QSize kept);

}  // namespace kelvaro::compose
