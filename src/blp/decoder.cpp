#include "blp/decoder.h"

#include <algorithm>

#include "blp/blp_layout.h"
#include "blp/jpeg_codec.h"
#include "blp/pixels.h"

namespace kelvaro::blp {
namespace {

struct Header {
  std::uint32_t content = 0;
  std::uint32_t alphaBits = 0;
  int width = 0;
  int height = 0;
  int levels = 0;
};

struct Chunk {
  std::size_t offset;
  std::size_t size;
};

bool isPaletted(const Header& h) {
  return h.content == layout::kContentPaletted;
}

// Validation apart from work: the first reason the fixed header is unusable, or its fields.
Result<Header, BlpError> checkHeader(std::span<const std::uint8_t> file) {
  if (file.size() < 4 || !std::equal(file.begin(), file.begin() + 4, "BLP1")) {
    return fail(BlpError::NotBlp);
  }
  if (file.size() < layout::kHeaderSize) return fail(BlpError::Truncated);
  Header h;
  h.content = layout::readU32(file, layout::kContent);
  h.alphaBits = layout::readU32(file, layout::kAlphaBits);
  const std::uint32_t w = layout::readU32(file, layout::kWidth);
  const std::uint32_t ht = layout::readU32(file, layout::kHeight);
  if (!validDimensions(w, ht)) return fail(BlpError::BadDimensions);
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(ht);
  const bool alphaOk =
      isPaletted(h) ? (h.alphaBits == 0 || h.alphaBits == 1 || h.alphaBits == 4 || h.alphaBits == 8)
                    : (h.alphaBits == 0 || h.alphaBits == 8);
  if (!alphaOk) return fail(BlpError::BadHeader);
  const bool hasMips = layout::readU32(file, layout::kHasMipmaps) != 0;
  h.levels = hasMips ? layout::mipCount(h.width, h.height) : 1;
  return h;
}

// Rule: a level's chunk exists when its size is non-zero and must lie inside the file. Reads
// the header alone, so `fileSize` may be that of a file not held whole.
Result<Chunk, BlpError> levelChunk(std::span<const std::uint8_t> header, std::uint64_t fileSize,
                                   int level) {
  const std::size_t offset = layout::readU32(header, layout::kMipOffsets + 4 * level);
  const std::size_t size = layout::readU32(header, layout::kMipSizes + 4 * level);
  if (size != 0 && (offset > fileSize || size > fileSize - offset)) {
    return fail(BlpError::Truncated);
  }
  return Chunk{offset, size};
}

// Rule: the bytes of packed alpha at 1, 4 or 8 bits per pixel, rounded up to whole bytes.
std::size_t alphaBytes(std::size_t pixels, std::uint32_t bits) {
  return (pixels * bits + 7) / 8;
}

// Rule: pixel i's alpha sits at bit (i * bits) % 8 of byte (i * bits) / 8, scaled to 0..255.
std::uint8_t packedAlpha(const std::uint8_t* alpha, std::size_t i, std::uint32_t bits) {
  if (bits == 0) return 255;
  const std::size_t bit = i * bits;
  const unsigned value = (alpha[bit / 8] >> (bit % 8)) & ((1u << bits) - 1);
  return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
}

Result<Mip, BlpError> decodePalettedLevel(std::span<const std::uint8_t> file, const Header& h,
                                          Chunk chunk, int w, int ht) {
  const std::size_t pixels = static_cast<std::size_t>(w) * ht;
  if (chunk.size < pixels + alphaBytes(pixels, h.alphaBits)) return fail(BlpError::Truncated);
  const std::uint8_t* palette = file.data() + layout::kPalette;
  const std::uint8_t* index = file.data() + chunk.offset;
  const std::uint8_t* alpha = index + pixels;
  Mip mip{w, ht, std::vector<std::uint8_t>(bgraBytes(w, ht))};
  for (std::size_t i = 0; i < pixels; ++i) {
    std::copy_n(palette + 4 * static_cast<std::size_t>(index[i]), 3, mip.bgra.data() + 4 * i);
    mip.bgra[4 * i + 3] = packedAlpha(alpha, i, h.alphaBits);
  }
  return mip;
}

Result<Mip, BlpError> decodeJpegLevel(std::span<const std::uint8_t> file,
                                      std::span<const std::uint8_t> shared, Chunk chunk, int w,
                                      int ht) {
  std::vector<std::uint8_t> stream(shared.begin(), shared.end());
  stream.insert(stream.end(), file.begin() + static_cast<std::ptrdiff_t>(chunk.offset),
                file.begin() + static_cast<std::ptrdiff_t>(chunk.offset + chunk.size));
  auto bgra = decodeRawJpeg(stream, w, ht);
  if (!bgra) return fail(bgra.error());
  return Mip{w, ht, std::move(*bgra)};
}

// Rule: JPEG content carries a u32 shared-header size at 156 and the header right after it,
// inside the file.
Result<std::size_t, BlpError> sharedJpegHeaderSize(std::span<const std::uint8_t> head,
                                                   std::uint64_t fileSize) {
  if (head.size() < layout::kJpegHeader || fileSize < layout::kJpegHeader) {
    return fail(BlpError::Truncated);
  }
  const std::size_t size = layout::readU32(head, layout::kJpegHeaderSize);
  if (size > fileSize - layout::kJpegHeader) return fail(BlpError::Truncated);
  return size;
}

Result<std::span<const std::uint8_t>, BlpError> sharedJpegHeader(
    std::span<const std::uint8_t> file) {
  auto size = sharedJpegHeaderSize(file, file.size());
  if (!size) return fail(size.error());
  return file.subspan(layout::kJpegHeader, *size);
}

// What every level's decoding needs: the fixed header and, for JPEG content, the shared
// header (checked to lie inside the file).
struct Prepared {
  Header header;
  std::span<const std::uint8_t> shared;
};

Result<Prepared, BlpError> prepare(std::span<const std::uint8_t> file) {
  auto header = checkHeader(file);
  if (!header) return fail(header.error());
  if (isPaletted(*header)) {
    if (file.size() < layout::kPalette + layout::kPaletteBytes) return fail(BlpError::Truncated);
    return Prepared{*header, {}};
  }
  auto shared = sharedJpegHeader(file);
  if (!shared) return fail(shared.error());
  return Prepared{*header, *shared};
}

Result<Mip, BlpError> decodeLevel(std::span<const std::uint8_t> file, const Prepared& p,
                                  Chunk chunk, int k) {
  const int w = layout::mipSide(p.header.width, k);
  const int ht = layout::mipSide(p.header.height, k);
  return isPaletted(p.header) ? decodePalettedLevel(file, p.header, chunk, w, ht)
                              : decodeJpegLevel(file, p.shared, chunk, w, ht);
}

}  // namespace

Result<DecodedBlp, BlpError> decodeBlp(std::span<const std::uint8_t> file, int maxLevels) {
  auto prepared = prepare(file);
  if (!prepared) return fail(prepared.error());
  const Header& h = prepared->header;
  DecodedBlp out{h.content, h.alphaBits, h.width, h.height, {}};
  for (int k = 0; k < std::min(h.levels, maxLevels); ++k) {
    auto chunk = levelChunk(file, file.size(), k);
    if (!chunk) return fail(chunk.error());
    if (chunk->size == 0) break;
    auto mip = decodeLevel(file, *prepared, *chunk, k);
    if (!mip) return fail(mip.error());
    out.mips.push_back(std::move(*mip));
  }
  if (out.mips.empty()) return fail(BlpError::BadHeader);
  return out;
}

Result<LevelPlacement, BlpError> placeBlpLevel(std::span<const std::uint8_t> head,
                                               std::uint64_t fileSize, int level) {
  auto header = checkHeader(head);
  if (!header) return fail(header.error());
  std::uint64_t needed = layout::kPalette + layout::kPaletteBytes;
  if (!isPaletted(*header)) {
    auto shared = sharedJpegHeaderSize(head, fileSize);
    if (!shared) return fail(shared.error());
    needed = layout::kJpegHeader + *shared;
  }
  if (needed > fileSize) return fail(BlpError::Truncated);
  if (level < 0 || level >= header->levels) return fail(BlpError::BadHeader);
  auto chunk = levelChunk(head, fileSize, level);
  if (!chunk) return fail(chunk.error());
  if (chunk->size == 0) return fail(BlpError::BadHeader);
  needed = std::max<std::uint64_t>(needed, chunk->offset + chunk->size);
  return LevelPlacement{layout::mipSide(header->width, level),
                        layout::mipSide(header->height, level), header->alphaBits,
                        static_cast<std::size_t>(needed)};
}

Result<Mip, BlpError> decodeBlpLevel(std::span<const std::uint8_t> file, int level) {
  auto placed = placeBlpLevel(file, file.size(), level);
  if (!placed) return fail(placed.error());
  auto prepared = prepare(file);
  if (!prepared) return fail(prepared.error());
  const auto chunk = levelChunk(file, file.size(), level);
  return decodeLevel(file, *prepared, *chunk, level);
}

}  // namespace kelvaro::blp
