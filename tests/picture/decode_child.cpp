// The child process of the memory test, apart so that its peak resident set
// is its own (Linux carries a process's peak across exec, so the parent must
// stay small too):
//   decode_child write FILE SIDE   writes a SIDE by SIDE 1-bit grey PNG of
//                                  bands, a row at a time (write-adam7: interlaced)
//   decode_child read FILE KEEP    decodes FILE kept within KEEP pixels a
//                                  side and prints the kept size
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "picture/picture.h"

namespace {

bool writeBands(std::FILE* file, int side, bool interlaced) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(std::size_t(side) / 8);
  bool written = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 1, PNG_COLOR_TYPE_GRAY,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // With interlace handling libpng takes every full row once per pass.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < side; ++y) {
        std::memset(row.data(), (y / 512) % 2 ? 0xF0 : 0x0F, row.size());
        png_write_row(png, row.data());
      }
    }
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const bool adam7 = std::strcmp(argv[1], "write-adam7") == 0;
  if (adam7 || std::strcmp(argv[1], "write") == 0) {
    std::FILE* file = std::fopen(argv[2], "wb");
    const bool written = file && writeBands(file, std::atoi(argv[3]), adam7);
    return file && std::fclose(file) == 0 && written ? 0 : 1;
  }
  const auto picture =
      kelvaro::picture::readPicture(std::filesystem::path(argv[2]), {std::atoi(argv[3])});
  if (!picture) {
    std::fprintf(stderr, "%s\n", kelvaro::picture::englishWords(picture.error()).data());
    return 1;
  }
  std::printf("%d %d\n", picture->width, picture->height);
  return 0;
}
