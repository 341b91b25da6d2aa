// The floor of `kelvaro-cli convert PICTURE OUT.blp`: the picture decoded whole, then its full
// mip chain (level 0 down to 1x1, each level reduced from the full picture) coded as BLP
// levels. Each level's pixels are dropped once coded; the streams are held, not written.
// usage: convert_floor [--quality Q] PICTURE
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "area_reduce.h"
#include "jpeg_streams.h"
#include "picture_files.h"

namespace {

using namespace kelvaro::floors;

constexpr int kDefaultQuality = 85;

std::size_t convert(const std::string& path, int quality) {
  const Picture picture = readPicture(path);
  const int levels = mipLevelCount(picture);
  std::vector<JpegBytes> held;
  std::size_t total = 0;
  held.push_back(
      encodeJpeg(picture.bgra, picture.width, picture.height, quality, JpegStyle::BlpLevel));
  total += held.back().size;
  for (int level = 1; level < levels; ++level) {
    const Picture pixels = mipLevel(picture, level);
    held.push_back(
        encodeJpeg(pixels.bgra, pixels.width, pixels.height, quality, JpegStyle::BlpLevel));
    total += held.back().size;
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  int quality = kDefaultQuality;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--quality") {
    quality = std::atoi(argv[2]);
    first = 3;
  }
  if (first + 1 != argc) {
    std::fprintf(stderr, "usage: convert_floor [--quality Q] PICTURE\n");
    return 2;
  }
  try {
    std::printf("%zu bytes of level streams\n", convert(argv[first], quality));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "convert_floor: %s\n", error.what());
    return 1;
  }
  return 0;
}
