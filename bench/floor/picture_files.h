// Pictures in and out for the floor programs, straight through libpng and libjpeg, always as
// top-down B, G, R, A bytes. Reads: PNG of any colour type and depth (libpng's simplified
// API converts), baseline and progressive JPEG. Writes: opaque RGB PNG and 4:2:0 JFIF JPEG.
// Does not read: anything else; sides above kMaxSide.
// Failures throw std::runtime_error naming the file and the library's reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvaro::floors {

inline constexpr int kMaxSide = 16384;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;  // width * height * 4 bytes
};

// A blank width x height picture; throws when a side is outside 1..kMaxSide.
Picture blankPicture(int width, int height);

// The picture in `path`, told apart by its first bytes (PNG signature or JPEG SOI).
Picture readPicture(const std::string& path);

void writePng(const std::string& path, const Picture& picture);
void writeJpeg(const std::string& path, const Picture& picture, int quality);

}  // namespace kelvaro::floors
