#include "blp/encoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "blp/blp_layout.h"
#include "blp/jpeg_codec.h"

namespace kelvaro::blp {
namespace {

// Position of the first start-of-scan marker (FF DA) after the stream's segments, or the
// stream length when there is none.
std::size_t scanStart(const std::vector<std::uint8_t>& stream) {
  std::size_t at = 2;  // after SOI
  while (at + 4 <= stream.size() && stream[at] == 0xFF) {
    if (stream[at + 1] == 0xDA) return at;
    const std::size_t length = static_cast<std::size_t>(stream[at + 2]) << 8 | stream[at + 3];
    at += 2 + length;
  }
  return stream.size();
}

// Rule: the file is the 156-byte header, the shared-header size and bytes, then each level's
// remainder in ascending order with no gaps.
Result<std::vector<std::uint8_t>, BlpError> assemble(
    int width, int height, std::uint32_t alphaBits,
    const std::vector<std::vector<std::uint8_t>>& streams) {
  const std::size_t shared = sharedHeaderLength(streams);
  std::size_t total = layout::kJpegHeader + shared;
  for (const auto& s : streams) total += s.size() - shared;
  if (total > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return fail(BlpError::TooLarge);
  }
  std::vector<std::uint8_t> file(total, 0);
  const std::span<std::uint8_t> out(file);
  std::memcpy(file.data(), "BLP1", 4);
  putLittleEndian32(out, layout::kContent, layout::kContentJpeg);
  putLittleEndian32(out, layout::kAlphaBits, alphaBits);
  putLittleEndian32(out, layout::kWidth, static_cast<std::uint32_t>(width));
  putLittleEndian32(out, layout::kHeight, static_cast<std::uint32_t>(height));
  putLittleEndian32(out, layout::kExtra, layout::kExtraValue);
  putLittleEndian32(out, layout::kHasMipmaps, 1);
  putLittleEndian32(out, layout::kJpegHeaderSize, static_cast<std::uint32_t>(shared));
  std::memcpy(file.data() + layout::kJpegHeader, streams[0].data(), shared);
  std::size_t at = layout::kJpegHeader + shared;
  for (std::size_t k = 0; k < streams.size(); ++k) {
    const std::size_t chunk = streams[k].size() - shared;
    putLittleEndian32(out, layout::kMipOffsets + 4 * k, static_cast<std::uint32_t>(at));
    putLittleEndian32(out, layout::kMipSizes + 4 * k, static_cast<std::uint32_t>(chunk));
    std::memcpy(file.data() + at, streams[k].data() + shared, chunk);
    at += chunk;
  }
  return file;
}

// Rule: the game blends with the fourth component even at alphaBits 0, so opaque output
// stores 255 there.
void makeOpaque(std::vector<std::uint8_t>& bgra) {
  // BMPs of 24 bits are opaque already: skip opaque pairs of pixels a word at a time.
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000u;
    for (std::uint64_t pair = 0; i + 8 <= bgra.size(); i += 8) {
      std::memcpy(&pair, bgra.data() + i, sizeof pair);
      if ((pair & kAlphas) != kAlphas) break;
    }
  }
  for (i += 3; i < bgra.size(); i += 4) bgra[i] = 255;
}

}  // namespace

std::size_t sharedHeaderLength(const std::vector<std::vector<std::uint8_t>>& streams) {
  if (streams.empty()) return 0;
  std::size_t length = std::min(layout::kMaxSharedHeader, scanStart(streams[0]));
  for (const auto& s : streams) {
    length = std::min(length, scanStart(s));
    const auto mismatch = std::mismatch(streams[0].begin(), streams[0].begin() + length, s.begin());
    length = static_cast<std::size_t>(mismatch.first - streams[0].begin());
  }
  return length;
}

namespace {

enum class Alpha { Opaque, Kept };

// Rule: an opaque file's chain is reduced from the opaque picture, so every level is opaque
// too; a file with alpha reduces the alpha as it stands, like the colours.
Result<std::vector<std::uint8_t>, BlpError> encodeOwned(Pixels picture, int quality, Alpha alpha) {
  if (!isSound(picture)) return fail(BlpError::BadDimensions);
  if (alpha == Alpha::Opaque) makeOpaque(picture.bgra);
  const int levels = layout::mipCount(picture.width, picture.height);
  const int width = picture.width;
  const int height = picture.height;
  std::vector<std::vector<std::uint8_t>> streams;
  streams.reserve(static_cast<std::size_t>(levels));
  // Each level is coded as soon as it is made: a large picture is never held
  // beside its whole chain, its streams and the file.
  std::optional<BlpError> failure;
  forEachMipLevel(std::move(picture), levels, [&](const Pixels& level) {
    auto stream = encodeRawJpeg(level.bgra, level.width, level.height, quality);
    if (!stream) {
      failure = stream.error();
      return false;
    }
    streams.push_back(std::move(*stream));
    return true;
  });
  if (failure) return fail(*failure);
  return assemble(width, height, alpha == Alpha::Kept ? 8 : 0, streams);
}

}  // namespace

Result<std::vector<std::uint8_t>, BlpError> encodeBlp(const Pixels& picture, int quality) {
  if (!isSound(picture)) return fail(BlpError::BadDimensions);
  return encodeOwned(picture, quality, Alpha::Opaque);
}

Result<std::vector<std::uint8_t>, BlpError> encodeBlpWithAlpha(const Pixels& picture, int quality) {
  if (!isSound(picture)) return fail(BlpError::BadDimensions);
  return encodeOwned(picture, quality, Alpha::Kept);
}

Result<std::vector<std::uint8_t>, BlpError> encodeBlp(Pixels&& picture, int quality) {
  if (!isSound(picture)) return fail(BlpError::BadDimensions);
  return encodeOwned(std::move(picture), quality, Alpha::Opaque);
}

Result<std::vector<std::uint8_t>, BlpError> encodeBlpWithAlpha(Pixels&& picture, int quality) {
  if (!isSound(picture)) return fail(BlpError::BadDimensions);
  return encodeOwned(std::move(picture), quality, Alpha::Kept);
}

Result<std::vector<std::uint8_t>, BlpError> convertBmpToBlp(std::span<const std::uint8_t> bmpFile,
                                                            int quality) {
  auto picture = readBmp(bmpFile);
  if (!picture) return fail(picture.error());
  return encodeOwned(std::move(*picture), quality, Alpha::Opaque);
}

}  // namespace kelvaro::blp
