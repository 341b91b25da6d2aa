// PNG through libpng, read row by row: every colour type and bit depth,
// palettes and tRNS transparency, Adam7 interlacing pass by pass; 16-bit
// samples rounded to 8 bits. Gamma, colour-space and text chunks are
// ignored. A file that ends before its IEND chunk is refused before any
// pixel is decoded (a missing checksum after IEND, which some writers leave
// out, is let pass).
//
// libpng reports errors by longjmp to the setjmp of png_jmpbuf: the
// functions that call into it are C-style, with no object that has a
// destructor in their frame, and the state lives in a struct the C++
// caller owns.
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "picture/kept_rows.h"
#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kFrameBytes = 8;  // length and type before a chunk's data
constexpr std::size_t kChecksumBytes = 4;
constexpr std::size_t kHeaderDataBytes = 13;
constexpr std::uint32_t kLargestChunk = 0x7FFFFFFF;
constexpr int kAdam7Passes = 7;

struct Chunk {
  std::uint32_t length;
  std::array<std::uint8_t, 4> type;
  bool is(const char* name) const { return std::memcmp(type.data(), name, 4) == 0; }
};

std::optional<Chunk> readChunkFrame(ByteSource& source) {
  std::array<std::uint8_t, kFrameBytes> frame{};
  if (!source.readExact(frame)) return std::nullopt;
  return Chunk{bigEndian32(frame, 0), {frame[4], frame[5], frame[6], frame[7]}};
}

bool probePng(std::span<const std::uint8_t> head) {
  return head.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), head.begin());
}

// Rule: the signature, then an IHDR chunk of 13 bytes whose sides pass
// checkSides; colour types with an alpha channel (4, 6) or a tRNS chunk
// before the first IDAT carry alpha.
Result<Description, PictureError> describePng(ByteSource& source) {
  std::array<std::uint8_t, kSignature.size()> signature{};
  if (!source.seek(0) || !source.readExact(signature) || !probePng(signature))
    return fail(PictureError::BadHeader);
  const auto header = readChunkFrame(source);
  std::array<std::uint8_t, kHeaderDataBytes> fields{};
  if (!header || !header->is("IHDR") || header->length != kHeaderDataBytes ||
      !source.readExact(fields))
    return fail(source.failed() ? PictureError::ReadFailed : PictureError::BadHeader);
  const std::uint32_t width = bigEndian32(fields, 0);
  const std::uint32_t height = bigEndian32(fields, 4);
  if (auto error = checkSides(width, height)) return fail(*error);
  bool alpha = (fields[9] & PNG_COLOR_MASK_ALPHA) != 0;
  std::uint64_t next = kSignature.size() + kFrameBytes + kHeaderDataBytes + kChecksumBytes;
  while (!alpha && source.seek(next)) {
    const auto chunk = readChunkFrame(source);
    if (!chunk || chunk->is("IDAT") || chunk->is("IEND")) break;
    alpha = chunk->is("tRNS");
    next += kFrameBytes + std::uint64_t{chunk->length} + kChecksumBytes;
  }
  return Description{"PNG", int(width), int(height), alpha};
}

// Rule: chunk frames follow one another up to IEND, each inside the file.
std::optional<PictureError> checkComplete(ByteSource& source) {
  std::uint64_t next = kSignature.size();
  for (;;) {
    if (!source.seek(next)) return PictureError::Truncated;
    const auto chunk = readChunkFrame(source);
    if (!chunk) return source.shortReadError();
    if (chunk->is("IEND")) return std::nullopt;
    if (chunk->length > kLargestChunk) return PictureError::Corrupt;
    next += kFrameBytes + std::uint64_t{chunk->length} + kChecksumBytes;
    if (next > source.size()) return PictureError::Truncated;
  }
}

struct ReadState {
  png_structp png;
  png_infop info;
  ByteSource* source;
  bool endedEarly;
};

void readFromSource(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (!state->source->readExact({data, length})) {
    state->endedEarly = true;
    png_error(png, "end of data");
  }
}

// Jumps back to png_jmpbuf itself: libpng prints an error whose handler
// returns before it jumps.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

// Every picture becomes 8-bit blue, green, red, alpha: palettes, low bit
// depths and tRNS expanded, grey spread to three channels, 16 bits rounded
// to 8, an opaque alpha added where there is none.
void requestBgraRows(png_structp png, png_infop info) {
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  const bool hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                        png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (!hasAlpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
}

// Each returns true, or false after libpng reported an error. Only C objects
// live in these frames.
bool startReading(ReadState* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
  png_set_option(s->png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
  png_set_read_fn(s->png, s, readFromSource);
  png_read_info(s->png, s->info);
  requestBgraRows(s->png, s->info);
  png_read_update_info(s->png, s->info);
  return true;
}

bool readRow(ReadState* s, png_bytep row) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_row(s->png, row, nullptr);
  return true;
}

// The libpng structures, destroyed with the object however decoding ended.
class PngDecoder {
 public:
  explicit PngDecoder(ByteSource& source) {
    state_.source = &source;
    state_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    state_.info = state_.png ? png_create_info_struct(state_.png) : nullptr;
  }
  ~PngDecoder() { png_destroy_read_struct(&state_.png, &state_.info, nullptr); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  bool valid() const { return state_.png != nullptr && state_.info != nullptr; }
  ReadState* state() { return &state_; }
  PictureError failure() const {
    if (!state_.endedEarly) return PictureError::Corrupt;
    return state_.source->failed() ? PictureError::ReadFailed : PictureError::Truncated;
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

Result<bitmap::Pixels, PictureError> decodeChecked(ByteSource& source, const Description& d,
                                                   const DecodeRequest& request) {
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  PngDecoder decoder(source);
  if (!decoder.valid()) return fail(PictureError::NeedsTooMuchMemory);
  ReadState* s = decoder.state();
  if (!startReading(s)) return fail(decoder.failure());
  if (png_get_rowbytes(s->png, s->info) != bitmap::bgraBytes(d.width, 1))
    return fail(PictureError::Corrupt);
  const Sides kept = keptSides(d.width, d.height, request);
  KeptRows rows(d.width, d.height, kept.width, kept.height);

  // Without libpng's interlace handling, an interlaced picture comes pass by
  // pass, each row holding only that pass's pixels; libpng skips empty passes.
  const bool interlaced = png_get_interlace_type(s->png, s->info) == PNG_INTERLACE_ADAM7;
  std::vector<std::uint8_t> row(bitmap::bgraBytes(d.width, 1));
  for (int p = 0; p < (interlaced ? kAdam7Passes : 1); ++p) {
    const Pass pass = passOf(interlaced, p);
    const int columns = (d.width - pass.firstColumn + pass.columnStep - 1) / pass.columnStep;
    if (columns <= 0 || pass.firstRow >= d.height) continue;
    for (int y = pass.firstRow; y < d.height; y += pass.rowStep) {
      if (!readRow(s, row.data())) return fail(decoder.failure());
      rows.addPixels(y, row.data(), columns, pass.firstColumn, pass.columnStep);
    }
  }
  return rows.take();
}

Result<bitmap::Pixels, PictureError> decodePng(ByteSource& source, const DecodeRequest& request) {
  const auto description = describePng(source);
  if (!description) return fail(description.error());
  if (auto incomplete = checkComplete(source)) return fail(*incomplete);
  return withMemoryGuard([&] { return decodeChecked(source, *description, request); });
}

}  // namespace

const Reader kPngReader{"PNG", "png", probePng, describePng, decodePng};

}  // namespace kelvaro::picture
