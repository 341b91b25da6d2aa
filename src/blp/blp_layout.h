// Byte layout of a BLP1 file: a 156-byte header of little-endian u32 fields, then for JPEG
// content a u32 shared-header size and the shared JPEG header, then one chunk per mip level.
// BLP2's layout is in blp2.h; the packed alpha of paletted levels is the same in both.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/little_endian.h"

namespace kelvaro::blp::layout {

inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kContent = 4;
inline constexpr std::size_t kAlphaBits = 8;
inline constexpr std::size_t kWidth = 12;
inline constexpr std::size_t kHeight = 16;
inline constexpr std::size_t kExtra = 20;
inline constexpr std::size_t kHasMipmaps = 24;
inline constexpr std::size_t kMipOffsets = 28;
inline constexpr std::size_t kMipSizes = 92;
inline constexpr std::size_t kHeaderSize = 156;
inline constexpr std::size_t kJpegHeaderSize = 156;  // u32 field, JPEG content only
inline constexpr std::size_t kJpegHeader = 160;
inline constexpr std::size_t kPalette = 156;  // 256 BGRA entries, paletted content only
inline constexpr std::size_t kPaletteBytes = 256 * 4;

inline constexpr int kMaxMips = 16;
// Longer shared headers corrupt pictures or crash some game versions.
inline constexpr std::size_t kMaxSharedHeader = 624;

inline constexpr std::uint32_t kContentJpeg = 0;
inline constexpr std::uint32_t kContentPaletted = 1;
// The game's own files and its editor write 5; it has no visible effect.
inline constexpr std::uint32_t kExtraValue = 5;

// Rule: a full chain halves until both sides reach 1, so it has bit_width(max side) levels.
inline int mipCount(int width, int height) {
  return static_cast<int>(std::bit_width(static_cast<unsigned>(std::max(width, height))));
}

// Rule: level k of a side is max(1, side >> k).
inline int mipSide(int side, int level) {
  return std::max(1, side >> level);
}

// Rule: the bytes of packed alpha at 1, 4 or 8 bits per pixel, rounded up to whole bytes.
inline std::size_t alphaBytes(std::size_t pixels, std::uint32_t bits) {
  return (pixels * bits + 7) / 8;
}

// Rule: pixel i's alpha sits at bit (i * bits) % 8 of byte (i * bits) / 8, scaled to 0..255.
inline std::uint8_t packedAlpha(const std::uint8_t* alpha, std::size_t i, std::uint32_t bits) {
  if (bits == 0) return 255;
  const std::size_t bit = i * bits;
  const unsigned value = (alpha[bit / 8] >> (bit % 8)) & ((1u << bits) - 1);
  return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
}

}  // namespace kelvaro::blp::layout
