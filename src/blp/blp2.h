// BLP2 reader: the texture format of the game's sequel, also written by community tools.
// Layout (little-endian): "BLP2", u32 type (0 JPEG, 1 the others), then four bytes:
// encoding (1 palette, 2 DXT, 3 plain BGRA), alpha depth (0, 1, 4, 8), alpha encoding (DXT:
// 0 DXT1, 1 DXT3, 7 DXT5), has-mipmaps; u32 width and height, 16 level offsets, 16 level
// sizes; then at 148 either 256 BGRA palette entries (type 1) or, for JPEG, a u32 shared
// header size and the shared JPEG header. Paletted levels hold index bytes then packed alpha
// as in BLP1; DXT levels blocks (dxt.h); BGRA levels four bytes a pixel.
// An alpha depth of 0 makes the picture opaque whatever its data holds.
// Does not read: sides over kMaxDimension, other encodings or DXT alpha encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "blp/blp_error.h"
#include "blp/decoder.h"
#include "common/result.h"

namespace kelvaro::blp::blp2 {

inline constexpr std::size_t kType = 4;
inline constexpr std::size_t kEncoding = 8;
inline constexpr std::size_t kAlphaDepth = 9;
inline constexpr std::size_t kAlphaEncoding = 10;
inline constexpr std::size_t kHasMipmaps = 11;
inline constexpr std::size_t kWidth = 12;
inline constexpr std::size_t kHeight = 16;
inline constexpr std::size_t kMipOffsets = 20;
inline constexpr std::size_t kMipSizes = 84;
inline constexpr std::size_t kHeaderSize = 148;
inline constexpr std::size_t kPalette = 148;         // type 1
inline constexpr std::size_t kJpegHeaderSize = 148;  // type 0: u32
inline constexpr std::size_t kJpegHeader = 152;

inline constexpr std::uint32_t kTypeJpeg = 0;
inline constexpr std::uint32_t kTypeDirect = 1;
inline constexpr std::uint8_t kEncodingPalette = 1;
inline constexpr std::uint8_t kEncodingDxt = 2;
inline constexpr std::uint8_t kEncodingBgra = 3;
inline constexpr std::uint8_t kAlphaDxt1 = 0;
inline constexpr std::uint8_t kAlphaDxt3 = 1;
inline constexpr std::uint8_t kAlphaDxt5 = 7;

struct Header {
  BlpEncoding encoding;
  std::uint32_t alphaDepth;
  int width;
  int height;
  int levels;  // of the claimed chain: 1 without mipmaps
};

// The first reason the fixed header is unusable (NotBlp, Truncated, BadDimensions, BadHeader
// for an unknown type, encoding or DXT alpha encoding, or a palette alpha depth other than
// 0, 1, 4, 8), or its fields. Reads the first kHeaderSize bytes only.
Result<Header, BlpError> checkHeader(std::span<const std::uint8_t> head);

// As placeBlpLevel (decoder.h) for a BLP2 file; also checks the level's chunk is large
// enough for its pixels, so that decodeLevel only fails on damaged JPEG data.
Result<LevelPlacement, BlpError> placeLevel(std::span<const std::uint8_t> head,
                                            std::uint64_t fileSize, int level);

// Level `level` of a BLP2 file held (at least up to placeLevel's bytesNeeded) in `file`.
Result<Mip, BlpError> decodeLevel(std::span<const std::uint8_t> file, int level);

}  // namespace kelvaro::blp::blp2
