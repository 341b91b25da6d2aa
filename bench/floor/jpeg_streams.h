// JPEG streams in memory through libjpeg, for the floor programs. Encodes the BLP levels as the BLP
// encoder codes them (4 components taken raw as CMYK, no colour transform, 1x1 sampling, one
// quantisation table, baseline tables at the given quality, ISLOW DCT, standard Huffman
// tables, no JFIF or Adobe marker) and ordinary photographs (YCbCr 4:2:0, JFIF); decodes
// photographs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "picture_files.h"

namespace kelvaro::floors {

enum class JpegStyle { BlpLevel, Photograph };

// A stream libjpeg allocated; freed with the object.
struct JpegBytes {
  std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, nullptr};
  std::size_t size = 0;
};

// Codes width x height B, G, R, A bytes; throws std::runtime_error on a libjpeg error.
JpegBytes encodeJpeg(std::span<const std::uint8_t> bgra, int width, int height, int quality,
                     JpegStyle style);

// Decodes a baseline or progressive JPEG of sides up to kMaxSide to B, G, R, A bytes;
// throws std::runtime_error on anything else.
Picture decodeJpeg(std::span<const std::uint8_t> stream);

}  // namespace kelvaro::floors
