// BLP textures as pictures to import: level 0 of a BLP1 file, through our own
// decoder (blp/decoder.h), with its alpha.
//
// Reads what the decoder reads: JPEG content with 0 or 8 alpha bits, paletted
// content with 0, 1, 4 or 8. Refuses BLP0 and BLP2 files and sides over
// blp::kMaxDimension (UnsupportedBlp). Only the bytes up to the end of level
// 0 are read, never the smaller levels.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <span>

#include "common/result.h"
#include "system/problems.h"

namespace kelvaro::compose {

// Rule: a BLP file of any version starts with "BLP" and its version digit.
bool startsAsBlp(std::span<const std::uint8_t> start);

// The size in the header of the file `device` holds; refuses what readBlp
// would refuse from the header alone.
Result<QSize, runtime::ImportError> readBlpSize(QIODevice& device);

// Level 0 as Format_ARGB32 (straight alpha), or Format_RGB32 when the file
// has no alpha bits: the game shows such a file opaque whatever its alpha
// component holds.
Result<QImage, runtime::ImportError> readBlp(QIODevice& device);

}  // namespace kelvaro::compose
