/*
 * Writes square test pictures of any side by generating each row on the fly and handing it to
 * libpng, libjpeg or a hand-built 24-bit BMP, so only one row buffer is ever held. `photoPixel`
 * and `inkAt` give deterministic content from the coordinates alone. `writeLargePicture` opens the
 * file with QFile; BMP goes through QFile directly, while PNG and JPEG go through a stdio stream
 * on a duplicated descriptor.
 */
#include "large_pictures.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <png.h>
// clang-format on

namespace kelvaro::bench {
namespace {

// Smooth colour fields with fine texture: red, green, blue of pixel (x, y).
void photoPixel(int x, int y, int side, std::uint8_t* rgb) {
  // `u` and `v` lie in [0, 1), and `texture` is a coordinate hash in 0..15.
  const double u = double(x) / side, v = double(y) / side;
  const int texture = ((x * 7919) ^ (y * 104729)) & 15;
  auto channel = [texture](double value) {
    // The texture is added after rounding and the sum is clamped, so every channel stays a byte.
    return std::uint8_t(std::clamp(int(std::lround(value)) + texture, 0, 255));
  };
  rgb[0] = channel(200 * u + 40 * std::sin(9 * v));
  rgb[1] = channel(180 * v + 50 * std::cos(7 * u));
  rgb[2] = channel(60 * (u + v) + 60);
}

// Discs of 1-bit ink on a white ground.
bool inkAt(int x, int y) {
  // The pattern repeats every 512 pixels. Each tile holds a disc of radius 150 around (256, 256);
  // for example, x = 256, y = 256 gives cx = cy = 0, which is ink.
  const int cx = x % 512 - 256, cy = y % 512 - 256;
  return cx * cx + cy * cy < 150 * 150;
}

// Each returns false after libpng or libjpeg reported an error.
bool writePng(std::FILE* out, LargeKind kind, int side) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng longjmps back here on any error, and the writer is then destroyed and false returned.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const bool mono = kind == LargeKind::Png1Bit;
  png_init_io(png, out);
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), mono ? 1 : 8,
               mono ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Sized for 3 bytes a pixel. A 1-bit row uses only the first side / 8 bytes: for side 16384,
  // 2048 of the 49152 bytes.
  std::vector<std::uint8_t> row(std::size_t(side) * 3);
  for (int y = 0; y < side; ++y) {
    if (mono) {
      std::fill(row.begin(), row.end(), 0xFF);
      for (int x = 0; x < side; ++x)
        if (inkAt(x, y)) row[std::size_t(x / 8)] &= std::uint8_t(~(0x80 >> (x % 8)));
    } else {
      for (int x = 0; x < side; ++x) photoPixel(x, y, side, &row[std::size_t(x) * 3]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// `mgr` comes first, so the `err` pointer that libjpeg holds, which points at `mgr`, can be cast
// back to the whole trap.
struct JpegTrap {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Replaces libjpeg's `error_exit` so that an error returns to the `setjmp` in `writeJpeg` instead
// of ending the process.
[[noreturn]] void jumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegTrap*>(cinfo->err)->jump, 1);
}

// All state that `writeJpeg` changes after `setjmp` lives in this caller-owned struct, not in
// locals of `writeJpeg`, so it keeps its values after a longjmp.
struct JpegWriter {
  jpeg_compress_struct cinfo;
  JpegTrap trap;
  std::uint8_t* row;
};

bool writeJpeg(JpegWriter* w, std::FILE* out, int side) {
  w->cinfo.err = jpeg_std_error(&w->trap.mgr);
  w->trap.mgr.error_exit = jumpOut;
  if (setjmp(w->trap.jump)) {
    jpeg_destroy_compress(&w->cinfo);
    return false;
  }
  jpeg_create_compress(&w->cinfo);
  jpeg_stdio_dest(&w->cinfo, out);
  w->cinfo.image_width = JDIMENSION(side);
  w->cinfo.image_height = JDIMENSION(side);
  w->cinfo.input_components = 3;
  w->cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&w->cinfo);
  jpeg_set_quality(&w->cinfo, 90, TRUE);
  jpeg_start_compress(&w->cinfo, TRUE);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) photoPixel(x, y, side, w->row + std::size_t(x) * 3);
    // One scanline is passed per call, from the single reused row buffer.
    jpeg_write_scanlines(&w->cinfo, &w->row, 1);
  }
  jpeg_finish_compress(&w->cinfo);
  jpeg_destroy_compress(&w->cinfo);
  return true;
}

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

bool writeBmp(QFile& out, int side) {
  // Rows are padded to a multiple of 4 bytes: side 5 gives 15 bytes, rounded up to 16.
  const std::uint32_t rowBytes = (std::uint32_t(side) * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * std::uint32_t(side);
  // The 14-byte file header and the 40-byte info header total the 54 bytes checked below. A
  // positive height means rows are stored bottom-up, and the four trailing zeros are the
  // resolution and palette-count fields.
  std::vector<std::uint8_t> header{'B', 'M'};
  putLittleEndian(header, 54 + pixelBytes, 4);
  putLittleEndian(header, 0, 4);
  putLittleEndian(header, 54, 4);
  putLittleEndian(header, 40, 4);
  putLittleEndian(header, std::uint32_t(side), 4);
  putLittleEndian(header, std::uint32_t(side), 4);
  putLittleEndian(header, 1, 2);
  putLittleEndian(header, 24, 2);
  putLittleEndian(header, 0, 4);
  putLittleEndian(header, pixelBytes, 4);
  for (int i = 0; i < 4; ++i) putLittleEndian(header, 0, 4);
  if (out.write(reinterpret_cast<const char*>(header.data()), qint64(header.size())) != 54)
    return false;
  std::vector<std::uint8_t> row(rowBytes, 0);
  for (int y = side - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < side; ++x) {
      std::uint8_t rgb[3];
      photoPixel(x, y, side, rgb);
      // BMP stores each pixel in the order blue, green, red.
      row[std::size_t(x) * 3] = rgb[2];
      row[std::size_t(x) * 3 + 1] = rgb[1];
      row[std::size_t(x) * 3 + 2] = rgb[0];
    }
    // Padding bytes past side * 3 are never written, so they stay zero.
    if (out.write(reinterpret_cast<const char*>(row.data()), rowBytes) != rowBytes) return false;
  }
  return true;
}

}  // namespace

// `Bmp24Bit` breaks out to the final return, so every path returns a name, and any value outside
// the enum also gets "bmp-24bit".
const char* nameOf(LargeKind kind) {
  switch (kind) {
    case LargeKind::Png1Bit:
      return "png-1bit";
    case LargeKind::PngRgb:
      return "png-rgb";
    case LargeKind::JpegRgb:
      return "jpeg";
    case LargeKind::Bmp24Bit:
      break;
  }
  return "bmp-24bit";
}

const char* suffixOf(LargeKind kind) {
  return kind == LargeKind::JpegRgb ? ".jpg" : kind == LargeKind::Bmp24Bit ? ".bmp" : ".png";
}

bool writeLargePicture(const QString& path, LargeKind kind, int side) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (kind == LargeKind::Bmp24Bit) return writeBmp(file, side);
  // `fclose` then closes only the duplicate, and QFile closes its own descriptor when `file` is
  // destroyed.
  std::FILE* out = fdopen(dup(file.handle()), "wb");
  if (out == nullptr) return false;
  bool written = false;
  if (kind == LargeKind::JpegRgb) {
    std::vector<std::uint8_t> row(std::size_t(side) * 3);
    // `{}` zero-initialises the libjpeg structs before `writeJpeg` sets the error manager.
    JpegWriter writer{};
    writer.row = row.data();
    written = writeJpeg(&writer, out, side);
  } else {
    written = writePng(out, kind, side);
  }
  // Buffered bytes are flushed at `fclose`, so a failed close makes the result false even when the
  // encoder succeeded.
  return std::fclose(out) == 0 && written;
}

}  // namespace kelvaro::bench
