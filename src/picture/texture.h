// Textures: what a BLP (BLP1, BLP2) or DDS file is, and any of its mip levels,
// for `info`, `decode` and thumbnails. The reader table reads level 0 of the
// same files as pictures (readPicture); these calls add what only textures
// have: their encoding, alpha bits and levels. No Qt, no global state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "bitmap/pixels.h"
#include "common/result.h"
#include "picture/byte_source.h"
#include "picture/picture_error.h"

namespace kelvaro::picture {

struct TextureDescription {
  std::string format;  // "BLP1", "BLP2", "DDS"
  // BLP: "JPEG", "palette", "DXT1", "DXT3", "DXT5", "BGRA". DDS: "DXT1", "DXT3",
  // "DXT5", or the byte order of plain pixels, e.g. "BGRA", "RGBA", "BGRX", "BGR".
  std::string encoding;
  int alphaBits = 0;  // 0 (opaque), 1, 4 or 8; DDS: DXT1 1, DXT3 4, DXT5 8
  int width = 0;
  int height = 0;
  // The levels decodeTextureLevel reads: from level 0, each present and inside
  // the file, up to the first that is not. At least 1.
  int levels = 1;
  friend bool operator==(const TextureDescription&, const TextureDescription&) = default;
};

// Whether the first bytes (kProbeBytes) are a BLP or DDS file's.
bool isTexture(std::span<const std::uint8_t> head);

// The header checked as decoding checks level 0: NotTexture for any other
// file (a PNG included), the reader's errors otherwise (BlpVersion for BLP0,
// DdsFormat for a DDS pixel format not read, ...). Reads the header only.
Result<TextureDescription, PictureError> describeTexture(const std::filesystem::path& path);
Result<TextureDescription, PictureError> describeTexture(std::span<const std::uint8_t> bytes);

// Level `level` (0 the full size) at its own size, BGRA with its alpha (255
// where the texture has none). NoSuchLevel for a level past those the file
// holds; only the bytes up to the end of the level are read. Returns a new
// picture the caller owns; a failure leaves nothing allocated.
Result<bitmap::Pixels, PictureError> readTextureLevel(const std::filesystem::path& path, int level);
Result<bitmap::Pixels, PictureError> readTextureLevel(std::span<const std::uint8_t> bytes,
                                                      int level);

}  // namespace kelvaro::picture
