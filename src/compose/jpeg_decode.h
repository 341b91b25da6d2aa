// JPEG pictures for the import, through libjpeg(-turbo) directly rather than
// Qt's reader, for three things Qt's reader cannot give: it refuses data that
// ends early or is corrupt (libjpeg only warns and pads the picture with
// grey), it decodes a large picture reduced by DCT scaling and hands the rows
// on one by one, and it caps libjpeg's own memory.
//
// Reads: baseline and progressive, grey, RGB, CMYK and YCCK (taken as Adobe's
// inverted CMYK, as Qt does), 8 bits a sample; the EXIF orientation (IFD0) is
// applied. At its own size a picture comes out exactly as Qt's reader gives
// it. Not read: 12-bit samples, lossless JPEG. A progressive (or other
// multi-scan) picture needs all its coefficients in memory at once, whatever
// the reduction: one over kJpegMemoryLimit bytes of them is refused.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>

#include "common/result.h"
#include "system/problems.h"

namespace kelvaro::compose {

// libjpeg's own allocations for one picture, at most.
inline constexpr long kJpegMemoryLimit = 200L << 20;

struct JpegHeader {
  QSize stored;         // as the frame header gives it
  int orientation = 1;  // EXIF orientation 1..8; 1 when there is none
  // The size the picture is shown at: the stored size, turned by the orientation.
  QSize shown() const;
};

// Reads up to the first scan from the device's current position.
Result<JpegHeader, runtime::ImportError> readJpegHeader(QIODevice& device);

// Decodes the JPEG from the device's current position, kept at `kept` (in
// shown orientation; each side 1 to the shown size's): reduced by libjpeg's
// DCT scaling to the smallest size that is still at least `kept`, then by
// area averaging (compose/area_average.h). Returns a Format_RGB32 image.
// Errors: TruncatedData when the data ends early, DecodeFailed for corrupt
// data, NeedsTooMuchMemory past kJpegMemoryLimit.
Result<QImage, runtime::ImportError> decodeJpeg(QIODevice& device, QSize kept);

}  // namespace kelvaro::compose
