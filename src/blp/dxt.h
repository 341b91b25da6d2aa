// DXT (S3TC, BC1-BC3) blocks to BGRA pixels, through libsquish. A picture is
// covered by 4x4 blocks in rows, left to right, top to bottom, the last row
// and column of blocks cut at the picture's edge. DXT1 keeps its 1-bit alpha
// (index 3 of a block whose first colour is not above its second is
// transparent black); DXT3 and DXT5 carry 4-bit and interpolated alpha.
// Does not read BC4-BC7 or the premultiplied DXT2 and DXT4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "blp/blp_error.h"
#include "blp/pixels.h"
#include "common/result.h"

namespace kelvaro::blp {

enum class DxtFormat { Dxt1, Dxt3, Dxt5 };

// Rule: DXT1 stores a block in 8 bytes, DXT3 and DXT5 in 16.
std::size_t dxtBlockBytes(DxtFormat format);

// Rule: a picture takes ceil(width / 4) * ceil(height / 4) blocks. Sides of
// up to 2^20 give no overflow.
std::uint64_t dxtLevelBytes(int width, int height, DxtFormat format);

// Block row `blockRow` of a picture `width` wide: its blocks from `blocks`
// (at least ceil(width / 4) of them) written as up to four top-down BGRA
// rows into `bgra` (`rows` rows of width pixels, rows in 1..4). The caller
// has checked every size.
void decodeDxtBlockRow(std::span<const std::uint8_t> blocks, int width, int rows, DxtFormat format,
                       std::span<std::uint8_t> bgra);

// A whole picture: Truncated when `blocks` holds fewer bytes than
// dxtLevelBytes, BadDimensions for sides outside 1..kMaxDimension. Returns a
// new picture the caller owns.
Result<Pixels, BlpError> decodeDxt(std::span<const std::uint8_t> blocks, int width, int height,
                                   DxtFormat format);

}  // namespace kelvaro::blp
