// libjpeg reports fatal errors through error_exit, which must not return. We longjmp back to
// a setjmp in a C-style function whose own frame holds no objects with destructors and whose
// state lives in a caller-owned struct; C++ allocation happens only outside those functions.
#include "blp/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

// jpeglib.h needs FILE first, and jerror.h needs jpeglib.h's types.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "blp/pixels.h"

namespace kelvaro::blp {
namespace {

constexpr int kComponents = 4;
constexpr std::size_t kInitialOutput = 4096;

struct ErrorTrap {
  jpeg_error_mgr mgr;  // first member: cinfo->err points here
  std::jmp_buf jump;
  bool outOfMemory;
};

[[noreturn]] void trapError(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
  trap->outOfMemory = cinfo->err->msg_code == JERR_OUT_OF_MEMORY;
  std::longjmp(trap->jump, 1);
}

// Rule: warnings (level -1) mean corrupt data; we refuse rather than show a padded picture.
void trapWarning(j_common_ptr cinfo, int level) {
  if (level < 0) trapError(cinfo);
}

void silence(j_common_ptr) {}

void installTrap(ErrorTrap& trap) {
  jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = trapError;
  trap.mgr.emit_message = trapWarning;
  trap.mgr.output_message = silence;
  trap.outOfMemory = false;
}

// Growing malloc'd output, so that an error path only has to free one pointer.
struct GrowingDestination {
  jpeg_destination_mgr pub;  // first member: cinfo->dest points here
  unsigned char* data;
  std::size_t capacity;
};

void initDestination(j_compress_ptr) {}

boolean growDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  const std::size_t grown = dest->capacity * 2;
  auto* bigger = static_cast<unsigned char*>(std::realloc(dest->data, grown));
  if (bigger == nullptr) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  dest->pub.next_output_byte = bigger + dest->capacity;
  dest->pub.free_in_buffer = grown - dest->capacity;
  dest->data = bigger;
  dest->capacity = grown;
  return TRUE;
}

void termDestination(j_compress_ptr) {}

struct EncodeState {
  jpeg_compress_struct cinfo;
  ErrorTrap trap;
  GrowingDestination dest;
  const std::uint8_t* bgra;
  int width;
  int height;
  int quality;
  std::size_t size;  // bytes written, on success
};

constexpr int kDqtMarker = 0xDB;
constexpr int kDhtMarker = 0xC4;

// Zigzag position -> natural (row-major) position of the 8x8 coefficients.
constexpr int kZigzagToNatural[DCTSIZE2] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Rule: the quantisation tables the components use go into one 8-bit DQT segment (baseline
// forcing keeps every value <= 255); they are then marked sent so libjpeg does not repeat them.
void writeQuantTablesEarly(j_compress_ptr cinfo) {
  JOCTET payload[NUM_QUANT_TBLS * (1 + DCTSIZE2)];
  unsigned length = 0;
  bool used[NUM_QUANT_TBLS] = {};
  for (int c = 0; c < cinfo->num_components; ++c) used[cinfo->comp_info[c].quant_tbl_no] = true;
  for (int id = 0; id < NUM_QUANT_TBLS; ++id) {
    JQUANT_TBL* table = cinfo->quant_tbl_ptrs[id];
    if (!used[id] || table == nullptr) continue;
    payload[length++] = static_cast<JOCTET>(id);
    for (int k = 0; k < DCTSIZE2; ++k) {
      const unsigned value = table->quantval[kZigzagToNatural[k]];
      if (value > 255) ERREXIT(cinfo, JERR_BAD_PRECISION);
      payload[length++] = static_cast<JOCTET>(value);
    }
    table->sent_table = TRUE;
  }
  jpeg_write_marker(cinfo, kDqtMarker, payload, length);
}

// Rule: the Huffman tables the components use go into one DHT segment; they are then marked
// sent so libjpeg does not repeat them before the scan.
void writeHuffmanTablesEarly(j_compress_ptr cinfo) {
  JOCTET payload[2 * NUM_HUFF_TBLS * (1 + 16 + 256)];
  unsigned length = 0;
  bool used[2][NUM_HUFF_TBLS] = {};
  for (int c = 0; c < cinfo->num_components; ++c) {
    used[0][cinfo->comp_info[c].dc_tbl_no] = true;
    used[1][cinfo->comp_info[c].ac_tbl_no] = true;
  }
  for (int cls = 0; cls < 2; ++cls) {
    for (int id = 0; id < NUM_HUFF_TBLS; ++id) {
      JHUFF_TBL* table = cls == 0 ? cinfo->dc_huff_tbl_ptrs[id] : cinfo->ac_huff_tbl_ptrs[id];
      if (!used[cls][id] || table == nullptr) continue;
      payload[length++] = static_cast<JOCTET>(cls << 4 | id);
      unsigned count = 0;
      for (int i = 1; i <= 16; ++i) {
        payload[length++] = table->bits[i];
        count += table->bits[i];
      }
      if (count > 256) ERREXIT(cinfo, JERR_BAD_HUFF_TABLE);
      std::memcpy(payload + length, table->huffval, count);
      length += count;
      table->sent_table = TRUE;
    }
  }
  jpeg_write_marker(cinfo, kDhtMarker, payload, length);
}

// Returns 0 on success with s->dest.data holding s->size bytes (caller frees), -1 on a libjpeg
// error, -2 when libjpeg ran out of memory. Only C objects live in this frame.
int compressBgra(EncodeState* s) {
  s->dest.data = static_cast<unsigned char*>(std::malloc(kInitialOutput));
  if (s->dest.data == nullptr) return -2;
  s->dest.capacity = kInitialOutput;
  s->cinfo.err = &s->trap.mgr;
  installTrap(s->trap);
  if (setjmp(s->trap.jump)) {
    jpeg_destroy_compress(&s->cinfo);
    std::free(s->dest.data);
    s->dest.data = nullptr;
    return s->trap.outOfMemory ? -2 : -1;
  }
  jpeg_create_compress(&s->cinfo);
  s->dest.pub.next_output_byte = s->dest.data;
  s->dest.pub.free_in_buffer = s->dest.capacity;
  s->dest.pub.init_destination = initDestination;
  s->dest.pub.empty_output_buffer = growDestination;
  s->dest.pub.term_destination = termDestination;
  s->cinfo.dest = &s->dest.pub;

  s->cinfo.image_width = static_cast<JDIMENSION>(s->width);
  s->cinfo.image_height = static_cast<JDIMENSION>(s->height);
  s->cinfo.input_components = kComponents;
  s->cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&s->cinfo);
  jpeg_set_colorspace(&s->cinfo, JCS_CMYK);  // 4 components, no transform, tables 0
  for (int c = 0; c < kComponents; ++c) {
    s->cinfo.comp_info[c].h_samp_factor = 1;
    s->cinfo.comp_info[c].v_samp_factor = 1;
    s->cinfo.comp_info[c].quant_tbl_no = 0;
  }
  s->cinfo.write_Adobe_marker = FALSE;  // decoders honouring it would invert or transform
  s->cinfo.write_JFIF_header = FALSE;   // JFIF describes 1 or 3 components, not ours
  s->cinfo.optimize_coding = FALSE;     // equal tables across levels: a longer shared header
  s->cinfo.arith_code = FALSE;
  s->cinfo.restart_interval = 0;
  s->cinfo.restart_in_rows = 0;
  s->cinfo.smoothing_factor = 0;
  s->cinfo.dct_method = JDCT_ISLOW;
  jpeg_set_quality(&s->cinfo, s->quality, TRUE);

  // Tables go out ahead of the frame header, as in the game's own icons (SOI, DQT, DHT, SOF0):
  // with equal tables at every level, all streams then share every byte up to the frame size.
  jpeg_start_compress(&s->cinfo, TRUE);
  writeQuantTablesEarly(&s->cinfo);
  writeHuffmanTablesEarly(&s->cinfo);
  const std::size_t rowBytes = static_cast<std::size_t>(s->width) * kComponents;
  while (s->cinfo.next_scanline < s->cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(s->bgra + rowBytes * s->cinfo.next_scanline);
    jpeg_write_scanlines(&s->cinfo, &row, 1);
  }
  jpeg_finish_compress(&s->cinfo);
  s->size = s->dest.capacity - s->dest.pub.free_in_buffer;
  jpeg_destroy_compress(&s->cinfo);
  return 0;
}

struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
  const std::uint8_t* stream;
  std::size_t streamSize;
  std::uint8_t* out;  // width * height * 4 bytes, caller-owned
  int width;
  int height;
  int result;  // 0 ok, else the failing reason below
};

enum DecodeResult { kDecoded = 0, kLibjpegError, kNotSequential, kNotFourComponents, kSize };

// Rule: only sequential 4-component frames of exactly the expected size are decoded; the
// samples are read raw (CMYK in, CMYK out), whatever an Adobe marker claims.
int decompressBgra(DecodeState* s) {
  s->cinfo.err = &s->trap.mgr;
  installTrap(s->trap);
  if (setjmp(s->trap.jump)) {
    jpeg_destroy_decompress(&s->cinfo);
    return kLibjpegError;
  }
  jpeg_create_decompress(&s->cinfo);
  jpeg_mem_src(&s->cinfo, s->stream, static_cast<unsigned long>(s->streamSize));
  jpeg_read_header(&s->cinfo, TRUE);
  int refusal = kDecoded;
  if (s->cinfo.progressive_mode || s->cinfo.arith_code) refusal = kNotSequential;
  if (s->cinfo.num_components != kComponents) refusal = kNotFourComponents;
  if (s->cinfo.image_width != static_cast<JDIMENSION>(s->width) ||
      s->cinfo.image_height != static_cast<JDIMENSION>(s->height)) {
    refusal = kSize;
  }
  if (refusal != kDecoded) {
    jpeg_destroy_decompress(&s->cinfo);
    return refusal;
  }
  s->cinfo.jpeg_color_space = JCS_CMYK;
  s->cinfo.out_color_space = JCS_CMYK;
  s->cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&s->cinfo);
  const std::size_t rowBytes = static_cast<std::size_t>(s->width) * kComponents;
  while (s->cinfo.output_scanline < s->cinfo.output_height) {
    JSAMPROW row = s->out + rowBytes * s->cinfo.output_scanline;
    jpeg_read_scanlines(&s->cinfo, &row, 1);
  }
  jpeg_finish_decompress(&s->cinfo);
  jpeg_destroy_decompress(&s->cinfo);
  return kDecoded;
}

}  // namespace

Result<std::vector<std::uint8_t>, BlpError> encodeRawJpeg(std::span<const std::uint8_t> bgra,
                                                          int width, int height, int quality) {
  if (!validDimensions(width, height) || bgra.size() != bgraBytes(width, height)) {
    return fail(BlpError::BadDimensions);
  }
  EncodeState state{};
  state.bgra = bgra.data();
  state.width = width;
  state.height = height;
  state.quality = std::clamp(quality, 0, 100);
  const int rc = compressBgra(&state);
  if (rc != 0) return fail(rc == -2 ? BlpError::OutOfMemory : BlpError::JpegFailed);
  const std::unique_ptr<unsigned char, void (*)(void*)> owned(state.dest.data, std::free);
  return std::vector<std::uint8_t>(owned.get(), owned.get() + state.size);
}

Result<std::vector<std::uint8_t>, BlpError> decodeRawJpeg(std::span<const std::uint8_t> stream,
                                                          int width, int height) {
  if (!validDimensions(width, height)) return fail(BlpError::BadDimensions);
  if (stream.empty()) return fail(BlpError::Truncated);
  std::vector<std::uint8_t> out(bgraBytes(width, height));
  DecodeState state{};
  state.stream = stream.data();
  state.streamSize = stream.size();
  state.out = out.data();
  state.width = width;
  state.height = height;
  switch (decompressBgra(&state)) {
    case kDecoded:
      return out;
    case kNotSequential:
    case kNotFourComponents:
      return fail(BlpError::UnsupportedJpeg);
    case kSize:
      return fail(BlpError::JpegSizeMismatch);
    default:
      return fail(BlpError::JpegFailed);
  }
}

}  // namespace kelvaro::blp
