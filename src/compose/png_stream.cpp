// libpng reports errors by longjmp to the setjmp of png_jmpbuf; the functions
// that call into it are C-style, with no object that has a destructor in
// their frame, and the state lives in a struct the C++ caller owns.
#include "compose/png_stream.h"

#include <png.h>

#include <QtEndian>
#include <array>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "compose/row_sink.h"

namespace kelvaro::compose {
namespace {

using runtime::ImportError;

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr qint64 kChunkFrameBytes = 8;  // length and type before the data
constexpr qint64 kChecksumBytes = 4;
constexpr quint32 kLargestChunk = 0x7FFFFFFF;
constexpr int kAdam7Passes = 7;

// The length and type of the chunk at the device's position.
struct ChunkFrame {
  quint32 length;
  QByteArray type;
};

std::optional<ChunkFrame> readFrame(QIODevice& device) {
  const QByteArray frame = device.read(kChunkFrameBytes);
  if (frame.size() != kChunkFrameBytes) return std::nullopt;
  return ChunkFrame{qFromBigEndian<quint32>(frame.constData()), frame.mid(4)};
}

struct ReadState {
  png_structp png;
  png_infop info;
  QIODevice* device;
  bool endedEarly;
};

void readFromDevice(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (state->device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length)) {
    state->endedEarly = true;
    png_error(png, "end of data");
  }
}

// libpng jumps back to png_jmpbuf once this returns; nothing is printed.
void quietError(png_structp, png_const_charp) {}
void quietWarning(png_structp, png_const_charp) {}

// Every picture becomes 8-bit blue, green, red, alpha (in memory order, as a
// QRgb on a little-endian machine): palettes, low bit depths and
// transparency chunks expanded, grey spread to three channels, 16 bits
// rounded to 8, an opaque alpha added where there is none.
void requestQRgbRows(png_structp png, png_infop info) {
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  const bool hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                        png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (!hasAlpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    png_set_bgr(png);
  } else {
    png_set_swap_alpha(png);
  }
}

// Each returns true, or false after libpng reported an error. Only C objects
// live in these frames.
bool startReading(ReadState* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
  png_set_option(s->png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);  // as Qt's reader
#endif
  png_set_read_fn(s->png, s, readFromDevice);
  png_read_info(s->png, s->info);
  requestQRgbRows(s->png, s->info);
  png_read_update_info(s->png, s->info);
  return true;
}

bool readRow(ReadState* s, png_bytep row) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_row(s->png, row, nullptr);
  return true;
}

// The libpng structures, destroyed with the object however decoding ended.
class Reader {
 public:
  explicit Reader(QIODevice& device) {
    state_.device = &device;
    state_.endedEarly = false;
    state_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    state_.info = state_.png ? png_create_info_struct(state_.png) : nullptr;
  }
  ~Reader() { png_destroy_read_struct(&state_.png, &state_.info, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool valid() const { return state_.png != nullptr && state_.info != nullptr; }
  ReadState* state() { return &state_; }
  ImportError failure() const {
    return state_.endedEarly ? ImportError::TruncatedData : ImportError::DecodeFailed;
  }

 private:
  ReadState state_{};
};

// One pass of the picture: its rows and columns, where they start and how far apart.
struct Pass {
  int firstRow, rowStep, firstColumn, columnStep;
};

Pass passOf(bool interlaced, int pass) {
  if (!interlaced) return {0, 1, 0, 1};
  return {PNG_PASS_START_ROW(pass), PNG_PASS_ROW_OFFSET(pass), PNG_PASS_START_COL(pass),
          PNG_PASS_COL_OFFSET(pass)};
}

}  // namespace

Result<QSize, ImportError> readPngSize(QIODevice& device) {
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  const QByteArray signature = device.read(qint64(kSignature.size()));
  if (signature.size() != qint64(kSignature.size()) ||
      std::memcmp(signature.constData(), kSignature.data(), kSignature.size()) != 0)
    return fail(ImportError::BadHeader);
  const auto frame = readFrame(device);
  const QByteArray sides = device.read(8);
  if (!frame || frame->type != "IHDR" || frame->length != 13 || sides.size() != 8)
    return fail(ImportError::BadHeader);
  const quint32 width = qFromBigEndian<quint32>(sides.constData());
  const quint32 height = qFromBigEndian<quint32>(sides.constData() + 4);
  if (width == 0 || height == 0 || width > kLargestChunk || height > kLargestChunk)
    return fail(ImportError::BadHeader);
  return QSize(int(width), int(height));
}

std::optional<ImportError> checkPngComplete(QIODevice& device) {
  qint64 position = qint64(kSignature.size());
  const qint64 size = device.size();
  for (;;) {
    if (!device.seek(position)) return ImportError::ReadFailed;
    const auto frame = readFrame(device);
    if (!frame) return ImportError::TruncatedData;
    if (frame->type == "IEND") return std::nullopt;
    if (frame->length > kLargestChunk) return ImportError::DecodeFailed;
    position += kChunkFrameBytes + qint64(frame->length) + kChecksumBytes;
    if (position > size) return ImportError::TruncatedData;
  }
}

Result<QImage, ImportError> decodePngReduced(QIODevice& device, QSize kept) {
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  Reader reader(device);
  if (!reader.valid()) return fail(ImportError::NeedsTooMuchMemory);
  ReadState* s = reader.state();
  if (!startReading(s)) return fail(reader.failure());
  const QSize size(int(png_get_image_width(s->png, s->info)),
                   int(png_get_image_height(s->png, s->info)));
  if (png_get_rowbytes(s->png, s->info) != std::size_t(size.width()) * sizeof(QRgb))
    return fail(ImportError::DecodeFailed);
  const auto sink = makeRowSink(size, kept);
  if (!sink) return fail(ImportError::NeedsTooMuchMemory);

  // Without libpng's interlace handling, an interlaced picture comes pass by
  // pass, each row holding only that pass's pixels; libpng skips empty passes.
  const bool interlaced = png_get_interlace_type(s->png, s->info) == PNG_INTERLACE_ADAM7;
  std::vector<QRgb> row(std::size_t(size.width()));
  for (int p = 0; p < (interlaced ? kAdam7Passes : 1); ++p) {
    const Pass pass = passOf(interlaced, p);
    const int columns = (size.width() - pass.firstColumn + pass.columnStep - 1) / pass.columnStep;
    if (columns <= 0 || pass.firstRow >= size.height()) continue;
    for (int y = pass.firstRow; y < size.height(); y += pass.rowStep) {
      if (!readRow(s, reinterpret_cast<png_bytep>(row.data()))) return fail(reader.failure());
      sink->addPixels(y, row.data(), columns, pass.firstColumn, pass.columnStep);
    }
  }
  return sink->take();
}

}  // namespace kelvaro::compose
