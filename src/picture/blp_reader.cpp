// BLP textures: level 0 of a BLP1 or BLP2 file (or any level, for the
// texture calls of texture.h) through the blp library's decoder, with its
// alpha (a file without alpha bits is opaque, whatever its alpha bytes hold:
// the game shows it so). Reads what that decoder reads: BLP1 JPEG content
// with 0 or 8 alpha bits, paletted content with 0, 1, 4 or 8 (a garbled
// field by its low byte); BLP2 palette, DXT1/3/5, BGRA and JPEG. BLP0 is
// BlpVersion, sides outside 1..blp::kMaxDimension BlpSides. Only the file's
// bytes up to the end of the level are read, never the other levels; the
// header is checked by blp::placeBlpLevel, the one place that knows it.
#include <algorithm>

#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "picture/kept_rows.h"
#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace {

// Level 0 of the largest paletted BLP (4096 by 4096, 8 alpha bits) takes 32
// MiB of the file; a JPEG level is copied once more while it is decoded and
// its pixels take 64 MiB. With this cap a BLP's decoding holds at most about
// 150 MiB. (A BLP2 of plain BGRA over about 3200 by 3200 is refused by it.)
constexpr std::uint64_t kMaxLevelZeroBytes = std::uint64_t{40} << 20;

// Rule: a BLP file of any version starts with "BLP" and its version digit.
bool probeBlp(std::span<const std::uint8_t> head) {
  return head.size() >= 4 && head[0] == 'B' && head[1] == 'L' && head[2] == 'P' && head[3] >= '0' &&
         head[3] <= '9';
}

PictureError fromBlpError(blp::BlpError error) {
  switch (error) {
    case blp::BlpError::Truncated:
      return PictureError::Truncated;
    case blp::BlpError::BadDimensions:
      return PictureError::BlpSides;
    case blp::BlpError::NotBlp:
      return PictureError::BlpVersion;
    case blp::BlpError::BadHeader:
      return PictureError::BadHeader;
    case blp::BlpError::OutOfMemory:
    case blp::BlpError::TooLarge:
      return PictureError::NeedsTooMuchMemory;
    default:
      return PictureError::Corrupt;
  }
}

// The header's first bytes, BLP1 and BLP2 only.
Result<std::vector<std::uint8_t>, PictureError> readHead(ByteSource& source) {
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  auto head = source.readUpTo(blp::kBlpHeadBytes);
  if (source.failed()) return fail(PictureError::ReadFailed);
  if (!probeBlp(head)) return fail(PictureError::BadHeader);
  if (head[3] != '1' && head[3] != '2') return fail(PictureError::BlpVersion);
  return head;
}

Result<blp::LevelPlacement, PictureError> placeLevel(ByteSource& source, int level) {
  const auto head = readHead(source);
  if (!head) return fail(head.error());
  const auto placed = blp::placeBlpLevel(*head, source.size(), level);
  if (!placed) {
    const bool noLevel = level > 0 && placed.error() == blp::BlpError::BadHeader &&
                         blp::placeBlpLevel(*head, source.size(), 0);
    return fail(noLevel ? PictureError::NoSuchLevel : fromBlpError(placed.error()));
  }
  if (placed->bytesNeeded > kMaxLevelZeroBytes) return fail(PictureError::NeedsTooMuchMemory);
  return *placed;
}

Result<Description, PictureError> describeBlp(ByteSource& source) {
  const auto placed = placeLevel(source, 0);
  if (!placed) return fail(placed.error());
  return Description{"BLP", placed->width, placed->height, placed->alphaBits > 0};
}

// Level `level` at its own size, opaque when the file has no alpha bits.
Result<bitmap::Pixels, PictureError> decodeLevel(ByteSource& source, int level) {
  const auto placed = placeLevel(source, level);
  if (!placed) return fail(placed.error());
  std::vector<std::uint8_t> file(placed->bytesNeeded);
  if (!source.seek(0) || !source.readExact(file)) return fail(source.shortReadError());
  auto decoded = blp::decodeBlpLevel(file, level);
  if (!decoded) return fail(fromBlpError(decoded.error()));
  std::vector<std::uint8_t>().swap(file);
  bitmap::Pixels picture{decoded->width, decoded->height, std::move(decoded->bgra)};
  if (placed->alphaBits == 0) {
    for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
  }
  return picture;
}

Result<bitmap::Pixels, PictureError> decodeBlpChecked(ByteSource& source,
                                                      const DecodeRequest& request) {
  auto decoded = decodeLevel(source, 0);
  if (!decoded) return fail(decoded.error());
  bitmap::Pixels& picture = *decoded;
  const Sides kept = keptSides(picture.width, picture.height, request);
  if (kept == Sides{picture.width, picture.height}) return decoded;
  KeptRows rows(picture.width, picture.height, kept.width, kept.height);
  for (int y = 0; y < picture.height; ++y) {
    rows.addPixels(y, picture.bgra.data() + bitmap::bgraBytes(picture.width, y), picture.width);
  }
  return rows.take();
}

Result<bitmap::Pixels, PictureError> decodeBlp(ByteSource& source, const DecodeRequest& request) {
  return withMemoryGuard([&] { return decodeBlpChecked(source, request); });
}

}  // namespace

const Reader kBlpReader{"BLP", "blp", probeBlp, describeBlp, decodeBlp};

Result<TextureDescription, PictureError> describeBlpTexture(ByteSource& source) {
  const auto head = readHead(source);
  if (!head) return fail(head.error());
  const auto texture = blp::describeBlpTexture(*head, source.size());
  if (!texture) return fail(fromBlpError(texture.error()));
  return TextureDescription{texture->version == 1 ? "BLP1" : "BLP2",
                            blp::encodingName(texture->encoding),
                            static_cast<int>(texture->alphaBits),
                            texture->width,
                            texture->height,
                            texture->levels};
}

Result<bitmap::Pixels, PictureError> readBlpLevel(ByteSource& source, int level) {
  return withMemoryGuard([&] { return decodeLevel(source, level); });
}

}  // namespace kelvaro::picture
