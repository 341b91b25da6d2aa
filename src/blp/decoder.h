// BLP reader. BLP1: JPEG content (shared header + per-level chunk, 4 components read raw as
// B,G,R,A like the game) and paletted content (256 BGRA entries, index bytes, alpha packed
// LSB-first at 1, 4 or 8 bits). Content values other than 1 are read as JPEG, as the game does.
// An alpha-bits field other than 0, 1, 4 or 8 is read by its low byte, as other readers do
// (some writers leave garbage in the upper bytes). BLP2 (palette, DXT1/3/5, BGRA, JPEG): see
// blp2.h; every function here takes either version, told by the magic.
// Does not read: BLP0, progressive or non-4-component JPEG levels, sides over kMaxDimension
// (pixels.h). Levels are returned up to the first absent one (size 0); level 0 must be present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "blp/blp_error.h"
#include "common/result.h"

namespace kelvaro::blp {

// How a BLP's pixels are stored. BLP1 has JPEG and palette only.
enum class BlpEncoding { Jpeg, Palette, Dxt1, Dxt3, Dxt5, Bgra };

// Stable names for scripts and `info`: "JPEG", "palette", "DXT1", "DXT3", "DXT5", "BGRA".
const char* encodingName(BlpEncoding encoding);

// The first bytes of a file every function below reads its header from: BLP1's 156-byte
// header and the shared JPEG header's size field (BLP2 needs fewer).
inline constexpr std::size_t kBlpHeadBytes = 160;

struct Mip {
  int width;
  int height;
  std::vector<std::uint8_t> bgra;  // top-down
};

struct DecodedBlp {
  std::uint32_t content;    // BLP1's content field; BLP2's type (0 JPEG, 1 the others)
  std::uint32_t alphaBits;  // as read: BLP1's field forgiven to its low byte, BLP2's depth
  int width;
  int height;
  std::vector<Mip> mips;
};

// Every offset and size is checked against the file before use; allocations are bounded by
// kMaxDimension per side. At most `maxLevels` levels are decoded, and the chunks of the
// others are not looked at: a reader that wants level 0 alone may pass the file cut after it.
Result<DecodedBlp, BlpError> decodeBlp(std::span<const std::uint8_t> file, int maxLevels = 16);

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

// Level `level` alone, checked as decodeBlp checks it: a level past the header's chain or
// with size 0 is BadHeader. `file` may end after placeBlpLevel's bytesNeeded. Its alpha is
// the file's (BLP2 without alpha depth: 255); a BLP1 without alpha bits keeps its stored
// alpha bytes, which readers showing the picture replace by 255.
Result<Mip, BlpError> decodeBlpLevel(std::span<const std::uint8_t> file, int level);

// What a BLP texture is, from its first bytes (`head`, kBlpHeadBytes or all of a shorter
// file) and its size: for `info` and for readers that list the levels of a file.
struct BlpTexture {
  int version;  // 1 or 2
  BlpEncoding encoding;
  std::uint32_t alphaBits;  // as decoding reads it: 0 (opaque), 1, 4 or 8
  int width;
  int height;
  // Levels that decode can reach: from level 0, those of the claimed chain present and
  // inside the file, up to the first that is not. At least 1.
  int levels;
};
// The header checked as placeBlpLevel checks it (level 0 must be present).
Result<BlpTexture, BlpError> describeBlpTexture(std::span<const std::uint8_t> head,
                                                std::uint64_t fileSize);

}  // namespace kelvaro::blp
