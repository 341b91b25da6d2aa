// BMP: the 12-byte OS/2 core header and the 40, 52, 56, 64, 108 and 124-byte
// info headers; 1, 4 and 8 bits a pixel through a colour table, 16 and 32
// bits through bit fields (5-5-5 and 8-8-8 when the file gives none), 24
// bits; RLE8 and RLE4; bottom-up and top-down rows. Alpha is read only
// through an alpha bit field (a 56-byte or longer header); every other
// picture is opaque. Rows are read and handed on one at a time.
//
// Refused from the header and the file's length before any pixel is
// decoded: unknown variants, sides over the cap, a file that ends before its
// last uncompressed row. Run-length data that ends before its end-of-bitmap
// code is refused where it ends.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <vector>

#include "picture/kept_rows.h"
#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace {

constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::array<std::uint32_t, 6> kInfoHeaderBytes{40, 52, 56, 64, 108, 124};
constexpr std::uint32_t kFirstWithColourMasks = 52;  // from here the masks sit inside the header
constexpr std::uint32_t kFirstWithAlphaMask = 56;
constexpr std::uint64_t kColourMaskBytes = 12;  // red, green, blue after a 40-byte header
constexpr std::size_t kLongestHeaders = kFileHeaderBytes + 124 + kColourMaskBytes;
constexpr std::uint32_t kNoCompression = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// One colour channel's bit field: where it starts and how wide it is.
struct Field {
  int shift = 0;
  int bits = 0;
};

struct BmpLayout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kNoCompression;
  bool coreHeader = false;  // 3-byte colour table entries
  int colours = 0;          // colour table entries (1, 4 and 8 bits)
  std::uint64_t tableStart = 0;
  std::uint64_t pixelStart = 0;
  std::uint64_t rowBytes = 0;  // one stored row, uncompressed
  Field blue, green, red, alpha;

  bool runLength() const { return compression == kRle8 || compression == kRle4; }
  bool hasAlpha() const { return alpha.bits > 0; }
};

bool probeBmp(std::span<const std::uint8_t> head) {
  return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

// Rule: a mask is one run of set bits (or none); anything else is refused.
std::optional<Field> fieldOf(std::uint32_t mask) {
  if (mask == 0) return Field{};
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  if (std::countr_one(mask >> shift) != bits) return std::nullopt;
  return Field{shift, bits};
}

// Rule: a field's value widened to 8 bits by repeating its bits (5 bits
// 11111 become 11111111, so white stays 255), narrowed by keeping the top 8.
std::uint8_t expandField(std::uint32_t value, int bits) {
  if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
  std::uint32_t out = 0;
  int filled = 0;
  while (filled < 8) {
    out = out << bits | value;
    filled += bits;
  }
  return static_cast<std::uint8_t>(out >> (filled - 8));
}

std::uint8_t channel(std::uint32_t pixel, Field field) {
  if (field.bits == 0) return 0;
  const std::uint32_t value = (pixel >> field.shift) & ((std::uint64_t{1} << field.bits) - 1);
  return expandField(value, field.bits);
}

// Rule: the masks of a bit-field picture, or those a plain 16-bit (5-5-5) or
// 32-bit (8-8-8, the fourth byte unused) picture implies.
std::optional<PictureError> readFields(std::span<const std::uint8_t> head, std::uint32_t infoSize,
                                       BmpLayout& layout) {
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  if (layout.compression != kBitFields) {
    masks = layout.bits == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                              : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
  } else {
    const std::size_t at = kFileHeaderBytes + (infoSize >= kFirstWithColourMasks ? 40 : infoSize);
    if (head.size() < at + kColourMaskBytes) return PictureError::Truncated;
    for (std::size_t i = 0; i < 3; ++i) masks[i] = littleEndian32(head, at + 4 * i);
    if (infoSize >= kFirstWithAlphaMask) masks[3] = littleEndian32(head, at + 12);
  }
  const auto red = fieldOf(masks[0]), green = fieldOf(masks[1]), blue = fieldOf(masks[2]),
             alpha = fieldOf(masks[3]);
  if (!red || !green || !blue || !alpha) return PictureError::BadHeader;
  layout.red = *red, layout.green = *green, layout.blue = *blue, layout.alpha = *alpha;
  return std::nullopt;
}

// Rule: known bit depths with the compressions that go with them, one
// plane, sides checked; the colour table (at most 256 entries) and the
// pixels come after the headers; uncompressed rows must all be in the file.
Result<BmpLayout, PictureError> readLayout(ByteSource& source) {
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  const auto head = source.readUpTo(kLongestHeaders);
  if (source.failed()) return fail(PictureError::ReadFailed);
  if (head.size() < kFileHeaderBytes + 4 || !probeBmp(head)) return fail(PictureError::Truncated);
  const std::uint32_t infoSize = littleEndian32(head, kFileHeaderBytes);
  const bool core = infoSize == kCoreHeaderBytes;
  if (!core && std::ranges::find(kInfoHeaderBytes, infoSize) == kInfoHeaderBytes.end())
    return fail(PictureError::BadHeader);
  if (head.size() < kFileHeaderBytes + (core ? kCoreHeaderBytes : 40))
    return fail(PictureError::Truncated);

  BmpLayout layout;
  layout.coreHeader = core;
  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0, used = 0;
  if (core) {
    width = littleEndian16(head, 18);
    height = littleEndian16(head, 20);
    planes = littleEndian16(head, 22);
    layout.bits = int(littleEndian16(head, 24));
  } else {
    width = static_cast<std::int32_t>(littleEndian32(head, 18));
    height = static_cast<std::int32_t>(littleEndian32(head, 22));
    planes = littleEndian16(head, 26);
    layout.bits = int(littleEndian16(head, 28));
    layout.compression = littleEndian32(head, 30);
    used = littleEndian32(head, 46);
  }
  const int bits = layout.bits;
  const std::uint32_t c = layout.compression;
  const bool known = (c == kNoCompression && (bits == 1 || bits == 4 || bits == 8 || bits == 16 ||
                                              bits == 24 || bits == 32)) ||
                     (c == kRle8 && bits == 8) || (c == kRle4 && bits == 4) ||
                     (c == kBitFields && (bits == 16 || bits == 32));
  if (!known || planes != 1 || height == INT_MIN) return fail(PictureError::BadHeader);
  layout.topDown = height < 0;
  if (auto error = checkSides(width, height < 0 ? -height : height)) return fail(*error);
  layout.width = int(width);
  layout.height = int(height < 0 ? -height : height);

  if (bits <= 8) {
    if (used > 256) return fail(PictureError::BadHeader);
    layout.colours = used != 0 ? int(used) : 1 << bits;
  } else if (bits != 24) {
    if (auto error = readFields(head, infoSize, layout)) return fail(*error);
  }
  const std::uint64_t masks =
      c == kBitFields && infoSize < kFirstWithColourMasks ? kColourMaskBytes : 0;
  layout.tableStart = kFileHeaderBytes + infoSize + masks;
  const std::uint64_t tableEnd = layout.tableStart + std::uint64_t(layout.colours) * (core ? 3 : 4);
  layout.pixelStart = std::max<std::uint64_t>(tableEnd, littleEndian32(head, 10));
  layout.rowBytes = (std::uint64_t(layout.width) * std::uint64_t(bits) + 31) / 32 * 4;
  if (layout.pixelStart > source.size()) return fail(PictureError::Truncated);
  if (!layout.runLength() &&
      layout.rowBytes * std::uint64_t(layout.height) > source.size() - layout.pixelStart)
    return fail(PictureError::Truncated);
  return layout;
}

Result<Description, PictureError> describeBmp(ByteSource& source) {
  const auto layout = readLayout(source);
  if (!layout) return fail(layout.error());
  return Description{"BMP", layout->width, layout->height, layout->hasAlpha()};
}

// The colour table as opaque BGRA entries, 256 of them: indices past the
// table's end are black.
Result<std::vector<std::uint8_t>, PictureError> readPalette(ByteSource& source,
                                                            const BmpLayout& layout) {
  std::vector<std::uint8_t> palette(256 * 4, 0);
  for (std::size_t i = 3; i < palette.size(); i += 4) palette[i] = 255;
  const std::size_t entryBytes = layout.coreHeader ? 3 : 4;
  std::vector<std::uint8_t> table(std::size_t(layout.colours) * entryBytes);
  if (!source.seek(layout.tableStart) || !source.readExact(table))
    return fail(source.shortReadError());
  for (std::size_t i = 0; i < std::size_t(layout.colours); ++i) {
    std::copy_n(&table[i * entryBytes], 3, &palette[i * 4]);
  }
  return palette;
}

// Stored row i is picture row i from the top when top-down, else from the bottom.
int pictureRow(const BmpLayout& layout, int stored) {
  return layout.topDown ? stored : layout.height - 1 - stored;
}

void indicesToBgra(const std::uint8_t* indices, int width, const std::vector<std::uint8_t>& palette,
                   std::uint8_t* bgra) {
  for (int x = 0; x < width; ++x)
    std::copy_n(&palette[std::size_t{indices[x]} * 4], 4, bgra + 4 * x);
}

// Rule: one stored uncompressed row as BGRA: indices packed from the high
// bits of each byte, 24-bit blue-green-red triples, 16 and 32-bit
// little-endian values cut into their fields.
void rowToBgra(const std::uint8_t* row, const BmpLayout& layout,
               const std::vector<std::uint8_t>& palette, std::uint8_t* bgra) {
  const int bits = layout.bits;
  for (int x = 0; x < layout.width; ++x, bgra += 4) {
    if (bits <= 8) {
      const std::size_t bit = std::size_t(x) * std::size_t(bits);
      const unsigned index = (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1);
      std::copy_n(&palette[index * 4], 4, bgra);
    } else if (bits == 24) {
      std::copy_n(row + 3 * std::size_t(x), 3, bgra);
      bgra[3] = 255;
    } else {
      const std::size_t bytes = std::size_t(bits) / 8;
      const std::uint8_t* p = row + bytes * std::size_t(x);
      const std::uint32_t value =
          bits == 16 ? littleEndian16({p, 2}, 0) : littleEndian32({p, 4}, 0);
      bgra[0] = channel(value, layout.blue);
      bgra[1] = channel(value, layout.green);
      bgra[2] = channel(value, layout.red);
      bgra[3] = layout.hasAlpha() ? channel(value, layout.alpha) : 255;
    }
  }
}

Result<bitmap::Pixels, PictureError> decodeRows(ByteSource& source, const BmpLayout& layout,
                                                const std::vector<std::uint8_t>& palette,
                                                KeptRows& kept) {
  std::vector<std::uint8_t> row(layout.rowBytes);
  std::vector<std::uint8_t> bgra(bitmap::bgraBytes(layout.width, 1));
  if (!source.seek(layout.pixelStart)) return fail(PictureError::Truncated);
  for (int stored = 0; stored < layout.height; ++stored) {
    if (!source.readExact(row)) return fail(source.shortReadError());
    rowToBgra(row.data(), layout, palette, bgra.data());
    kept.addPixels(pictureRow(layout, stored), bgra.data(), layout.width);
  }
  return kept.take();
}

// --- run-length data ---------------------------------------------------------

// Bytes from the source through a buffer of our own: run-length data is read
// a byte or two at a time.
class ByteStream {
 public:
  explicit ByteStream(ByteSource& source) : source_(source) {}
  std::optional<std::uint8_t> next() {
    if (position_ == length_) {
      length_ = source_.readSome(buffer_);
      position_ = 0;
      if (length_ == 0) return std::nullopt;
    }
    return buffer_[position_++];
  }

 private:
  ByteSource& source_;
  std::array<std::uint8_t, 64 * 1024> buffer_{};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
};

// The rows the run-length codes paint, one stored row held at a time (the
// codes only ever move on): pixels the codes skip keep index 0.
class RunRows {
 public:
  RunRows(const BmpLayout& layout, const std::vector<std::uint8_t>& palette, KeptRows& kept)
      : layout_(layout),
        palette_(palette),
        kept_(kept),
        indices_(std::size_t(layout.width), 0),
        bgra_(bitmap::bgraBytes(layout.width, 1)) {}

  void put(const std::uint8_t* indices, int count) {
    for (int i = 0; i < count && x_ < layout_.width && row_ < layout_.height; ++i, ++x_) {
      indices_[std::size_t(x_)] = indices[i];
    }
  }
  void endOfLine() { moveTo(0, row_ + 1); }
  void delta(int right, int down) { moveTo(x_ + right, row_ + down); }
  // Sends the rows not yet sent.
  void finish() { moveTo(0, layout_.height); }

 private:
  void moveTo(int x, int row) {
    while (row_ < std::min(row, layout_.height)) sendRow();
    x_ = x;
  }
  void sendRow() {
    indicesToBgra(indices_.data(), layout_.width, palette_, bgra_.data());
    kept_.addPixels(pictureRow(layout_, row_), bgra_.data(), layout_.width);
    std::ranges::fill(indices_, 0);
    ++row_;
  }

  const BmpLayout& layout_;
  const std::vector<std::uint8_t>& palette_;
  KeptRows& kept_;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint8_t> bgra_;
  int x_ = 0;
  int row_ = 0;  // stored row, 0 the first in the file
};

// Rule: colour indices of one run (one index in RLE8, two alternating in
// RLE4) or absolute stretch, the high nibble first.
void unpack(const std::uint8_t* packed, int count, int bits, std::uint8_t* indices) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t byte = packed[bits == 8 ? i : i / 2];
    indices[i] = bits == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F);
  }
}

// Rule: a pair (n > 0, v) is a run of n; (0, 0) ends a line, (0, 1) the
// picture, (0, 2, dx, dy) moves; (0, n >= 3) is n stored indices, padded to
// a whole 16-bit word. False when the data ends before the end code.
bool walkRuns(ByteStream& in, int bits, RunRows& rows) {
  std::array<std::uint8_t, 256> packed{};
  std::array<std::uint8_t, 256> indices{};
  for (;;) {
    const auto first = in.next();
    const auto second = first ? in.next() : std::nullopt;
    if (!second) return false;
    if (*first > 0) {
      packed.fill(*second);
      unpack(packed.data(), *first, bits, indices.data());
      rows.put(indices.data(), *first);
      continue;
    }
    if (*second == 1) return true;
    if (*second == 0) {
      rows.endOfLine();
    } else if (*second == 2) {
      const auto right = in.next();
      const auto down = right ? in.next() : std::nullopt;
      if (!down) return false;
      rows.delta(*right, *down);
    } else {
      const int count = *second;
      const int bytes = bits == 8 ? count : (count + 1) / 2;
      for (int i = 0; i < bytes + (bytes & 1); ++i) {
        const auto byte = in.next();
        if (!byte) return false;
        packed[std::size_t(i)] = *byte;
      }
      unpack(packed.data(), count, bits, indices.data());
      rows.put(indices.data(), count);
    }
  }
}

Result<bitmap::Pixels, PictureError> decodeRuns(ByteSource& source, const BmpLayout& layout,
                                                const std::vector<std::uint8_t>& palette,
                                                KeptRows& kept) {
  if (!source.seek(layout.pixelStart)) return fail(PictureError::Truncated);
  RunRows rows(layout, palette, kept);
  ByteStream in(source);
  if (!walkRuns(in, layout.bits, rows)) return fail(source.shortReadError());
  rows.finish();
  return kept.take();
}

Result<bitmap::Pixels, PictureError> decodeBmpChecked(ByteSource& source,
                                                      const DecodeRequest& request) {
  const auto layout = readLayout(source);
  if (!layout) return fail(layout.error());
  const auto palette = readPalette(source, *layout);
  if (!palette) return fail(palette.error());
  const Sides sides = keptSides(layout->width, layout->height, request);
  KeptRows kept(layout->width, layout->height, sides.width, sides.height);
  return layout->runLength() ? decodeRuns(source, *layout, *palette, kept)
                             : decodeRows(source, *layout, *palette, kept);
}

Result<bitmap::Pixels, PictureError> decodeBmp(ByteSource& source, const DecodeRequest& request) {
  return withMemoryGuard([&] { return decodeBmpChecked(source, request); });
}

}  // namespace

const Reader kBmpReader{"BMP", "bmp dib", probeBmp, describeBmp, decodeBmp};

}  // namespace kelvaro::picture
