// DDS textures through the reader table: level 0, decoded a block row (or a pixel row) at
// a time into the kept rows, so that a large texture is never held whole. What is read and
// what is not: dds.h.
#include <algorithm>
#include <bit>
#include <cstring>

#include "bitmap/pixels.h"
#include "picture/dds.h"
#include "picture/kept_rows.h"
#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace dds {
namespace {

// Byte offsets from the start of the file, the four-byte "DDS " included, so each field of the
// 124-byte header sits 4 bytes past its place in that header.
constexpr std::size_t kSize = 4;
constexpr std::size_t kHeight = 12;
constexpr std::size_t kWidth = 16;
constexpr std::size_t kMipCount = 28;
constexpr std::size_t kPixelFlags = 80;
constexpr std::size_t kFourCc = 84;
constexpr std::size_t kBitCount = 88;
constexpr std::size_t kMasks = 92;  // red, green, blue, alpha
constexpr std::size_t kDxgiFormat = 128;
constexpr std::uint32_t kHeaderSize = 124;
// Pixel data follows the header at 4 + 124, or after the DX10 header too at 128 + 20.
constexpr std::uint64_t kLegacyData = 128;
constexpr std::uint64_t kDx10Data = 148;

constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCcFlag = 0x4;
constexpr std::uint32_t kRgb = 0x40;

// Packs four characters so that the first lands in the low byte, which lets a code be compared
// with a little-endian 32-bit read of the field.
constexpr std::uint32_t fourCc(const char (&code)[5]) {
  return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
         std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

// DXGI formats read from a DX10 header.
enum Dxgi : std::uint32_t {
  kR8G8B8A8 = 28,
  kR8G8B8A8Srgb = 29,
  kBc1 = 71,
  kBc1Srgb = 72,
  kBc2 = 74,
  kBc2Srgb = 75,
  kBc3 = 77,
  kBc3Srgb = 78,
  kB8G8R8A8 = 87,
  kB8G8R8X8 = 88,
  kB8G8R8A8Srgb = 91,
  kB8G8R8X8Srgb = 93,
};

// hasAlpha is set for every block format from the header alone, so describing never needs to look
// at the blocks.
void setBlocks(Header& h, blp::DxtFormat format) {
  h.blocks = true;
  h.dxt = format;
  h.hasAlpha = true;  // DXT1 too: its 1-bit alpha
  h.encoding = format == blp::DxtFormat::Dxt1   ? "DXT1"
               : format == blp::DxtFormat::Dxt3 ? "DXT3"
                                                : "DXT5";
}

// Byte positions of red, green, blue and alpha (-1: none) in pixels of `bytes` bytes.
void setPixels(Header& h, int bytes, int red, int green, int blue, int alpha) {
  h.pixelBytes = bytes;
  h.red = red;
  h.green = green;
  h.blue = blue;
  h.alpha = alpha;
  h.hasAlpha = alpha >= 0;
  // The string starts as all 'X', so a byte that no channel names shows as X. For example, 4 bytes
  // with red 2, green 1, blue 0 and alpha -1 gives "BGRX".
  h.encoding.assign(static_cast<std::size_t>(bytes), 'X');
  h.encoding[static_cast<std::size_t>(red)] = 'R';
  h.encoding[static_cast<std::size_t>(green)] = 'G';
  h.encoding[static_cast<std::size_t>(blue)] = 'B';
  if (alpha >= 0) h.encoding[static_cast<std::size_t>(alpha)] = 'A';
}

std::optional<PictureError> readDx10(std::span<const std::uint8_t> head, Header& h) {
  // A shorter file gives a shorter head; the format field at 128 is only read once all 148 bytes
  // are present.
  if (head.size() < kDx10Data) return PictureError::Truncated;
  // This replaces the 128 that readPixelFormat set before calling here.
  h.dataOffset = kDx10Data;
  // UNORM and SRGB share a case because SRGB is decoded as stored. The X8 formats get alpha -1,
  // which decode turns into 255.
  switch (littleEndian32(head, kDxgiFormat)) {
    case kBc1:
    case kBc1Srgb:
      setBlocks(h, blp::DxtFormat::Dxt1);
      break;
    case kBc2:
    case kBc2Srgb:
      setBlocks(h, blp::DxtFormat::Dxt3);
      break;
    case kBc3:
    case kBc3Srgb:
      setBlocks(h, blp::DxtFormat::Dxt5);
      break;
    case kR8G8B8A8:
    case kR8G8B8A8Srgb:
      setPixels(h, 4, 0, 1, 2, 3);
      break;
    case kB8G8R8A8:
    case kB8G8R8A8Srgb:
      setPixels(h, 4, 2, 1, 0, 3);
      break;
    case kB8G8R8X8:
    case kB8G8R8X8Srgb:
      setPixels(h, 4, 2, 1, 0, -1);
      break;
    default:
      return PictureError::DdsFormat;
  }
  return std::nullopt;
}

// Rule: a mask names a byte when it is 0xFF shifted by whole bytes inside the pixel.
int maskByte(std::uint32_t mask, int bytes) {
  // Only shifts inside the pixel are tried. In a 3-byte pixel, 0xFF000000 gives -1, while
  // 0x00FF0000 gives 2.
  for (int k = 0; k < bytes; ++k) {
    if (mask == std::uint32_t{0xFF} << (8 * k)) return k;
  }
  return -1;
}

std::optional<PictureError> readMasks(std::span<const std::uint8_t> head, std::uint32_t flags,
                                      Header& h) {
  const std::uint32_t bits = littleEndian32(head, kBitCount);
  if (bits != 24 && bits != 32) return PictureError::DdsFormat;
  const int bytes = static_cast<int>(bits / 8);
  const int red = maskByte(littleEndian32(head, kMasks), bytes);
  const int green = maskByte(littleEndian32(head, kMasks + 4), bytes);
  const int blue = maskByte(littleEndian32(head, kMasks + 8), bytes);
  const std::uint32_t alphaMask = littleEndian32(head, kMasks + 12);
  int alpha = -1;
  // The alpha mask counts only when the alpha flag is set and the mask is nonzero. Otherwise alpha
  // stays -1 and pixels decode opaque.
  if ((flags & kAlphaPixels) != 0 && alphaMask != 0) {
    alpha = maskByte(alphaMask, bytes);
    if (alpha < 0) return PictureError::DdsFormat;
  }
  if (red < 0 || green < 0 || blue < 0) return PictureError::DdsFormat;
  // Two channels sharing one byte is a contradiction in the header, not an unread format. An alpha
  // of -1 never matches, since the colour positions are all 0 or more.
  if (red == green || red == blue || green == blue || alpha == red || alpha == green ||
      alpha == blue) {
    return PictureError::BadHeader;
  }
  setPixels(h, bytes, red, green, blue, alpha);
  return std::nullopt;
}

std::optional<PictureError> readPixelFormat(std::span<const std::uint8_t> head, Header& h) {
  const std::uint32_t flags = littleEndian32(head, kPixelFlags);
  h.dataOffset = kLegacyData;
  // When the four-character flag is set, the RGB flag and the masks are ignored.
  if ((flags & kFourCcFlag) != 0) {
    const std::uint32_t code = littleEndian32(head, kFourCc);
    if (code == fourCc("DX10")) return readDx10(head, h);
    if (code == fourCc("DXT1")) {
      setBlocks(h, blp::DxtFormat::Dxt1);
    } else if (code == fourCc("DXT3")) {
      setBlocks(h, blp::DxtFormat::Dxt3);
    } else if (code == fourCc("DXT5")) {
      setBlocks(h, blp::DxtFormat::Dxt5);
    } else {
      return PictureError::DdsFormat;
    }
    return std::nullopt;
  }
  // With neither flag set (luminance, for example) the format is not read.
  if ((flags & kRgb) != 0) return readMasks(head, flags, h);
  return PictureError::DdsFormat;
}

}  // namespace

bool probe(std::span<const std::uint8_t> head) {
  return head.size() >= 4 && std::memcmp(head.data(), "DDS ", 4) == 0;
}

Result<Header, PictureError> readHeader(std::span<const std::uint8_t> head,
                                        std::uint64_t fileSize) {
  if (!probe(head)) return fail(PictureError::BadHeader);
  // The whole legacy header must be present before any field is read. The DX10 header's extra 20
  // bytes are checked in readDx10.
  if (head.size() < kLegacyData) return fail(PictureError::Truncated);
  if (littleEndian32(head, kSize) != kHeaderSize) return fail(PictureError::BadHeader);
  const std::uint32_t width = littleEndian32(head, kWidth);
  const std::uint32_t height = littleEndian32(head, kHeight);
  // The sides are checked before they are cast to int below.
  if (const auto error = checkSides(width, height)) return fail(*error);
  Header h;
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  if (const auto error = readPixelFormat(head, h)) return fail(*error);
  // chain counts the levels down to 1 on the longer side: bit_width(256) is 9, for 256, 128, ...,
  // 1. Clamping makes a mip count of 0 mean one level and keeps a larger count from going past
  // that last level.
  const int chain = std::bit_width(static_cast<unsigned>(std::max(h.width, h.height)));
  h.levels = static_cast<int>(std::clamp<std::uint32_t>(littleEndian32(head, kMipCount), 1,
                                                        static_cast<std::uint32_t>(chain)));
  // Only level 0 has to fit, because levelsInside returns 0 exactly when level 0 ends past
  // fileSize.
  if (levelsInside(h, fileSize) == 0) return fail(PictureError::Truncated);
  return h;
}

int levelSide(int side, int level) {
  // For example, side 300 at level 3 gives 300 >> 3 = 37; at level 9 the shift gives 0, which is
  // raised to 1.
  return std::max(1, side >> level);
}

std::uint64_t levelBytes(const Header& h, int level) {
  const int w = levelSide(h.width, level);
  const int ht = levelSide(h.height, level);
  if (h.blocks) return blp::dxtLevelBytes(w, ht, h.dxt);
  return std::uint64_t(w) * std::uint64_t(ht) * std::uint64_t(h.pixelBytes);
}

std::uint64_t levelOffset(const Header& h, int level) {
  std::uint64_t offset = h.dataOffset;
  // The levels lie back to back, so the offset is the sum of every earlier level's bytes, summed
  // again on each call.
  for (int k = 0; k < level; ++k) offset += levelBytes(h, k);
  return offset;
}

int levelsInside(const Header& h, std::uint64_t fileSize) {
  int levels = 0;
  std::uint64_t end = h.dataOffset;
  while (levels < h.levels) {
    end += levelBytes(h, levels);
    // Counting stops at the first level that overruns, even if a smaller level after it would fit.
    if (end > fileSize) break;
    ++levels;
  }
  return levels;
}

// A block unit is sized as a level one pixel high; a pixel unit is one row, for example a width of
// 100 times 3 bytes gives 300.
RowDecoder::RowDecoder(const Header& header, int level)
    : header_(header),
      width_(levelSide(header.width, level)),
      height_(levelSide(header.height, level)),
      unitBytes_(header.blocks ? static_cast<std::size_t>(blp::dxtLevelBytes(width_, 1, header.dxt))
                               : static_cast<std::size_t>(width_) * header.pixelBytes) {}

int RowDecoder::decode(std::span<const std::uint8_t> unit, int y,
                       std::span<std::uint8_t> bgra) const {
  if (header_.blocks) {
    // The bottom block row may hold fewer than four rows: a height of 10 gives 4, 4, then 10 - 8 =
    // 2.
    const int rows = std::min(4, height_ - y);
    blp::decodeDxtBlockRow(unit, width_, rows, header_.dxt, bgra);
    return rows;
  }
  const std::size_t step = static_cast<std::size_t>(header_.pixelBytes);
  for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
    const std::uint8_t* in = unit.data() + x * step;
    std::uint8_t* out = bgra.data() + 4 * x;
    // Each stored byte is picked by its channel position and written in B, G, R, A order.
    out[0] = in[header_.blue];
    out[1] = in[header_.green];
    out[2] = in[header_.red];
    out[3] = header_.alpha >= 0 ? in[header_.alpha] : 255;
  }
  return 1;
}

}  // namespace dds

namespace {

Result<dds::Header, PictureError> readDdsHeader(ByteSource& source) {
  // Reading always starts from 0, so describe and decode work in either order on the same source.
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  // A file shorter than kHeadBytes gives fewer bytes, which readHeader judges. failed() separates
  // a system failure from a file that is simply short.
  const auto head = source.readUpTo(dds::kHeadBytes);
  if (source.failed()) return fail(PictureError::ReadFailed);
  return dds::readHeader(head, source.size());
}

Result<Description, PictureError> describeDds(ByteSource& source) {
  const auto header = readDdsHeader(source);
  if (!header) return fail(header.error());
  // Only the header is read, so alpha is reported for any DXT file even when every block is
  // opaque.
  return Description{"DDS", header->width, header->height, header->hasAlpha};
}

// Level 0, unit by unit from the source into the kept rows: one block row of the file and
// four decoded rows held at a time.
Result<bitmap::Pixels, PictureError> decodeDdsChecked(ByteSource& source,
                                                      const DecodeRequest& request) {
  const auto header = readDdsHeader(source);
  if (!header) return fail(header.error());
  const dds::RowDecoder decoder(*header, 0);
  const Sides kept = keptSides(decoder.width(), decoder.height(), request);
  KeptRows rows(decoder.width(), decoder.height(), kept.width, kept.height);
  std::vector<std::uint8_t> unit(decoder.unitBytes());
  // One strip of rowsPerUnit decoded rows is reused for every unit.
  std::vector<std::uint8_t> strip(bitmap::bgraBytes(decoder.width(), decoder.rowsPerUnit()));
  if (!source.seek(header->dataOffset)) return fail(PictureError::Truncated);
  for (int y = 0; y < decoder.height(); y += decoder.rowsPerUnit()) {
    // shortReadError gives ReadFailed for a system failure and Truncated when the data ends early.
    if (!source.readExact(unit)) return fail(source.shortReadError());
    // At the bottom of a block level, decode returns fewer than four rows, so only those rows are
    // handed on.
    const int decoded = decoder.decode(unit, y, strip);
    for (int r = 0; r < decoded; ++r) {
      // Row r of the strip starts r whole rows of width pixels in.
      rows.addPixels(y + r, strip.data() + bitmap::bgraBytes(decoder.width(), r), decoder.width());
    }
  }
  return rows.take();
}

Result<bitmap::Pixels, PictureError> decodeDds(ByteSource& source, const DecodeRequest& request) {
  return withMemoryGuard([&] { return decodeDdsChecked(source, request); });
}

}  // namespace

// Registers dds::probe, describeDds and decodeDds under the name DDS.
const Reader kDdsReader{"DDS", "dds", dds::probe, describeDds, decodeDds};

}  // namespace kelvaro::picture
