/*
 * Builds test inputs in memory: seeded random BGRA pictures, PNG bytes through libpng with a write
 * callback that appends to a vector, JPEG bytes through libjpeg's memory destination, and JPEGs
 * with an EXIF APP1 segment spliced in. writePng copies the fixture rows so libpng can take
 * non-const row pointers, then makes every libpng call inside writePngSteps, whose setjmp turns a
 * libpng error into an empty result. ScratchFolder gives each object its own folder under the
 * temporary directory and deletes it, with its contents, on destruction.
 */
#include "fixtures.h"

#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace kelvaro::picture::testing {

// Every byte, alpha included, comes from one mt19937 stream, so the same arguments always give the
// same picture; with opaque, bytes 3, 7, 11 and so on are then forced to 255.
bitmap::Pixels pattern(int width, int height, std::uint32_t seed, bool opaque) {
  bitmap::Pixels p{width, height, Bytes(bitmap::bgraBytes(width, height))};
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < p.bgra.size(); ++i) {
    p.bgra[i] = static_cast<std::uint8_t>(random());
    if (opaque && i % 4 == 3) p.bgra[i] = 255;
  }
  return p;
}

std::vector<std::uint8_t> pixelAt(const bitmap::Pixels& p, int x, int y) {
  // Offset of (x, y): bgraBytes(width, y) counts the whole rows above and bgraBytes(x, 1) the
  // pixels to the left. No bounds check is made.
  const auto at = bitmap::bgraBytes(p.width, y) + bitmap::bgraBytes(x, 1);
  return {p.bgra.begin() + std::ptrdiff_t(at), p.bgra.begin() + std::ptrdiff_t(at + 4)};
}

// Grows bytes when the field runs past the end (new bytes are zero), then stores the low count
// bytes of value, least significant first: 0x01020304 with count 2 writes 04 03.
void putLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int count) {
  if (bytes.size() < at + std::size_t(count)) bytes.resize(at + std::size_t(count));
  for (int i = 0; i < count; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

namespace {

// libpng write callback: the io pointer is the Bytes given to png_set_write_fn, and each block
// libpng emits is appended to it in order.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// There is no stream to flush when writing to memory.
void noFlush(png_structp) {}

bool writePngSteps(png_structp png, png_infop info, const PngFixture& s, Bytes* out,
                   std::vector<png_bytep>& rows) {
  // libpng reports errors by longjmp to this point; the function then returns false instead of
  // carrying on.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, appendToVector, noFlush);
  png_set_compression_level(png, s.compression);
  png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colourType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  // Whole triples only: one or two trailing bytes are dropped, so a 7-byte palette gives two
  // entries.
  std::vector<png_color> palette;
  for (std::size_t i = 0; i + 2 < s.palette.size(); i += 3)
    palette.push_back({s.palette[i], s.palette[i + 1], s.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_color_16 grey{};
  if (!s.transparency.empty()) {
    if (s.colourType == PNG_COLOR_TYPE_PALETTE) {
      // For a palette image the tRNS bytes are per-entry alphas, passed through unchanged.
      png_set_tRNS(png, info, s.transparency.data(), int(s.transparency.size()), nullptr);
    } else {  // a grey or RGB key colour: two bytes a channel, big-endian
      // Needs at least two bytes. Red takes the grey value; with six bytes green and blue follow,
      // so {0,4,0,5,0,6} gives a key of red 4, green 5, blue 6.
      grey.gray = png_uint_16(s.transparency[0] << 8 | s.transparency[1]);
      grey.red = grey.gray;
      if (s.transparency.size() >= 6) {
        grey.green = png_uint_16(s.transparency[2] << 8 | s.transparency[3]);
        grey.blue = png_uint_16(s.transparency[4] << 8 | s.transparency[5]);
      }
      png_set_tRNS(png, info, nullptr, 0, &grey);
    }
  }
  // Header chunks first, then every row through png_write_image, which makes the Adam7 passes
  // itself, then IEND.
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

Bytes writePng(const PngFixture& fixture) {
  Bytes out;
  // The copies give libpng non-const row pointers without touching the fixture; both vectors must
  // outlive the write.
  std::vector<Bytes> rowCopies = fixture.rows;
  std::vector<png_bytep> rows;
  for (Bytes& row : rowCopies) rows.push_back(row.data());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = writePngSteps(png, info, fixture, &out, rows);
  png_destroy_write_struct(&png, &info);
  // An error can leave partial bytes behind; they are cleared so callers see an empty vector.
  if (!written) out.clear();
  return out;
}

Bytes writeJpeg(const JpegFixture& fixture) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // The standard error manager ends the process on a fatal libjpeg error instead of returning.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and reports its address and size through data and size; it
  // is copied and freed below.
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = JDIMENSION(fixture.width);
  cinfo.image_height = JDIMENSION(fixture.height);
  cinfo.input_components = fixture.components;
  // A space of 0 chooses from components: one gives grey, anything else RGB; a nonzero space is
  // used as given, as for CMYK.
  cinfo.in_color_space = fixture.space != 0        ? J_COLOR_SPACE(fixture.space)
                         : fixture.components == 1 ? JCS_GRAYSCALE
                                                : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so that is set first; quality, progression and
  // arith_code come after because the defaults would overwrite them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (fixture.progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = fixture.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  // samples must hold width * height * components bytes, read one row of width * components at a
  // time.
  const std::size_t stride = std::size_t(fixture.width) * std::size_t(fixture.components);
  for (int y = 0; y < fixture.height; ++y) {
    JSAMPROW row = const_cast<JSAMPLE*>(&fixture.samples[std::size_t(y) * stride]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(data, data + size);
  std::free(data);
  return bytes;
}

// Puts an APP1 segment between jpeg's first two bytes and the rest, so jpeg must have at least two
// bytes.
Bytes withExifOrientation(const Bytes& jpeg, int orientation, bool intel) {
  // "Exif\0\0", a TIFF header, IFD0 at 8 with one SHORT entry: tag 0x0112, count 1.
  Bytes tiff = intel ? Bytes{'I',
                             'I',
                             42,
                             0,
                             8,
                             0,
                             0,
                             0,
                             1,
                             0,
                             0x12,
                             0x01,
                             3,
                             0,
                             1,
                             0,
                             0,
                             0,
                             std::uint8_t(orientation),
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0}
                     : Bytes{'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
                             0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, std::uint8_t(orientation),
                             0,    0,    0, 0,  0, 0};
  Bytes payload{'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), tiff.begin(), tiff.end());
  // The length field counts itself: 6 bytes of "Exif\0\0" plus 26 of TIFF plus 2 gives 34, stored
  // big-endian below.
  const std::size_t length = payload.size() + 2;
  Bytes out{jpeg[0], jpeg[1], 0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF)};
  for (std::uint8_t byte : payload) out.push_back(byte);
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  // A random number plus a counter shared by all instances in the process keeps folder names apart
  // within a process and between processes.
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("kelvaro-picture-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The non-throwing overload keeps the destructor from throwing; a failed removal is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::write(const std::filesystem::path& name,
                                           const Bytes& bytes) const {
  const auto file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return file;
}

}  // namespace kelvaro::picture::testing
