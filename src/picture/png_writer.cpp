// The PNG writer, through libpng into memory. Settings are all set here, so
// that equal pictures give equal bytes on every platform: zlib level 9,
// memory level 8, window 15 bits, the default strategy, every filter tried
// per row (libpng's heuristic is deterministic), no time or text chunk.
//
// libpng reports errors by longjmp to png_jmpbuf's setjmp: the function that
// writes is C-style, with no object that has a destructor in its frame.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <limits>
#include <vector>

#include "picture/reader_support.h"

namespace kelvaro::picture {
namespace {

struct WriteState {
  png_structp png;
  png_infop info;
  std::vector<std::uint8_t>* out;
  const bitmap::Pixels* picture;
  png_bytepp rows;
  bool opaque;
  bool outOfMemory;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
  try {
    state->out->insert(state->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    state->outOfMemory = true;
    png_error(png, "out of memory");
  }
}

void flushNothing(png_structp) {}
[[noreturn]] void quietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

bool writePng(WriteState* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, s, appendBytes, flushNothing);
  png_set_compression_level(s->png, 9);
  png_set_compression_mem_level(s->png, 8);
  png_set_compression_window_bits(s->png, 15);
  png_set_compression_strategy(s->png, Z_DEFAULT_STRATEGY);
  png_set_filter(s->png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(s->png, s->info, png_uint_32(s->picture->width), png_uint_32(s->picture->height), 8,
               s->opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(s->png, s->info);
  png_set_bgr(s->png);
  if (s->opaque) png_set_filler(s->png, 0, PNG_FILLER_AFTER);  // drops the alpha bytes
  png_write_image(s->png, s->rows);
  png_write_end(s->png, s->info);
  return true;
}

bool everyAlphaOpaque(const bitmap::Pixels& picture) {
  for (std::size_t i = 3; i < picture.bgra.size(); i += 4) {
    if (picture.bgra[i] != 255) return false;
  }
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>, PictureError> encodePng(const bitmap::Pixels& picture) {
  if (picture.empty() || picture.bgra.size() != bitmap::bgraBytes(picture.width, picture.height))
    return fail(PictureError::BadHeader);
  try {
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
      rows[std::size_t(y)] =
          const_cast<png_bytep>(picture.bgra.data() + bitmap::bgraBytes(picture.width, y));
    }
    std::vector<std::uint8_t> out;
    WriteState state{
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning),
        nullptr,
        &out,
        &picture,
        rows.data(),
        everyAlphaOpaque(picture),
        false};
    if (state.png) state.info = png_create_info_struct(state.png);
    const bool written = state.png && state.info && writePng(&state);
    png_destroy_write_struct(&state.png, &state.info);
    if (state.outOfMemory) return fail(PictureError::NeedsTooMuchMemory);
    if (!written) return fail(PictureError::EncodeFailed);
    return out;
  } catch (const std::bad_alloc&) {
    return fail(PictureError::NeedsTooMuchMemory);
  }
}

}  // namespace kelvaro::picture
