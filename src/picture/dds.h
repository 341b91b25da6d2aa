// DDS textures (DirectDraw Surface): what the reader table's row and the texture calls of
// texture.h share. Reads level 0 (the picture) and any level of the mip chain of the first
// surface: DXT1, DXT3 and DXT5 blocks (legacy four-character codes or a DX10 header with
// BC1-BC3, UNORM or SRGB) and uncompressed pixels of 24 or 32 bits whose red, green, blue
// and alpha masks are each one whole byte (any order), or R8G8B8A8 and B8G8R8A8 (UNORM or
// SRGB) in a DX10 header. SRGB is read as stored, without conversion.
// Does not read: DXT2, DXT4, BC4-BC7, luminance, 16-bit, palette or floating-point pixels.
// Cube maps, volumes and arrays are read by their first surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "blp/dxt.h"
#include "common/result.h"
#include "picture/picture_error.h"

namespace kelvaro::picture::dds {

// "DDS ", the 124-byte header, then the 20-byte DX10 header when the code says "DX10".
inline constexpr std::size_t kHeadBytes = 4 + 124 + 20;

struct Header {
  int width = 0;
  int height = 0;
  int levels = 1;  // the header's mip count, at least 1, at most the full chain's
  bool blocks = false;
  blp::DxtFormat dxt = blp::DxtFormat::Dxt1;
  // Uncompressed pixels: their bytes, and where in them red, green, blue and alpha lie
  // (alpha -1: opaque).
  int pixelBytes = 0;
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = -1;
  bool hasAlpha = false;  // whether decoded pixels may be other than opaque
  std::uint64_t dataOffset = 0;
  std::string encoding;  // "DXT1", "DXT3", "DXT5", or the byte order: "BGRA", "RGBA", "BGR", ...
};

// Rule: a DDS file starts with "DDS ".
bool probe(std::span<const std::uint8_t> head);

// The header from the file's first bytes (kHeadBytes, or all of a shorter file), checked:
// BadHeader for a wrong size field or masks that are not whole bytes, DdsFormat for a pixel
// format not read, a side of 0 BadHeader and over bitmap::kMaxSide TooLarge, and level 0
// Truncated when it does not fit in `fileSize`.
Result<Header, PictureError> readHeader(std::span<const std::uint8_t> head, std::uint64_t fileSize);

// Rule: level k's sides are max(1, side >> k).
int levelSide(int side, int level);
// The bytes level `level` takes, and where it starts: the levels lie one after another.
std::uint64_t levelBytes(const Header& header, int level);
std::uint64_t levelOffset(const Header& header, int level);
// Levels that fit inside a file of `fileSize` bytes, from level 0, at most header.levels.
int levelsInside(const Header& header, std::uint64_t fileSize);

// Decodes the rows of a level, top to bottom, from `in` (its levelBytes bytes, in the
// order they are stored: one block row or one pixel row at a time) and hands each to
// `row(y, bgra)`, width pixels.
class RowDecoder {
 public:
  RowDecoder(const Header& header, int level);
  // The bytes of the next unit: a block row (up to four pixel rows) or one pixel row.
  std::size_t unitBytes() const { return unitBytes_; }
  int rowsPerUnit() const { return header_.blocks ? 4 : 1; }
  // Decodes one unit starting at pixel row `y` into `bgra` (rowsPerUnit rows of width
  // pixels, fewer at the bottom); returns the rows written.
  int decode(std::span<const std::uint8_t> unit, int y, std::span<std::uint8_t> bgra) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Header header_;
  int width_;
  int height_;
  std::size_t unitBytes_;
};

}  // namespace kelvaro::picture::dds
