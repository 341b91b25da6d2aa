// BLP textures: level 0 of a BLP1 file through the blp library's decoder,
// with its alpha (a file without alpha bits is opaque, whatever its alpha
// bytes hold: the game shows it so). Reads what that decoder reads: JPEG
// content with 0 or 8 alpha bits, paletted content with 0, 1, 4 or 8. BLP0
// and BLP2 are BlpVersion, sides outside 1..blp::kMaxDimension BlpSides.
// Only the file's bytes up to the end of level 0 are read, never the
// smaller levels; the header is checked by blp::placeBlpLevel, the one
// place that knows it.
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
// 150 MiB.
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

Result<blp::LevelPlacement, PictureError> placeLevelZero(ByteSource& source) {
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  const auto head = source.readUpTo(blp::layout::kJpegHeader);
  if (source.failed()) return fail(PictureError::ReadFailed);
  if (!probeBlp(head)) return fail(PictureError::BadHeader);
  if (head[3] != '1') return fail(PictureError::BlpVersion);
  const auto placed = blp::placeBlpLevel(head, source.size(), 0);
  if (!placed) return fail(fromBlpError(placed.error()));
  if (placed->bytesNeeded > kMaxLevelZeroBytes) return fail(PictureError::NeedsTooMuchMemory);
  return *placed;
}

Result<Description, PictureError> describeBlp(ByteSource& source) {
  const auto placed = placeLevelZero(source);
  if (!placed) return fail(placed.error());
  return Description{"BLP", placed->width, placed->height, placed->alphaBits > 0};
}

Result<bitmap::Pixels, PictureError> decodeBlpChecked(ByteSource& source,
                                                      const DecodeRequest& request) {
  const auto placed = placeLevelZero(source);
  if (!placed) return fail(placed.error());
  std::vector<std::uint8_t> file(placed->bytesNeeded);
  if (!source.seek(0) || !source.readExact(file)) return fail(source.shortReadError());
  auto level = blp::decodeBlpLevel(file, 0);
  if (!level) return fail(fromBlpError(level.error()));
  std::vector<std::uint8_t>().swap(file);
  bitmap::Pixels picture{level->width, level->height, std::move(level->bgra)};
  if (placed->alphaBits == 0) {
    for (std::size_t i = 3; i < picture.bgra.size(); i += 4) picture.bgra[i] = 255;
  }
  const Sides kept = keptSides(picture.width, picture.height, request);
  if (kept == Sides{picture.width, picture.height}) return picture;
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

}  // namespace kelvaro::picture
