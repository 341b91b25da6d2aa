// What the readers share: the table's rows, byte-order helpers, the side
// check every header goes through, and the memory guard around decoding.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <span>

#include "bitmap/bitmap.h"
#include "common/little_endian.h"
#include "picture/picture.h"
#include "picture/texture.h"

namespace kelvaro::picture {

extern const Reader kBmpReader;
extern const Reader kJpegReader;
extern const Reader kPngReader;
extern const Reader kBlpReader;
extern const Reader kTgaReader;
extern const Reader kDdsReader;

// The texture calls of texture.h for BLP files (blp_reader.cpp): the source
// from its start.
Result<TextureDescription, PictureError> describeBlpTexture(ByteSource& source);
Result<bitmap::Pixels, PictureError> readBlpLevel(ByteSource& source, int level);

inline std::uint32_t bigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
}

// Rule: a side of 0 is BadHeader, one over bitmap::kMaxSide TooLarge.
inline std::optional<PictureError> checkSides(std::int64_t width, std::int64_t height) {
  if (width < 1 || height < 1) return PictureError::BadHeader;
  if (width > bitmap::kMaxSide || height > bitmap::kMaxSide) return PictureError::TooLarge;
  return std::nullopt;
}

// Runs a decoder; an allocation it cannot make is NeedsTooMuchMemory.
template <class Decode>
Result<bitmap::Pixels, PictureError> withMemoryGuard(Decode&& decode) {
  try {
    return decode();
  } catch (const std::bad_alloc&) {
    return fail(PictureError::NeedsTooMuchMemory);
  }
}

}  // namespace kelvaro::picture
