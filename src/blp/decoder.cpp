/*
 * Reads BLP1 and BLP2 textures. decodeBlp decodes the mip chain, decodeBlpLevel decodes one level,
 * placeBlpLevel reports one level's sides, alpha bits and the file prefix it needs, and
 * describeBlpTexture counts usable levels from the header bytes alone. Each public function tests
 * the signature first and hands BLP2 input to the blp2 functions. BLP1 goes through checkHeader,
 * then prepare (palette or shared JPEG header), then levelChunk, then per-level decoding. Any
 * content value other than paletted is treated as JPEG.
 */
#include "blp/decoder.h"

#include <algorithm>

#include "blp/blp2.h"
#include "blp/blp_layout.h"
#include "blp/jpeg_codec.h"
#include "blp/pixels.h"

namespace kelvaro::blp {
namespace {

// The BLP1 fixed header after its checks. alphaBits has already been reduced by forgivenAlphaBits.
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

// Rule: 0, 1, 4 and 8 stand as they are; any other value is read by its low byte, as other
// readers do: some writers leave garbage in the field's upper bytes.
std::uint32_t forgivenAlphaBits(std::uint32_t field) {
  // For example, 0x00000108 becomes 8, while 0x00000103 becomes 3, which checkHeader then refuses.
  if (field == 0 || field == 1 || field == 4 || field == 8) return field;
  return field & 0xFF;
}

bool isBlp2(std::span<const std::uint8_t> file) {
  return file.size() >= 4 && std::equal(file.begin(), file.begin() + 4, "BLP2");
}

// Validation apart from work: the first reason the fixed header is unusable, or its fields.
Result<Header, BlpError> checkHeader(std::span<const std::uint8_t> file) {
  // BLP2 input reaching here is reported as NotBlp. The public functions route BLP2 away earlier
  // through isBlp2.
  if (file.size() < 4 || !std::equal(file.begin(), file.begin() + 4, "BLP1")) {
    return fail(BlpError::NotBlp);
  }
  if (file.size() < layout::kHeaderSize) return fail(BlpError::Truncated);
  Header h;
  h.content = littleEndian32(file, layout::kContent);
  h.alphaBits = forgivenAlphaBits(littleEndian32(file, layout::kAlphaBits));
  const std::uint32_t w = littleEndian32(file, layout::kWidth);
  const std::uint32_t ht = littleEndian32(file, layout::kHeight);
  if (!validDimensions(w, ht)) return fail(BlpError::BadDimensions);
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(ht);
  // Paletted content allows depths 0, 1, 4 and 8; JPEG content allows only 0 or 8.
  const bool alphaOk =
      isPaletted(h) ? (h.alphaBits == 0 || h.alphaBits == 1 || h.alphaBits == 4 || h.alphaBits == 8)
                    : (h.alphaBits == 0 || h.alphaBits == 8);
  if (!alphaOk) return fail(BlpError::BadHeader);
  const bool hasMips = littleEndian32(file, layout::kHasMipmaps) != 0;
  h.levels = hasMips ? layout::mipCount(h.width, h.height) : 1;
  return h;
}

// Rule: a level's chunk exists when its size is non-zero and must lie inside the file. Reads
// the header alone, so `fileSize` may be that of a file not held whole.
Result<Chunk, BlpError> levelChunk(std::span<const std::uint8_t> header, std::uint64_t fileSize,
                                   int level) {
  // Table reads stay in the header only while level is within the tables; callers bound it by the
  // header's level count.
  const std::size_t offset = littleEndian32(header, layout::kMipOffsets + 4 * level);
  const std::size_t size = littleEndian32(header, layout::kMipSizes + 4 * level);
  // A zero size marks an absent level, and its offset goes unchecked. Each caller decides whether
  // that ends the chain or is an error.
  if (size != 0 && (offset > fileSize || size > fileSize - offset)) {
    return fail(BlpError::Truncated);
  }
  return Chunk{offset, size};
}

Result<Mip, BlpError> decodePalettedLevel(std::span<const std::uint8_t> file, const Header& h,
                                          Chunk chunk, int w, int ht) {
  const std::size_t pixels = static_cast<std::size_t>(w) * ht;
  // BLP1 requires both the index bytes and the packed alpha, with no fallback to palette alpha.
  // For example, 8x8 at 1 bit needs 64 + 8 = 72 bytes.
  if (chunk.size < pixels + layout::alphaBytes(pixels, h.alphaBits))
    return fail(BlpError::Truncated);
  // prepare has checked that the palette lies inside the file.
  const std::uint8_t* palette = file.data() + layout::kPalette;
  const std::uint8_t* index = file.data() + chunk.offset;
  const std::uint8_t* alpha = index + pixels;
  Mip mip{w, ht, std::vector<std::uint8_t>(bgraBytes(w, ht))};
  for (std::size_t i = 0; i < pixels; ++i) {
    std::copy_n(palette + 4 * static_cast<std::size_t>(index[i]), 3, mip.bgra.data() + 4 * i);
    mip.bgra[4 * i + 3] = layout::packedAlpha(alpha, i, h.alphaBits);
  }
  return mip;
}

Result<Mip, BlpError> decodeJpegLevel(std::span<const std::uint8_t> file,
                                      std::span<const std::uint8_t> shared, Chunk chunk, int w,
                                      int ht) {
  // Each level gets a fresh stream: the shared header, then the chunk's bytes, which levelChunk
  // checked lie inside the file.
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
  // Both the held bytes and the file must reach past the size field before it is read.
  if (head.size() < layout::kJpegHeader || fileSize < layout::kJpegHeader) {
    return fail(BlpError::Truncated);
  }
  const std::size_t size = littleEndian32(head, layout::kJpegHeaderSize);
  // Cannot wrap: fileSize is at least kJpegHeader here.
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
  // Empty for paletted content.
  std::span<const std::uint8_t> shared;
};

Result<Prepared, BlpError> prepare(std::span<const std::uint8_t> file) {
  auto header = checkHeader(file);
  if (!header) return fail(header.error());
  if (isPaletted(*header)) {
    // The header is 156 bytes and the palette 1024 more, so a paletted file needs 1180 bytes.
    if (file.size() < layout::kPalette + layout::kPaletteBytes) return fail(BlpError::Truncated);
    return Prepared{*header, {}};
  }
  auto shared = sharedJpegHeader(file);
  if (!shared) return fail(shared.error());
  return Prepared{*header, *shared};
}

Result<Mip, BlpError> decodeLevel(std::span<const std::uint8_t> file, const Prepared& p,
                                  Chunk chunk, int k) {
  // Sides halve per level with a floor of 1: for example, level 3 of 100x20 is 12x2.
  const int w = layout::mipSide(p.header.width, k);
  const int ht = layout::mipSide(p.header.height, k);
  return isPaletted(p.header) ? decodePalettedLevel(file, p.header, chunk, w, ht)
                              : decodeJpegLevel(file, p.shared, chunk, w, ht);
}

// Rule: BLP2 levels decode one by one up to the first absent one, as BLP1's do.
Result<DecodedBlp, BlpError> decodeBlp2(std::span<const std::uint8_t> file, int maxLevels) {
  // Each level is passed to blp2::decodeLevel, which repeats the full header and placement checks.
  // The first DecodedBlp field receives the BLP2 type (0 JPEG, 1 direct).
  const auto header = blp2::checkHeader(file);
  if (!header) return fail(header.error());
  DecodedBlp out{
      littleEndian32(file, blp2::kType), header->alphaDepth, header->width, header->height, {}};
  for (int k = 0; k < std::min(header->levels, maxLevels); ++k) {
    // A zero size must stop the loop here, because blp2::levelChunk treats a zero size as
    // BadHeader rather than an absent level.
    if (littleEndian32(file, blp2::kMipSizes + 4 * static_cast<std::size_t>(k)) == 0) break;
    auto mip = blp2::decodeLevel(file, k);
    if (!mip) return fail(mip.error());
    out.mips.push_back(std::move(*mip));
  }
  // Having no level 0 is BadHeader, which also happens when maxLevels is 0 or less.
  if (out.mips.empty()) return fail(BlpError::BadHeader);
  return out;
}

}  // namespace

// Bgra leaves the switch, so it and any value outside the enum return "BGRA".
const char* encodingName(BlpEncoding encoding) {
  switch (encoding) {
    case BlpEncoding::Jpeg:
      return "JPEG";
    case BlpEncoding::Palette:
      return "palette";
    case BlpEncoding::Dxt1:
      return "DXT1";
    case BlpEncoding::Dxt3:
      return "DXT3";
    case BlpEncoding::Dxt5:
      return "DXT5";
    case BlpEncoding::Bgra:
      break;
  }
  return "BGRA";
}

Result<DecodedBlp, BlpError> decodeBlp(std::span<const std::uint8_t> file, int maxLevels) {
  if (isBlp2(file)) return decodeBlp2(file, maxLevels);
  auto prepared = prepare(file);
  if (!prepared) return fail(prepared.error());
  const Header& h = prepared->header;
  DecodedBlp out{h.content, h.alphaBits, h.width, h.height, {}};
  for (int k = 0; k < std::min(h.levels, maxLevels); ++k) {
    auto chunk = levelChunk(file, file.size(), k);
    if (!chunk) return fail(chunk.error());
    // The first absent level ends the chain, and later levels are not read even if they are
    // present.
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
  if (isBlp2(head)) return blp2::placeLevel(head, fileSize, level);
  auto header = checkHeader(head);
  if (!header) return fail(header.error());
  // Paletted files need the palette's end at 1180; JPEG files need the end of the shared header.
  std::uint64_t needed = layout::kPalette + layout::kPaletteBytes;
  if (!isPaletted(*header)) {
    auto shared = sharedJpegHeaderSize(head, fileSize);
    if (!shared) return fail(shared.error());
    needed = layout::kJpegHeader + *shared;
  }
  if (needed > fileSize) return fail(BlpError::Truncated);
  // Shared-data errors are reported before an out-of-range level.
  if (level < 0 || level >= header->levels) return fail(BlpError::BadHeader);
  auto chunk = levelChunk(head, fileSize, level);
  if (!chunk) return fail(chunk.error());
  // Unlike decodeBlp, which stops at an absent level, asking for one here is an error.
  if (chunk->size == 0) return fail(BlpError::BadHeader);
  // 64-bit, so offset + size cannot wrap; levelChunk has kept it within fileSize.
  needed = std::max<std::uint64_t>(needed, chunk->offset + chunk->size);
  return LevelPlacement{layout::mipSide(header->width, level),
                        layout::mipSide(header->height, level), header->alphaBits,
                        static_cast<std::size_t>(needed)};
}

Result<Mip, BlpError> decodeBlpLevel(std::span<const std::uint8_t> file, int level) {
  if (isBlp2(file)) return blp2::decodeLevel(file, level);
  // BLP1 placement does not compare the chunk with its pixels; decodePalettedLevel and the JPEG
  // decoder check that themselves.
  auto placed = placeBlpLevel(file, file.size(), level);
  if (!placed) return fail(placed.error());
  auto prepared = prepare(file);
  if (!prepared) return fail(prepared.error());
  // Cannot fail: placeBlpLevel has just accepted this level with the same size.
  const auto chunk = levelChunk(file, file.size(), level);
  return decodeLevel(file, *prepared, *chunk, level);
}

// Rule: a texture's levels are those placeBlpLevel accepts, from level 0 up to the first it
// refuses.
Result<BlpTexture, BlpError> describeBlpTexture(std::span<const std::uint8_t> head,
                                                std::uint64_t fileSize) {
  // If level 0 fails, the whole description fails. Version 1 and Jpeg are defaults that the lines
  // below correct.
  const auto levelZero = placeBlpLevel(head, fileSize, 0);
  if (!levelZero) return fail(levelZero.error());
  BlpTexture texture{
      1, BlpEncoding::Jpeg, levelZero->alphaBits, levelZero->width, levelZero->height, 1};
  if (isBlp2(head)) {
    texture.version = 2;
    texture.encoding = blp2::checkHeader(head)->encoding;
  } else if (littleEndian32(head, layout::kContent) == layout::kContentPaletted) {
    texture.encoding = BlpEncoding::Palette;
  }
  // Stops at the first level placeBlpLevel refuses, at the header's level count, or at kMaxMips.
  // For example, a 64x64 file with chunks for levels 0..3 only reports 4 levels.
  while (texture.levels < layout::kMaxMips && placeBlpLevel(head, fileSize, texture.levels)) {
    ++texture.levels;
  }
  return texture;
}

}  // namespace kelvaro::blp
