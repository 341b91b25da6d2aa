// Arbitrary bytes through the reader table: the probes (TGA's header guess
// included), each reader's describe, and decode reduced and, for small
// pictures, at their own size. Every result must be refused cleanly or agree
// with its description: the kept size keptSides gives, exactly its pixels.
// Textures (BLP, DDS) also through describeTexture and every level it names,
// each of its own size, and the level after them refused. Seeds: corpus/.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/picture.h"
#include "picture/texture.h"

namespace {

using kelvaro::Result;
using namespace kelvaro::picture;

// Reduced decoding runs through the area averaging; 8 keeps the kept
// pictures tiny whatever the header claims.
constexpr DecodeRequest kReduced{8};
// Pictures up to this many pixels are decoded at their own size too.
constexpr long long kOwnSizePixels = 1 << 20;

void checkAgrees(const Result<kelvaro::bitmap::Pixels, PictureError>& decoded,
                 const Result<Description, PictureError>& description,
                 const DecodeRequest& request) {
  if (!decoded) return;
  if (!description) std::abort();  // decoded what its own header check refuses
  const Sides kept = keptSides(description->width, description->height, request);
  if (decoded->width != kept.width || decoded->height != kept.height ||
      decoded->bgra.size() != kelvaro::bitmap::bgraBytes(kept.width, kept.height))
    std::abort();
}

// Rule: level k of a side is max(1, side >> k).
int levelSide(int side, int level) {
  return std::max(1, side >> level);
}

void checkTextureLevels(std::span<const std::uint8_t> bytes) {
  const auto texture = describeTexture(bytes);
  if (!texture) return;
  if (texture->levels < 1 || texture->levels > 16) std::abort();
  for (int k = 0; k < texture->levels; ++k) {
    const int width = levelSide(texture->width, k);
    const int height = levelSide(texture->height, k);
    if ((long long)width * height > kOwnSizePixels) continue;
    const auto level = readTextureLevel(bytes, k);
    if (level && (level->width != width || level->height != height ||
                  level->bgra.size() != kelvaro::bitmap::bgraBytes(width, height)))
      std::abort();
  }
  if (readTextureLevel(bytes, texture->levels)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const Reader* reader = findReader(bytes.first(std::min(size, kProbeBytes)));
  if (reader == nullptr) {
    if (readPicture(bytes, kReduced)) std::abort();
    return 0;
  }
  ByteSource source(bytes);
  const auto description = reader->describe(source);
  checkAgrees(readPicture(bytes, kReduced), description, kReduced);
  if (description && (long long)description->width * description->height <= kOwnSizePixels) {
    checkAgrees(readPicture(bytes), description, {});
  }
  checkTextureLevels(bytes);
  return 0;
}
