// Reads Windows BMP files into top-down BGRA.
// Reads: BITMAPINFOHEADER and later (V2..V5) headers, 24-bit and 32-bit uncompressed (BI_RGB)
// and 32-bit BI_BITFIELDS with the standard B,G,R(,A) masks; bottom-up and top-down rows;
// sides 1..kMaxDimension.
// Does not read: OS/2 core headers, palettes (1/4/8-bit), 16-bit, RLE, JPEG/PNG payloads.
#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"
#include "blp/blp_error.h"
#include "blp/pixels.h"

namespace kelvaro::blp {

// Alpha is 255 for 24-bit files; 32-bit files keep their fourth byte unless it is zero for
// every pixel (the common "reserved" byte), in which case the picture is opaque.
// Never reads outside `file`; every malformed input yields an error.
Result<Pixels, BlpError> readBmp(std::span<const std::uint8_t> file);

}  // namespace kelvaro::blp
