// libjpeg reports fatal errors through error_exit, which must not return: it longjmps back to
// a C-style function whose frame holds no objects with destructors.
#include "jpeg_streams.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <string>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace kelvaro::floors {
namespace {

struct Trap {
  jpeg_error_mgr mgr;  // first member: cinfo->err points here
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void leave(j_common_ptr cinfo) {
  auto* trap = reinterpret_cast<Trap*>(cinfo->err);
  cinfo->err->format_message(cinfo, trap->message);
  std::longjmp(trap->jump, 1);
}

// Rule: a warning (level -1) means corrupt data, so a damaged file is refused rather than
// decoded padded.
void refuseWarnings(j_common_ptr cinfo, int level) {
  if (level < 0) leave(cinfo);
}

struct Compression {
  jpeg_compress_struct cinfo;
  Trap trap;
  const std::uint8_t* bgra;
  int width;
  int height;
  int quality;
  JpegStyle style;
  unsigned char* out;  // malloc'd by libjpeg, caller frees (also after a failure)
  unsigned long size;
};

// The settings of a BLP level: raw 4-component samples with every component on table 0.
void setBlpLevel(j_compress_ptr cinfo) {
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_CMYK;
  jpeg_set_defaults(cinfo);
  jpeg_set_colorspace(cinfo, JCS_CMYK);
  for (int c = 0; c < 4; ++c) {
    cinfo->comp_info[c].h_samp_factor = 1;
    cinfo->comp_info[c].v_samp_factor = 1;
    cinfo->comp_info[c].quant_tbl_no = 0;
  }
  cinfo->write_Adobe_marker = FALSE;
  cinfo->write_JFIF_header = FALSE;
}

void setPhotograph(j_compress_ptr cinfo) {
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(cinfo);
}

// Returns 0, or 1 with trap.message set. Only C objects live in this frame.
int compress(Compression* s) {
  s->cinfo.err = jpeg_std_error(&s->trap.mgr);
  s->trap.mgr.error_exit = leave;
  if (setjmp(s->trap.jump)) {
    jpeg_destroy_compress(&s->cinfo);
    return 1;
  }
  jpeg_create_compress(&s->cinfo);
  jpeg_mem_dest(&s->cinfo, &s->out, &s->size);
  s->cinfo.image_width = static_cast<JDIMENSION>(s->width);
  s->cinfo.image_height = static_cast<JDIMENSION>(s->height);
  if (s->style == JpegStyle::BlpLevel) {
    setBlpLevel(&s->cinfo);
  } else {
    setPhotograph(&s->cinfo);
  }
  s->cinfo.optimize_coding = FALSE;
  s->cinfo.dct_method = JDCT_ISLOW;
  jpeg_set_quality(&s->cinfo, s->quality, TRUE);
  jpeg_start_compress(&s->cinfo, TRUE);
  const std::size_t rowBytes = static_cast<std::size_t>(s->width) * 4;
  while (s->cinfo.next_scanline < s->cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(s->bgra + rowBytes * s->cinfo.next_scanline);
    jpeg_write_scanlines(&s->cinfo, &row, 1);
  }
  jpeg_finish_compress(&s->cinfo);
  jpeg_destroy_compress(&s->cinfo);
  return 0;
}

struct Decompression {
  jpeg_decompress_struct cinfo;
  Trap trap;
  const std::uint8_t* stream;
  std::size_t streamSize;
  int width;  // after readHeader
  int height;
  std::uint8_t* out;  // width * height * 4 bytes, caller-owned
};

// The first half of a decode: the header, leaving the decompressor open. Returns 0, or 1 with
// trap.message set and the decompressor destroyed. Only C objects live in this frame.
int readHeader(Decompression* s) {
  s->cinfo.err = jpeg_std_error(&s->trap.mgr);
  s->trap.mgr.error_exit = leave;
  s->trap.mgr.emit_message = refuseWarnings;
  if (setjmp(s->trap.jump)) {
    jpeg_destroy_decompress(&s->cinfo);
    return 1;
  }
  jpeg_create_decompress(&s->cinfo);
  jpeg_mem_src(&s->cinfo, s->stream, static_cast<unsigned long>(s->streamSize));
  jpeg_read_header(&s->cinfo, TRUE);
  s->width = static_cast<int>(std::min<JDIMENSION>(s->cinfo.image_width, kMaxSide + 1));
  s->height = static_cast<int>(std::min<JDIMENSION>(s->cinfo.image_height, kMaxSide + 1));
  return 0;
}

// The second half: the pixels into s->out, then the decompressor destroyed either way.
int readPixels(Decompression* s) {
  if (setjmp(s->trap.jump)) {
    jpeg_destroy_decompress(&s->cinfo);
    return 1;
  }
  s->cinfo.out_color_space = JCS_EXT_BGRA;
  s->cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&s->cinfo);
  const std::size_t rowBytes = static_cast<std::size_t>(s->width) * 4;
  while (s->cinfo.output_scanline < s->cinfo.output_height) {
    JSAMPROW row = s->out + rowBytes * s->cinfo.output_scanline;
    jpeg_read_scanlines(&s->cinfo, &row, 1);
  }
  jpeg_finish_decompress(&s->cinfo);
  jpeg_destroy_decompress(&s->cinfo);
  return 0;
}

}  // namespace

Picture decodeJpeg(std::span<const std::uint8_t> stream) {
  Decompression state{};
  state.stream = stream.data();
  state.streamSize = stream.size();
  if (readHeader(&state)) throw std::runtime_error(state.trap.message);
  Picture picture;
  try {
    picture = blankPicture(state.width, state.height);
  } catch (...) {
    jpeg_destroy_decompress(&state.cinfo);
    throw;
  }
  state.out = picture.bgra.data();
  if (readPixels(&state)) throw std::runtime_error(state.trap.message);
  return picture;
}

JpegBytes encodeJpeg(std::span<const std::uint8_t> bgra, int width, int height, int quality,
                     JpegStyle style) {
  if (width < 1 || height < 1 ||
      bgra.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    throw std::runtime_error("JPEG encode: the pixels do not fill the picture's sides");
  }
  Compression state{};
  state.bgra = bgra.data();
  state.width = width;
  state.height = height;
  state.quality = quality;
  state.style = style;
  const int failed = compress(&state);
  JpegBytes bytes;
  bytes.data = {state.out, std::free};
  bytes.size = state.size;
  if (failed) throw std::runtime_error(std::string("JPEG encode: ") + state.trap.message);
  return bytes;
}

}  // namespace kelvaro::floors
