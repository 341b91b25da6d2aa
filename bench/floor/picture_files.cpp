/*
 * Reads PNG or JPEG files into BGRA pictures and writes pictures back out as PNG or JPEG files.
 * readPicture loads the whole file, picks a decoder by the file's leading signature bytes, and
 * prefixes any decoder error with the path. Decoded and blank pictures alike keep both sides
 * within 1..kMaxSide. JPEG coding goes through jpeg_streams; PNG goes through libpng's simplified
 * image API.
 */
#include "picture_files.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "jpeg_streams.h"

namespace kelvaro::floors {
namespace {

// Marked noreturn so callers such as readPicture can end on it without a return statement.
[[noreturn]] void failOn(const std::string& path, const std::string& reason) {
  throw std::runtime_error("'" + path + "': " + reason);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) failOn(path, "cannot open");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) failOn(path, "cannot read");
  return bytes;
}

Picture decodePng(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw std::runtime_error(image.message);
  }
  // The size check sits between libpng's begin and finish calls, so the image is freed here before
  // throwing.
  if (image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    throw std::runtime_error("sides above " + std::to_string(kMaxSide));
  }
  // Asking for BGRA makes libpng deliver 8-bit B, G, R, A bytes, matching Picture's layout; the
  // row stride of 0 below means rows packed at width * 4 bytes.
  image.format = PNG_FORMAT_BGRA;
  Picture picture = blankPicture(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, picture.bgra.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  return picture;
}

void writeBytes(const std::string& path, const unsigned char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A failed open leaves the stream failed, so this one check covers opening as well as writing.
  if (!out.flush()) failOn(path, "cannot write");
}

}  // namespace

Picture blankPicture(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw std::runtime_error("a picture of " + std::to_string(width) + "x" +
                             std::to_string(height) + " has a side outside 1.." +
                             std::to_string(kMaxSide));
  }
  // Every byte starts at 255, so a blank picture is opaque white.
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
}

Picture readPicture(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readBytes(path);
  try {
    // Example: a file starting FF D8 goes to decodeJpeg; any other start, or a file under 2 bytes,
    // falls through to the error below.
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return decodePng(bytes);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(bytes);
  } catch (const std::exception& error) {
    failOn(path, error.what());
  }
  failOn(path, "neither PNG nor JPEG");
}

// Rule: the PNG is 8-bit RGB; the alpha is dropped, as photographs have none.
void writePng(const std::string& path, const Picture& picture) {
  // Example: a 2x1 picture's 8 BGRA bytes become 6 BGR bytes.
  std::vector<std::uint8_t> bgr(picture.bgra.size() / 4 * 3);
  for (std::size_t i = 0, o = 0; i < picture.bgra.size(); i += 4, o += 3) {
    bgr[o] = picture.bgra[i];
    bgr[o + 1] = picture.bgra[i + 1];
    bgr[o + 2] = picture.bgra[i + 2];
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_BGR;
  if (!png_image_write_to_file(&image, path.c_str(), 0, bgr.data(), 0, nullptr)) {
    failOn(path, image.message);
  }
}

void writeJpeg(const std::string& path, const Picture& picture, int quality) {
  const JpegBytes stream =
      encodeJpeg(picture.bgra, picture.width, picture.height, quality, JpegStyle::Photograph);
  writeBytes(path, stream.data.get(), stream.size);
}

}  // namespace kelvaro::floors
