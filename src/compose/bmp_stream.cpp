/*
 * Decodes BMP files in bands of rows into a RowSink, so that a large picture can be reduced
 * without ever being held whole. readBmpLayout reads the headers once into a BmpLayout, and the
 * other two entry points both rely on it. checkBmpComplete checks that the pixel data is all
 * there. decodeBmpReduced then picks one of two paths. Run-length files are walked code by code by
 * walkRuns, and RunRows expands them into palette colours. Uncompressed files are cut into small
 * BMP files of a band each, and Qt's reader decodes those. Both paths hand rows to the sink in
 * picture order (top row 0) and end with sink.take().
 */
#include "compose/bmp_stream.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <climits>
#include <span>
#include <vector>

#include "bitmap/bmp_file.h"
#include "compose/row_sink.h"

namespace kelvaro::compose {
namespace {

using runtime::ImportError;

constexpr qint64 kFileHeaderBytes = 14;
constexpr int kCoreInfoBytes = 12;
// The accepted lengths of the longer info header; the 12-byte core header is handled on its own.
constexpr std::array kInfoBytes{40, 64, 108, 124};
constexpr int kFirstInfoWithMasks = 108;  // from here the bit masks sit inside the info header
constexpr qint64 kBitMaskBytes = 12;      // red, green, blue after a shorter info header
constexpr std::uint32_t kNoCompression = 0;
// The BMP compression field's values: 0 none, 1 RLE8, 2 RLE4, 3 bit fields.
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// Field positions, counted from the start of the file.
constexpr int kFileSizeAt = 2;
constexpr int kPixelOffsetAt = 10;
constexpr int kInfoSizeAt = 14;
// In the core header the height is 16 bits at 20; in the longer headers it is 32 bits at 22, and
// the image size is at 34.
constexpr int kCoreHeightAt = 20;
constexpr int kHeightAt = 22;
constexpr int kImageSizeAt = 34;

// Qt's reader is handed bands of about this many pixels.
constexpr qint64 kBandPixels = qint64{1} << 20;

// Reads `count` bytes least significant first, taking the last byte in first so that it ends up
// highest: bytes 34 12 with count 2 give 0x1234. The caller checks that the bytes are there.
std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + std::size_t(i)];
  return value;
}

// Writes the low `count` bytes of `value`, least significant first. A height of -5 written with
// count 2 becomes FB FF, the 16-bit form of -5.
void putLittleEndian(QByteArray& bytes, int at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())};
}

// The sides, bits and compression Qt's reader takes.
bool readableByQt(const bitmap::BmpHeader& h) {
  const int bits = h.bitCount;
  const bool knownBits =
      bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const std::uint32_t c = h.compression;
  const bool knownCompression = c == kNoCompression || (bits == 8 && c == kRle8) ||
                                (bits == 4 && c == kRle4) ||
                                ((bits == 16 || bits == 32) && c == kBitFields);
  // INT_MIN is refused because readBmpLayout negates a negative height.
  return knownBits && knownCompression && h.planes == 1 && h.width > 0 && h.height != 0 &&
         h.height != INT_MIN;
}

// The fields of the 12-byte core header, in the shape of the longer ones.
bitmap::BmpHeader coreHeaderFields(std::span<const std::uint8_t> head) {
  bitmap::BmpHeader h;
  h.pixelOffset = littleEndian(head, kPixelOffsetAt, 4);
  h.infoSize = kCoreInfoBytes;
  // The casts through int16 sign-extend, so a negative core height reads as top-down like a longer
  // header's.
  h.width = static_cast<std::int16_t>(littleEndian(head, 18, 2));
  h.height = static_cast<std::int16_t>(littleEndian(head, 20, 2));
  h.planes = static_cast<std::uint16_t>(littleEndian(head, 22, 2));
  h.bitCount = static_cast<std::uint16_t>(littleEndian(head, 24, 2));
  return h;
}

// --- run-length data -----------------------------------------------------------

// Bytes from the device through a buffer of our own: run-length data is read
// a byte or two at a time.
class ByteStream {
 public:
  explicit ByteStream(QIODevice& device) : device_(device) {}
  std::optional<std::uint8_t> next() {
    // Refills only once the buffer is used up. A failed read and the end of the data both give
    // nullopt, and the buffer stays empty so that a later call tries to read again.
    if (position_ == length_) {
      length_ = device_.read(reinterpret_cast<char*>(buffer_.data()), qint64(buffer_.size()));
      position_ = 0;
      if (length_ <= 0) {
        length_ = 0;
        return std::nullopt;
      }
    }
    return buffer_[std::size_t(position_++)];
  }

 private:
  QIODevice& device_;
  std::array<std::uint8_t, 64 * 1024> buffer_{};
  qint64 position_ = 0;
  qint64 length_ = 0;
};

// What the run-length codes say, in stored order (the bottom row first).
class RunVisitor {
 public:
  virtual ~RunVisitor() = default;
  // walkRuns may be given no visitor at all, which only checks that the codes are complete.
  virtual void put(const std::uint8_t* indices, int count) = 0;
  virtual void endOfLine() = 0;
  virtual void delta(int right, int down) = 0;
};

// Colour indices of one encoded run or absolute stretch.
void unpack(const std::uint8_t* packed, int count, int bits, std::uint8_t* indices) {
  // With 4 bits the high nibble comes first: bytes AB CD with count 3 give A, B, C. For a run, the
  // buffer is filled with one byte, so RLE4 byte 12 with count 5 gives 1, 2, 1, 2, 1.
  for (int i = 0; i < count; ++i) {
    const std::uint8_t byte = packed[bits == 8 ? i : i / 2];
    indices[i] = bits == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F);
  }
}

// Walks the codes to the end-of-bitmap code; false when the data ends before it.
bool walkRuns(ByteStream& in, int bits, RunVisitor* visitor) {
  // A count is at most 255, so an absolute stretch takes at most 255 bytes plus a pad byte: 256.
  std::array<std::uint8_t, 256> packed{};
  std::array<std::uint8_t, 256> indices{};
  for (;;) {
    const auto first = in.next();
    const auto second = first ? in.next() : std::nullopt;
    // A code is two bytes; a first byte without a second is truncated data.
    if (!second) return false;
    if (*first > 0) {  // a run of one index (RLE8) or of two alternating ones (RLE4)
      packed.fill(*second);
      unpack(packed.data(), *first, bits, indices.data());
      if (visitor) visitor->put(indices.data(), *first);
      continue;
    }
    // After a zero byte, 1 ends the bitmap, 0 ends the line, 2 is a delta and 3 to 255 start an
    // absolute stretch.
    if (*second == 1) return true;
    if (*second == 0) {
      if (visitor) visitor->endOfLine();
    } else if (*second == 2) {
      const auto right = in.next();
      const auto down = right ? in.next() : std::nullopt;
      if (!down) return false;
      if (visitor) visitor->delta(*right, *down);
    } else {  // absolute: `count` indices as stored, padded to a whole 16-bit word
      const int count = *second;
      const int bytes = bits == 8 ? count : (count + 1) / 2;
      // Pads to an even byte count: RLE4 with a count of 5 takes 3 bytes, so 4 are read.
      for (int i = 0; i < bytes + (bytes & 1); ++i) {
        const auto byte = in.next();
        if (!byte) return false;
        packed[std::size_t(i)] = *byte;
      }
      unpack(packed.data(), count, bits, indices.data());
      if (visitor) visitor->put(indices.data(), count);
    }
  }
}

// Expands the runs a band of rows at a time into colours for the sink.
class RunRows final : public RunVisitor {
 public:
  RunRows(const BmpLayout& layout, std::vector<QRgb> palette, RowSink& sink)
      : layout_(layout),
        palette_(std::move(palette)),
        sink_(sink),
        width_(layout.size.width()),
        height_(layout.size.height()),
        bandRows_(int(std::clamp<qint64>(kBandPixels / width_, 1, height_))),
        band_(std::size_t(bandRows_) * std::size_t(width_), 0),
        line_(std::size_t(width_)) {}

  void put(const std::uint8_t* indices, int count) override {
    // Indices past the right edge or below the last row are dropped.
    for (int i = 0; i < count && x_ < width_ && row_ < height_; ++i, ++x_) {
      band_[std::size_t(row_ - bandStart_) * std::size_t(width_) + std::size_t(x_)] = indices[i];
    }
  }
  void endOfLine() override { moveTo(0, row_ + 1); }
  void delta(int right, int down) override { moveTo(x_ + right, row_ + down); }

  // Sends every band not yet sent; rows the codes never reached stay index 0.
  void finish() {
    while (bandStart_ < height_) sendBand();
  }

 private:
  // Clamping the row to the height lets the loop stop. Each band the cursor has moved past is
  // sent, so the sink gets the bands in stored order. A delta's down is a byte, so rows never go
  // back.
  void moveTo(int x, int row) {
    x_ = x;
    row_ = std::min(row, height_);
    while (row_ >= bandStart_ + bandRows_ && bandStart_ < height_) sendBand();
  }

  void sendBand() {
    const int rows = std::min(bandRows_, height_ - bandStart_);
    for (int i = 0; i < rows; ++i) {
      const std::uint8_t* indices = &band_[std::size_t(i) * std::size_t(width_)];
      for (int x = 0; x < width_; ++x) {
        // An index beyond the palette gives black.
        line_[std::size_t(x)] = indices[x] < palette_.size() ? palette_[indices[x]] : qRgb(0, 0, 0);
      }
      const int stored = bandStart_ + i;
      // A bottom-up file stores its bottom row first: stored row 0 of a picture 10 rows high is y
      // 9.
      sink_.addPixels(layout_.topDown ? stored : height_ - 1 - stored, line_.data(), width_);
    }
    // Clearing the band leaves the pixels no code reaches at index 0 in the next band.
    std::ranges::fill(band_, 0);
    bandStart_ += bandRows_;
  }

  const BmpLayout& layout_;
  std::vector<QRgb> palette_;
  RowSink& sink_;
  int width_;
  int height_;
  int bandRows_;
  std::vector<std::uint8_t> band_;
  std::vector<QRgb> line_;
  int bandStart_ = 0;  // stored row of the band's first row
  int x_ = 0;
  int row_ = 0;  // stored row, 0 the first in the file
};

std::optional<std::vector<QRgb>> readPalette(QIODevice& device, const BmpLayout& layout) {
  const int entryBytes = layout.coreHeader ? 3 : 4;
  // The table is taken to end at tableEnd. Core files use 3-byte entries (B, G, R), the others 4:
  // 16 colours of 4 bytes are the 64 bytes before tableEnd.
  const qint64 start = layout.tableEnd - qint64(layout.colours) * entryBytes;
  if (!device.seek(start)) return std::nullopt;
  const QByteArray table = device.read(qint64(layout.colours) * entryBytes);
  if (table.size() != qint64(layout.colours) * entryBytes) return std::nullopt;
  const auto bytes = bytesOf(table);
  std::vector<QRgb> palette;
  for (int i = 0; i < layout.colours; ++i) {
    const std::size_t at = std::size_t(i) * std::size_t(entryBytes);
    palette.push_back(qRgb(bytes[at + 2], bytes[at + 1], bytes[at]));
  }
  return palette;
}

Result<QImage, ImportError> decodeRuns(QIODevice& device, const BmpLayout& layout, RowSink& sink) {
  auto palette = readPalette(device, layout);
  // The palette is read first because readPalette seeks to the table; only then is the pixel data
  // sought.
  if (!palette || !device.seek(layout.pixelStart)) return fail(ImportError::ReadFailed);
  RunRows rows(layout, std::move(*palette), sink);
  ByteStream in(device);
  // A walk that stops early fails the whole import, even though some bands have already gone to
  // the sink.
  if (!walkRuns(in, layout.bits, &rows)) return fail(ImportError::TruncatedData);
  rows.finish();
  return sink.take();
}

// --- uncompressed rows ---------------------------------------------------------

// Makes `band` a BMP file of `rows` stored rows: the headers and colour table,
// sized for them, then room for the rows right after. Keeps its buffer.
void shapeBand(QByteArray& band, const QByteArray& prefix, const BmpLayout& layout, int rows) {
  // The band's pixel offset becomes the prefix's size, so any gap between the table and the pixel
  // data in the file is left out. The height and image size are set for the band's rows only,
  // negative for top-down.
  const qint64 pixelBytes = layout.rowBytes * rows;
  band.resize(prefix.size() + pixelBytes);
  std::copy(prefix.begin(), prefix.end(), band.begin());
  putLittleEndian(band, kFileSizeAt, std::uint32_t(band.size()), 4);
  putLittleEndian(band, kPixelOffsetAt, std::uint32_t(prefix.size()), 4);
  const int signedRows = layout.topDown ? -rows : rows;
  if (layout.coreHeader) {
    putLittleEndian(band, kCoreHeightAt, std::uint32_t(signedRows), 2);
  } else {
    putLittleEndian(band, kHeightAt, std::uint32_t(signedRows), 4);
    putLittleEndian(band, kImageSizeAt, std::uint32_t(pixelBytes), 4);
  }
}

Result<QImage, ImportError> decodeBands(QIODevice& device, const BmpLayout& layout, RowSink& sink) {
  const int width = layout.size.width();
  const int height = layout.size.height();
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  // The prefix is everything up to the table's end: file header, info header, masks and colour
  // table.
  const QByteArray prefix = device.read(layout.tableEnd);
  if (prefix.size() != layout.tableEnd) return fail(ImportError::TruncatedData);
  const int bandRows = int(std::clamp<qint64>(kBandPixels / width, 1, height));
  QByteArray band;  // one band's file, its buffer reused from band to band
  for (int start = 0; start < height; start += bandRows) {
    const int rows = std::min(bandRows, height - start);
    const qint64 pixelBytes = layout.rowBytes * rows;
    shapeBand(band, prefix, layout, rows);
    // Stored row `start` lies `start` padded rows after pixelStart.
    if (!device.seek(layout.pixelStart + layout.rowBytes * start) ||
        device.read(band.data() + prefix.size(), pixelBytes) != pixelBytes)
      return fail(ImportError::TruncatedData);
    QBuffer buffer(&band);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // The data is always read as BMP, whatever its content looks like.
    reader.setDecideFormatFromContent(false);
    QImage image;
    // The size check confirms that Qt decoded exactly this band.
    if (!reader.read(&image) || image.size() != QSize(width, rows))
      return fail(ImportError::DecodeFailed);
    // Converting the image gives 32-bit scan lines that can be handed over as QRgb.
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                          : QImage::Format_RGB32);
    for (int i = 0; i < rows; ++i) {
      // A bottom-up band comes out of Qt's reader turned the right way up.
      const int y = layout.topDown ? start + i : height - start - rows + i;
      sink.addPixels(y, reinterpret_cast<const QRgb*>(image.constScanLine(i)), width);
    }
  }
  return sink.take();
}

}  // namespace

Result<BmpLayout, ImportError> readBmpLayout(QIODevice& device) {
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  const QByteArray head = device.read(qint64(bitmap::kHeaderSize));
  const auto bytes = bytesOf(head);
  if (bytes.size() < kInfoSizeAt + 4 || bytes[0] != 'B' || bytes[1] != 'M')
    return fail(ImportError::BadHeader);
  const std::uint32_t infoSize = littleEndian(bytes, kInfoSizeAt, 4);
  bitmap::BmpHeader h;
  // The core header needs 26 bytes: 14 for the file header and 12 for itself.
  if (infoSize == kCoreInfoBytes && bytes.size() >= kFileHeaderBytes + kCoreInfoBytes) {
    h = coreHeaderFields(bytes);
  } else if (std::ranges::find(kInfoBytes, int(infoSize)) != kInfoBytes.end() &&
             bytes.size() >= bitmap::kHeaderSize) {
    h = bitmap::headerFields(bytes);
  } else {
    return fail(ImportError::BadHeader);
  }
  if (!readableByQt(h)) return fail(ImportError::BadHeader);

  BmpLayout layout;
  layout.size = QSize(h.width, h.height < 0 ? -h.height : h.height);
  layout.topDown = h.height < 0;
  layout.bits = h.bitCount;
  layout.compression = h.compression;
  layout.coreHeader = infoSize == kCoreInfoBytes;
  if (h.bitCount <= 8) {
    // The number of colours used is at 46 in the longer headers. The core header has no such
    // field, so it gets the full table: 8 bits with 0 used gives 256.
    const std::uint32_t used = layout.coreHeader ? 0 : littleEndian(bytes, 46, 4);
    if (used > 256) return fail(ImportError::BadHeader);
    layout.colours = used != 0 ? int(used) : 1 << h.bitCount;
  }
  // With bit fields, a 40- or 64-byte header is followed by 12 bytes of masks; the 108- and
  // 124-byte headers hold them.
  const qint64 masks =
      h.compression == kBitFields && infoSize < kFirstInfoWithMasks ? kBitMaskBytes : 0;
  layout.tableEnd =
      kFileHeaderBytes + infoSize + masks + qint64(layout.colours) * (layout.coreHeader ? 3 : 4);
  // The pixel data never starts before the table's end, whatever offset the file gives.
  layout.pixelStart = std::max<qint64>(layout.tableEnd, h.pixelOffset);
  // Rows are padded to 4 bytes: 10 pixels at 4 bits take 40 bits, (40 + 31) / 32 * 4 = 8 bytes.
  layout.rowBytes = (qint64(h.width) * h.bitCount + 31) / 32 * 4;
  layout.fileSize = device.size();
  return layout;
}

std::optional<ImportError> checkBmpComplete(QIODevice& device, const BmpLayout& layout) {
  if (layout.pixelStart > layout.fileSize) return ImportError::TruncatedData;
  if (!layout.runLength()) {
    const qint64 rows = layout.size.height();
    // Uncompressed data is checked by size alone.
    if (layout.rowBytes * rows > layout.fileSize - layout.pixelStart)
      return ImportError::TruncatedData;
    return std::nullopt;
  }
  if (!device.seek(layout.pixelStart)) return ImportError::ReadFailed;
  ByteStream in(device);
  // Run-length data has no fixed size, so the codes are walked to the end-of-bitmap code without a
  // visitor. The data is then read again when decoded.
  if (!walkRuns(in, layout.bits, nullptr)) return ImportError::TruncatedData;
  return std::nullopt;
}

Result<QImage, ImportError> decodeBmpReduced(QIODevice& device, const BmpLayout& layout,
                                             QSize kept) {
  const auto sink = makeRowSink(layout.size, kept);
  // A sink that cannot be made is taken as a lack of memory.
  if (!sink) return fail(ImportError::NeedsTooMuchMemory);
  return layout.runLength() ? decodeRuns(device, layout, *sink)
                            : decodeBands(device, layout, *sink);
}

}  // namespace kelvaro::compose
