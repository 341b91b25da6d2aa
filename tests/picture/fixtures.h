// Small pictures made on the spot for the picture tests: PNG and JPEG files
// written through libpng and libjpeg directly (not through the library under
// test), BMP and TGA files as bytes, and a scratch folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/pixels.h"

namespace kelvaro::picture::testing {

using Bytes = std::vector<std::uint8_t>;

// A picture whose every pixel differs from its neighbours in every channel, alpha included.
bitmap::Pixels pattern(int width, int height, std::uint32_t seed, bool opaque = false);

// The BGRA pixel at (x, y).
std::vector<std::uint8_t> pixelAt(const bitmap::Pixels& p, int x, int y);

// A PNG of `rows` (each width * channels * depth / 8 bytes, big-endian 16-bit samples) as
// libpng writes it; `palette` holds RGB triples and `transparency` tRNS bytes when given.
struct PngFixture {
  int width = 0;
  int height = 0;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;
  Bytes palette;
  Bytes transparency;
  int compression = 6;
};
Bytes writePng(const PngFixture& fixture);

// A JPEG through libjpeg of `samples` (width * height * components, in `space`), quality
// 95; `progressive`, `arithmetic` as named.
struct JpegFixture {
  int width = 0;
  int height = 0;
  int components = 3;
  int space = 0;  // J_COLOR_SPACE; 0: JCS_RGB
  bool progressive = false;
  bool arithmetic = false;
  Bytes samples;
};
Bytes writeJpeg(const JpegFixture& fixture);
// `jpeg` with an EXIF APP1 block right after SOI whose IFD0 holds `orientation`.
Bytes withExifOrientation(const Bytes& jpeg, int orientation, bool intel);

void putLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int count);

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::filesystem::path& name, const Bytes& bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kelvaro::picture::testing
