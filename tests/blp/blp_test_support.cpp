/*
 * Builds deterministic pictures and files for the BLP tests. A seeded xorshift generator drives
 * syntheticPhoto, whose output can be cut with crop, given an alpha ramp, or packed into an
 * uncompressed BMP by makeBmp. psnr and alphaPsnr score two BGRA buffers against each other.
 * bareEncode and bareDecode run libjpeg directly, storing the four BGRA bytes as CMYK samples, so
 * a reference JPEG can be made and read back without the converter. Every picture is tightly
 * packed BGRA, four bytes per pixel, top row first.
 */
#include "blp_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// jpeglib.h needs FILE first.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace kelvaro::blp::testing {
namespace {

// Xorshift step with shifts 13, 17 and 5: updates state in place and returns it. A zero state
// stays zero, so every later output would be zero too.
std::uint32_t nextRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Saturates rather than wraps: -12.3 gives 0, 300 gives 255, and 17.9 truncates to 17.
std::uint8_t clamp8(double v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Little-endian store of v into the four bytes from `at`; b must already hold at+4 bytes, since
// indexing does not grow it.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

Pixels syntheticPhoto(int width, int height, std::uint32_t seed) {
  Pixels p{width, height, std::vector<std::uint8_t>(bgraBytes(width, height))};
  // The multiply plus one scrambles the seed before the first xorshift step, and seed 0 starts
  // from state 1 rather than zero.
  std::uint32_t state = seed * 2654435761u + 1;
  // One draw fixes a phase between 0 and 999/159, about 6.28, which shifts the lighting pattern
  // per seed.
  const double phase = (nextRandom(state) % 1000) / 159.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      const double light = 90 + 80 * std::sin(3.1 * u + phase) * std::cos(2.3 * v - phase);
      const double texture = 18 * std::sin(x * 0.9 + y * 0.35) * std::sin(y * 0.7 - x * 0.2);
      // A disc centred at (width/3, height/2) with squared radius width*height/12; pixels inside
      // get less blue, more green and less red, giving hard colour edges at its rim. For 64x64 the
      // centre is (21, 32) and the squared radius is 341.
      const bool edge = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) <
                        (width * height) / 12;
      // One draw per pixel, in row order, gives noise from -8 to 8, so the same seed and size
      // reproduce the same bytes.
      const double noise = static_cast<int>(nextRandom(state) % 17) - 8;
      std::uint8_t* px = &p.bgra[(static_cast<std::size_t>(y) * width + x) * 4];
      px[0] = clamp8(light * (edge ? 0.5 : 1.1) + 40 * v + texture + noise);
      px[1] = clamp8(light + (edge ? 60 : 0) + texture * 0.7 + noise);
      px[2] = clamp8(light * 1.2 + 30 * u - texture * 0.5 + noise + (edge ? -40 : 20));
      // Alpha is opaque here; withAlphaRamp replaces it.
      px[3] = 255;
    }
  }
  return p;
}

// Copies width*4 bytes per row from row y0+y of p, starting at column x0; the rectangle must lie
// inside p, and nothing here checks it. For crop(big, 448, 448, 64, 64) of a 512-wide picture, row
// 0 starts at byte (448*512+448)*4.
Pixels crop(const Pixels& p, int x0, int y0, int width, int height) {
  Pixels out{width, height, std::vector<std::uint8_t>(bgraBytes(width, height))};
  for (int y = 0; y < height; ++y) {
    std::copy_n(&p.bgra[(static_cast<std::size_t>(y0 + y) * p.width + x0) * 4],
                static_cast<std::size_t>(width) * 4,
                &out.bgra[static_cast<std::size_t>(y) * width * 4]);
  }
  return out;
}

std::vector<std::uint8_t> makeBmp(const Pixels& p, int bits, bool topDown) {
  const std::size_t bpp = static_cast<std::size_t>(bits) / 8;
  // Rows are padded to a multiple of four bytes: a 3-pixel 24-bit row has 9 bytes and a stride of
  // 12, while 32-bit rows never need padding.
  const std::size_t stride = (p.width * bpp + 3) / 4 * 4;
  // A 14-byte file header followed by a 40-byte BITMAPINFOHEADER, with no palette or masks, so the
  // pixels start at byte 54.
  const std::size_t offset = 14 + 40;
  // Zero-filled, so compression (uncompressed), image size, the reserved fields and the row
  // padding all stay zero.
  std::vector<std::uint8_t> b(offset + stride * p.height, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<std::uint32_t>(b.size()));
  put32(b, 10, static_cast<std::uint32_t>(offset));
  put32(b, 14, 40);
  put32(b, 18, static_cast<std::uint32_t>(p.width));
  // A negative height marks a top-down file; casting -p.height to unsigned gives its
  // two's-complement bit pattern.
  put32(b, 22, static_cast<std::uint32_t>(topDown ? -p.height : p.height));
  // Planes and bit count are 16-bit fields; each high byte stays zero, so one byte apiece is
  // enough.
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bits);
  for (int y = 0; y < p.height; ++y) {
    // Bottom-up files store the last picture row first, so picture row y goes to file row
    // height-1-y.
    const int row = topDown ? y : p.height - 1 - y;
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* px = &p.bgra[(static_cast<std::size_t>(y) * p.width + x) * 4];
      // Copies the first bpp bytes of each BGRA pixel: 24-bit output drops alpha, while 32-bit
      // output keeps B, G, R, A in file order.
      std::copy_n(px, bpp, &b[offset + stride * row + x * bpp]);
    }
  }
  return b;
}

// Mean squared error over every byte except each fourth (alpha), up to the shorter buffer's
// length, turned into 10*log10(255^2/MSE); an MSE of 6.5 gives about 40 dB.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
    ++n;
  }
  // Also covers n == 0, such as two empty buffers, which would otherwise divide zero by zero.
  if (sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (sum / n));
}

// Same measure over bytes 3, 7, 11 and so on only.
double alphaPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 3; i < a.size() && i < b.size(); i += 4) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
    ++n;
  }
  if (sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (sum / n));
}

Pixels withAlphaRamp(Pixels p) {
  // span is the largest x+y, so the top-left pixel gets 0 and the bottom-right gets 255, while
  // max(1, …) keeps a 1x1 picture from dividing by zero. For 64x64, span is 126 and pixel (10, 20)
  // gets 30*255/126 = 60.
  const int span = std::max(1, p.width + p.height - 2);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      p.bgra[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] =
          static_cast<std::uint8_t>((x + y) * 255 / span);
    }
  }
  return p;
}

// libjpeg is told the samples are CMYK both in and out, so it stores the four bytes as four
// components with no colour conversion, keeping B, G, R, A in order.
std::vector<std::uint8_t> bareEncode(const Pixels& p, int quality, bool optimizeCoding) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);  // default: prints and exits on error
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With buffer null, libjpeg allocates the output itself and reports its address and length once
  // compression finishes; std::free below releases it after the copy.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(p.width);
  cinfo.image_height = static_cast<JDIMENSION>(p.height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // jpeg_set_defaults reads in_color_space, so the image fields must be set first;
  // jpeg_set_colorspace then forces a four-component CMYK JPEG.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_CMYK);
  // Set after jpeg_set_colorspace, which turns the Adobe marker on for CMYK.
  cinfo.write_Adobe_marker = FALSE;
  cinfo.optimize_coding = optimizeCoding ? TRUE : FALSE;
  // TRUE forces baseline-compatible quantisation tables, with entries clamped to 255.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows but only reads input; row n starts n*width*4 bytes in.
    JSAMPROW row = const_cast<JSAMPROW>(&p.bgra[cinfo.next_scanline * p.width * 4u]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Asking for CMYK out decodes the four components without colour conversion into tightly packed
// four-byte samples, and writes the picture size to width and height.
std::vector<std::uint8_t> bareDecode(const std::vector<std::uint8_t>& jpeg, int* width,
                                     int* height) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Must be set between reading the header and starting decompression.
  cinfo.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(*width) * *height * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &out[cinfo.output_scanline * static_cast<std::size_t>(*width) * 4];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return out;
}

}  // namespace kelvaro::blp::testing
