/*
 * Decodes BLP2 textures one level at a time. checkHeader turns the fixed 148-byte header into a
 * Header. placeLevel checks that the shared bytes (palette or shared JPEG header) and one level's
 * chunk lie inside the file and are large enough. decodeLevel repeats those checks on a file held
 * in memory, then dispatches to the palette, JPEG, plain BGRA or DXT path. placeLevel reads only
 * the header bytes and the file's size, so a caller can learn how much of a file to read before
 * holding it whole.
 */
#include "blp/blp2.h"

#include <algorithm>
#include <cstring>

#include "blp/blp_layout.h"
#include "blp/dxt.h"
#include "blp/jpeg_codec.h"
#include "blp/pixels.h"

namespace kelvaro::blp::blp2 {
namespace {

// A level's byte range in the file, taken from the header's offset and size tables.
struct Chunk {
  std::size_t offset;
  std::size_t size;
};

// Rule: the alpha encoding names the DXT block format; other values are not read.
Result<BlpEncoding, BlpError> dxtEncoding(std::uint8_t alphaEncoding) {
  switch (alphaEncoding) {
    case kAlphaDxt1:
      return BlpEncoding::Dxt1;
    case kAlphaDxt3:
      return BlpEncoding::Dxt3;
    case kAlphaDxt5:
      return BlpEncoding::Dxt5;
    default:
      return fail(BlpError::BadHeader);
  }
}

// Type 0 is JPEG whatever the encoding byte holds. Type 1 is read further by its encoding byte,
// and DXT also by its alpha-encoding byte. Any other type or encoding is BadHeader.
Result<BlpEncoding, BlpError> encodingOf(std::span<const std::uint8_t> head) {
  const std::uint32_t type = littleEndian32(head, kType);
  if (type == kTypeJpeg) return BlpEncoding::Jpeg;
  if (type != kTypeDirect) return fail(BlpError::BadHeader);
  switch (head[kEncoding]) {
    case kEncodingPalette:
      return BlpEncoding::Palette;
    case kEncodingDxt:
      return dxtEncoding(head[kAlphaEncoding]);
    case kEncodingBgra:
      return BlpEncoding::Bgra;
    default:
      return fail(BlpError::BadHeader);
  }
}

// Meaningful only for the three DXT encodings: any other encoding maps to Dxt5, so callers test
// isDxt or dispatch on the encoding first.
DxtFormat dxtFormat(BlpEncoding encoding) {
  return encoding == BlpEncoding::Dxt1   ? DxtFormat::Dxt1
         : encoding == BlpEncoding::Dxt3 ? DxtFormat::Dxt3
                                         : DxtFormat::Dxt5;
}

bool isDxt(BlpEncoding encoding) {
  return encoding == BlpEncoding::Dxt1 || encoding == BlpEncoding::Dxt3 ||
         encoding == BlpEncoding::Dxt5;
}

// Rule: the bytes a level's pixels need at least. A paletted level may hold its indexes
// alone (its alpha then comes from the palette, see decodePalette).
std::uint64_t leastLevelBytes(const Header& h, int width, int height) {
  // Computed in 64 bits so that 4 * width * height cannot overflow. For example, a 4x2 level needs
  // 8 bytes paletted or 32 bytes as BGRA.
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (h.encoding == BlpEncoding::Palette) return pixels;
  if (h.encoding == BlpEncoding::Bgra) return 4 * pixels;
  if (isDxt(h.encoding)) return dxtLevelBytes(width, height, dxtFormat(h.encoding));
  return 1;  // JPEG: the stream's own checks decide
}

// Rule: the bytes from the file's start every level needs: the header, and the palette or
// the shared JPEG header (its size field checked against the file).
Result<std::uint64_t, BlpError> sharedBytes(std::span<const std::uint8_t> head,
                                            std::uint64_t fileSize, const Header& h) {
  // The palette is 256 four-byte entries from offset 148, so a paletted file needs 148 + 1024 =
  // 1172 bytes. DXT and BGRA files need only the header. placeLevel compares the result with the
  // file size.
  if (h.encoding == BlpEncoding::Palette) return kPalette + layout::kPaletteBytes;
  if (h.encoding != BlpEncoding::Jpeg) return kHeaderSize;
  // Both the held bytes and the file must reach past the u32 size field at 148 before that field
  // is read.
  if (head.size() < kJpegHeader || fileSize < kJpegHeader) return fail(BlpError::Truncated);
  const std::uint64_t size = littleEndian32(head, kJpegHeaderSize);
  // After the check above, fileSize - kJpegHeader cannot wrap, and comparing against it keeps
  // kJpegHeader + size from exceeding the file.
  if (size > fileSize - kJpegHeader) return fail(BlpError::Truncated);
  return kJpegHeader + size;
}

Result<Chunk, BlpError> levelChunk(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                                   int level) {
  // Offsets and sizes are u32 entries in two tables of 4-byte slots. Callers keep level below the
  // header's level count.
  const std::size_t offset =
      littleEndian32(head, kMipOffsets + 4 * static_cast<std::size_t>(level));
  const std::size_t size = littleEndian32(head, kMipSizes + 4 * static_cast<std::size_t>(level));
  // A zero size is an error here, not the end of the chain. decodeBlp2 stops at a zero size before
  // this function is ever reached.
  if (size == 0) return fail(BlpError::BadHeader);
  // offset is tested first, so fileSize - offset cannot wrap.
  if (offset > fileSize || size > fileSize - offset) return fail(BlpError::Truncated);
  return Chunk{offset, size};
}

// Rule: with alpha bits the indexes are followed by packed alpha as in BLP1. A level that
// holds its indexes alone takes each pixel's alpha from its palette entry's fourth byte, as
// some writers store it.
Mip decodePalette(std::span<const std::uint8_t> file, const Header& h, Chunk chunk, int w, int ht) {
  // placeLevel has ensured the chunk holds at least the index bytes. Packed alpha is used only
  // when the chunk also holds alphaBytes for the depth. Example: a 4x4 level at depth 4 needs 16 +
  // 8 = 24 bytes for packed alpha, so a 16-byte chunk takes alpha from the palette. At depth 0
  // alphaBytes is 0, packed holds, and packedAlpha gives 255.
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(ht);
  const std::uint8_t* palette = file.data() + kPalette;
  const std::uint8_t* index = file.data() + chunk.offset;
  const std::uint8_t* alpha = index + pixels;
  const bool packed = chunk.size >= pixels + layout::alphaBytes(pixels, h.alphaDepth);
  Mip mip{w, ht, std::vector<std::uint8_t>(bgraBytes(w, ht))};
  for (std::size_t i = 0; i < pixels; ++i) {
    // Each index byte selects one of the 256 four-byte entries, which lie inside the file because
    // placeLevel checked the shared bytes.
    const std::uint8_t* entry = palette + 4 * static_cast<std::size_t>(index[i]);
    std::copy_n(entry, 3, mip.bgra.data() + 4 * i);
    mip.bgra[4 * i + 3] = packed ? layout::packedAlpha(alpha, i, h.alphaDepth) : entry[3];
  }
  return mip;
}

// The stream is the shared header followed by this level's chunk. placeLevel has already checked
// the shared size field against the file.
Result<Mip, BlpError> decodeJpeg(std::span<const std::uint8_t> file, Chunk chunk, int w, int ht) {
  const std::size_t shared = littleEndian32(file, kJpegHeaderSize);
  std::vector<std::uint8_t> stream(
      file.begin() + kJpegHeader, file.begin() + static_cast<std::ptrdiff_t>(kJpegHeader + shared));
  const auto data = file.subspan(chunk.offset, chunk.size);
  stream.insert(stream.end(), data.begin(), data.end());
  auto bgra = decodeRawJpeg(stream, w, ht);
  if (!bgra) return fail(bgra.error());
  return Mip{w, ht, std::move(*bgra)};
}

Result<Mip, BlpError> decodePixels(std::span<const std::uint8_t> file, const Header& h, Chunk chunk,
                                   int w, int ht) {
  // The BGRA case copies exactly width * height * 4 bytes from the chunk's start and ignores any
  // bytes after them. leastLevelBytes guarantees those bytes exist.
  const auto data = file.subspan(chunk.offset, chunk.size);
  switch (h.encoding) {
    case BlpEncoding::Palette:
      return decodePalette(file, h, chunk, w, ht);
    case BlpEncoding::Jpeg:
      return decodeJpeg(file, chunk, w, ht);
    case BlpEncoding::Bgra:
      return Mip{w, ht,
                 std::vector<std::uint8_t>(
                     data.begin(), data.begin() + static_cast<std::ptrdiff_t>(bgraBytes(w, ht)))};
    // Only the three DXT encodings reach here, since checkHeader admits no other.
    default: {
      auto picture = decodeDxt(data, w, ht, dxtFormat(h.encoding));
      if (!picture) return fail(picture.error());
      return Mip{w, ht, std::move(picture->bgra)};
    }
  }
}

}  // namespace

// The signature is tested before the length, so a short input that is not BLP2 reports NotBlp
// rather than Truncated.
Result<Header, BlpError> checkHeader(std::span<const std::uint8_t> head) {
  if (head.size() < 4 || std::memcmp(head.data(), "BLP2", 4) != 0) return fail(BlpError::NotBlp);
  if (head.size() < kHeaderSize) return fail(BlpError::Truncated);
  const auto encoding = encodingOf(head);
  if (!encoding) return fail(encoding.error());
  const std::uint32_t width = littleEndian32(head, kWidth);
  const std::uint32_t height = littleEndian32(head, kHeight);
  if (!validDimensions(width, height)) return fail(BlpError::BadDimensions);
  const std::uint32_t depth = head[kAlphaDepth];
  // The alpha depth is restricted only for paletted levels. For the other encodings it only
  // decides whether decodeLevel forces the picture opaque.
  if (*encoding == BlpEncoding::Palette && depth != 0 && depth != 1 && depth != 4 && depth != 8) {
    return fail(BlpError::BadHeader);
  }
  const int w = static_cast<int>(width);
  const int ht = static_cast<int>(height);
  // Counts the whole claimed chain without looking at chunks: for example 256x64 gives
  // bit_width(256) = 9 levels.
  const int levels = head[kHasMipmaps] != 0 ? layout::mipCount(w, ht) : 1;
  return Header{*encoding, depth, w, ht, levels};
}

Result<LevelPlacement, BlpError> placeLevel(std::span<const std::uint8_t> head,
                                            std::uint64_t fileSize, int level) {
  const auto header = checkHeader(head);
  if (!header) return fail(header.error());
  const auto shared = sharedBytes(head, fileSize, *header);
  if (!shared) return fail(shared.error());
  // Paletted, DXT and BGRA files get their only file-size check on the shared bytes here.
  if (*shared > fileSize) return fail(BlpError::Truncated);
  if (level < 0 || level >= header->levels) return fail(BlpError::BadHeader);
  const auto chunk = levelChunk(head, fileSize, level);
  if (!chunk) return fail(chunk.error());
  const int w = layout::mipSide(header->width, level);
  const int ht = layout::mipSide(header->height, level);
  // This check makes decodeLevel's palette, BGRA and DXT paths read only inside the chunk.
  if (chunk->size < leastLevelBytes(*header, w, ht)) return fail(BlpError::Truncated);
  // The file prefix a level needs ends at the furthest byte of either the shared data or the
  // chunk. For example, a chunk of 500 bytes at 2000 with a 1172-byte palette needs 2500 bytes.
  const std::uint64_t needed = std::max<std::uint64_t>(*shared, chunk->offset + chunk->size);
  return LevelPlacement{w, ht, header->alphaDepth, static_cast<std::size_t>(needed)};
}

Result<Mip, BlpError> decodeLevel(std::span<const std::uint8_t> file, int level) {
  // Validation uses the span's own size. The two dereferences below repeat checks that placeLevel
  // has just passed, so they hold values.
  const auto placed = placeLevel(file, file.size(), level);
  if (!placed) return fail(placed.error());
  const Header header = *checkHeader(file);
  const Chunk chunk = *levelChunk(file, file.size(), level);
  auto mip = decodePixels(file, header, chunk, placed->width, placed->height);
  // An alpha depth of 0 overrides every alpha byte that the pixel data produced, including DXT and
  // BGRA alpha.
  if (mip && header.alphaDepth == 0) {
    for (std::size_t i = 3; i < mip->bgra.size(); i += 4) mip->bgra[i] = 255;
  }
  return mip;
}

}  // namespace kelvaro::blp::blp2
