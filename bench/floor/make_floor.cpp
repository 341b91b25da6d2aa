// The floor of `kelvaro-cli make PICTURE... --kinds all -j 1`: the least that making the icons
// of a picture can cost. Each picture is decoded, area-reduced to 64x64, and 28 bare mip
// chains of it (64 down to 1, seven levels, each reduced from the 64x64 picture, chain by chain
// as the icons would differ) are coded as BLP levels; the streams are held until the picture
// is done, not written.
// usage: make_floor [--quality Q] PICTURE...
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

constexpr int kIconSide = 64;
constexpr int kIconKinds = 28;
constexpr int kDefaultQuality = 85;

// The bytes of one picture's icons, all held at once as a sink would receive them.
std::size_t makeIcons(const std::string& path, int quality) {
  const Picture picture = readPicture(path);
  if (picture.width % kIconSide != 0 || picture.height % kIconSide != 0) {
    throw std::runtime_error("'" + path + "': sides are not multiples of 64");
  }
  const Picture icon = reduceBy(picture, picture.width / kIconSide, picture.height / kIconSide);
  std::vector<JpegBytes> held;
  std::size_t total = 0;
  for (int kind = 0; kind < kIconKinds; ++kind) {
    const int levels = mipLevelCount(icon);
    for (int level = 0; level < levels; ++level) {
      const Picture pixels = level == 0 ? icon : mipLevel(icon, level);
      held.push_back(
          encodeJpeg(pixels.bgra, pixels.width, pixels.height, quality, JpegStyle::BlpLevel));
      total += held.back().size;
    }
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
  if (first >= argc) {
    std::fprintf(stderr, "usage: make_floor [--quality Q] PICTURE...\n");
    return 2;
  }
  std::size_t total = 0;
  try {
    for (int i = first; i < argc; ++i) total += makeIcons(argv[i], quality);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_floor: %s\n", error.what());
    return 1;
  }
  std::printf("%d pictures, %zu bytes of level streams\n", argc - first, total);
  return 0;
}
