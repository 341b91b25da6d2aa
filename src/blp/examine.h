// What a BLP file holds, and what would keep the game from reading it, from its bytes alone:
// the header fields, every offset and size against the file, the shared JPEG header against
// the game's 624-byte cap, the whole claimed mip chain, and each level through our decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "blp/blp_error.h"
#include "blp/decoder.h"
#include "common/result.h"

namespace kelvaro::blp {

enum class BlpContent { Jpeg, Paletted, Dxt, Raw, Unknown };

// The findings that make a file unfit for the game; their words are in
// system/error_texts.h.
enum class BlpFault {
  ShortHeader,          // the file ends inside its fixed header (or BLP1's palette)
  OtherVersion,         // BLP0 or BLP2 (value): the game reads BLP1 only
  BadDimensions,        // a side outside 1..kMaxDimension
  BadAlphaBits,         // value: not 0 or 8 for JPEG content, not 0, 1, 4 or 8 for paletted
  SharedHeaderTooLong,  // value: a shared JPEG header over 624 bytes
  SharedHeaderOutside,  // the shared JPEG header runs past the end of the file
  LevelOutside,         // a level's chunk runs past the end of the file
  LevelMissing,         // a level of the claimed chain has size 0
  LevelUndecodable,     // our decoder refuses the level (cause)
};

struct Fault {
  BlpFault code;
  int level = -1;           // the level faults' level
  std::uint32_t value = 0;  // the version, alpha bits or header size the fault names
  std::optional<BlpError> cause = std::nullopt;
};

struct LevelInfo {
  int width;
  int height;
  std::uint32_t offset;
  std::uint32_t size;  // 0: absent
};

struct BlpInfo {
  int version = 1;  // the digit of BLP0, BLP1, BLP2
  BlpContent content = BlpContent::Unknown;
  std::uint32_t alphaBits = 0;  // the field as it stands (BLP2: the alpha depth)
  // BLP2: how its pixels are stored, when its header names an encoding we read.
  std::optional<BlpEncoding> encoding;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool hasMipmaps = false;
  std::vector<LevelInfo> levels;                  // the claimed chain, absent levels included
  std::optional<std::uint32_t> sharedHeaderSize;  // JPEG content of BLP1
  std::optional<int> quality;                     // estimated from level 0's stream
  // The stream's table is exactly that quality's: not an estimate. (libjpeg
  // makes quality 0 as 1, so an exact 1 may have been asked for as 0.)
  bool qualityExact = false;
  std::size_t fileSize = 0;
  std::vector<Fault> faults;

  bool gameReady() const { return faults.empty(); }
};

// Rule: a file starting "BLP0", "BLP1" or "BLP2" is described, whatever else is wrong with
// it (those findings are its faults); anything else is NotBlp.
Result<BlpInfo, BlpError> examineBlp(std::span<const std::uint8_t> file);

// Stable names for scripts: "JPEG", "paletted", "DXT", "raw", "unknown".
const char* contentName(BlpContent content);
// Stable names for scripts: "short-header", "other-version", ...
const char* faultName(BlpFault fault);

}  // namespace kelvaro::blp
