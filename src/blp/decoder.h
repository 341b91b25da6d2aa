// BLP1 reader: JPEG content (shared header + per-level chunk, 4 components read raw as
// B,G,R,A like the game) and paletted content (256 BGRA entries, index bytes, alpha packed
// LSB-first at 1, 4 or 8 bits). Content values other than 1 are read as JPEG, as the game does.
// Does not read: BLP0, BLP2, progressive or non-4-component JPEG levels, sides over kMaxDimension
// (pixels.h). Levels are returned up to the first absent one (size 0); level 0 must be present.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "blp/blp_error.h"
#include "common/result.h"

namespace kelvaro::blp {

struct Mip {
  int width;
  int height;
  std::vector<std::uint8_t> bgra;  // top-down
};

struct DecodedBlp {
  std::uint32_t content;
  std::uint32_t alphaBits;
  int width;
  int height;
  std::vector<Mip> mips;
};

// Every offset and size is checked against the file before use; allocations are bounded by
// kMaxDimension per side. At most `maxLevels` levels are decoded, and the chunks of the
// others are not looked at: a reader that wants level 0 alone may pass the file cut after it.
Result<DecodedBlp, BlpError> decodeBlp(std::span<const std::uint8_t> file, int maxLevels = 16);

// Level `level` alone, checked as decodeBlp checks it: a level past the header's chain or
// with size 0 is BadHeader.
// Where level `level` of a BLP1 file lies, from its first bytes (`head`: the 156-byte header
// and, for JPEG content, the shared header's size field after it) and the file's size alone,
// for readers that stream a file rather than hold it: the header's fields checked and every
// offset and size against `fileSize`, and how many of the file's first bytes decoding the
// level needs (header, palette or shared JPEG header, the level's chunk).
struct LevelPlacement {
  int width;
  int height;
  std::uint32_t alphaBits;
  std::size_t bytesNeeded;
};
Result<LevelPlacement, BlpError> placeBlpLevel(std::span<const std::uint8_t> head,
                                               std::uint64_t fileSize, int level);

Result<Mip, BlpError> decodeBlpLevel(std::span<const std::uint8_t> file, int level);

}  // namespace kelvaro::blp
