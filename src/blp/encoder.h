// BLP1 writer for game-ready textures: JPEG content (0), extra 5, the full mip chain down to
// 1x1, each level an area average of the full picture, and a shared JPEG header of at most 624
// bytes. Icons are opaque: alphaBits 0 with the alpha component stored as 255; interface and
// model textures keep their alpha: alphaBits 8 with the alpha coded like the colours.
// Does not write: paletted content, partial mip chains.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"
#include "blp/blp_error.h"
#include "blp/bmp_reader.h"
#include "blp/pixels.h"
#include "blp/reduce.h"

namespace kelvaro::blp {

// Encodes a sound picture (sides 1..kMaxDimension) at `quality`, clamped to 0..100 and passed
// to libjpeg with baseline tables forced. Returns the whole file; the input alpha is ignored.
// Equal inputs give equal bytes.
Result<std::vector<std::uint8_t>, BlpError> encodeBlp(const Pixels& picture, int quality);

// The same with the picture's own alpha kept in the fourth component and alphaBits 8; every
// level's alpha is the area average of the full picture's, like its colours.
Result<std::vector<std::uint8_t>, BlpError> encodeBlpWithAlpha(const Pixels& picture, int quality);

// The same two, taking the picture over: a large picture is encoded without a
// copy of its pixels, and each level's pixels go once its stream is made.
Result<std::vector<std::uint8_t>, BlpError> encodeBlp(Pixels&& picture, int quality);
Result<std::vector<std::uint8_t>, BlpError> encodeBlpWithAlpha(Pixels&& picture, int quality);

// readBmp followed by encodeBlp.
Result<std::vector<std::uint8_t>, BlpError> convertBmpToBlp(std::span<const std::uint8_t> bmpFile,
                                                            int quality);

// Length of the shared JPEG header for these level streams: their longest common prefix,
// capped at 624 bytes and at the start of the first scan of the shortest stream, so every
// level keeps a non-empty chunk.
std::size_t sharedHeaderLength(const std::vector<std::vector<std::uint8_t>>& streams);

}  // namespace kelvaro::blp
