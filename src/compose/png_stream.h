// PNG pictures read from their file as a stream: the size from the header,
// whether the file holds every chunk up to the end chunk, and the decoding of
// a large picture into a reduced one through libpng's row interface, which
// holds a row at a time (Qt's reader holds the whole picture).
//
// Reads every colour type and bit depth, palettes and transparency chunks,
// interlaced pictures pass by pass; 16-bit samples are rounded to 8 bits.
// Gamma and colour-space chunks are ignored, as Qt's reader ignores them.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <optional>

#include "common/result.h"
#include "system/problems.h"

namespace kelvaro::compose {

// The size in the header chunk, or BadHeader.
Result<QSize, runtime::ImportError> readPngSize(QIODevice& device);

// TruncatedData when the file ends inside a chunk or before the end chunk
// (a missing checksum after the end chunk, which some writers leave out and
// Qt's reader forgives, is let pass). Checks the chunk frames, not the data.
std::optional<runtime::ImportError> checkPngComplete(QIODevice& device);

// Decodes a complete file into a Format_RGB32 picture of `kept` (each side 1
// to the picture's) by area averaging.
Result<QImage, runtime::ImportError> decodePngReduced(QIODevice& device, QSize kept);

}  // namespace kelvaro::compose
