// The game's JPEG flavour through libjpeg's classic API: 4-component baseline streams whose
// samples are blue, green, red, alpha stored directly (no colour transform, no Adobe marker,
// every component sampled 1x1, one quantisation table, no restart markers).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"
#include "blp/blp_error.h"

namespace kelvaro::blp {

// Encodes width x height top-down BGRA samples (stored as given) at `quality` 0..100 with
// baseline tables forced. The standard Huffman tables are written ahead of the frame header,
// so streams of any size share every byte up to the frame's height field.
Result<std::vector<std::uint8_t>, BlpError> encodeRawJpeg(std::span<const std::uint8_t> bgra,
                                                          int width, int height, int quality);

// Decodes a complete sequential 4-component stream that must be exactly width x height
// (caller-checked to 1..kMaxDimension) into top-down BGRA, taking the four samples as stored.
// Like the game, an Adobe marker's transform or inversion convention is ignored. Any libjpeg
// warning (corrupt or truncated data) fails the decode.
Result<std::vector<std::uint8_t>, BlpError> decodeRawJpeg(std::span<const std::uint8_t> stream,
                                                          int width, int height);

}  // namespace kelvaro::blp
