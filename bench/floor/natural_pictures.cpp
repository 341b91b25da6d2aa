// Writes COUNT distinct SIDE x SIDE pictures with the look of photographs, made from real
// photographs only: each picture is a mosaic of tiles (one tile up to 512x512, a square
// of 512-pixel tiles above that), each tile a square crop of one PHOTO, scaled to the tile
// by bilinear interpolation and turned by one of the eight rotations and mirrors. Tiles
// follow each other through photos, then turns, then crops, so no two are alike until all
// PHOTOs x 8 x 8 are used.
// usage: natural_pictures png|jpeg COUNT SIDE FOLDER PHOTO...
// JPEG files are written at quality 90, PNG files as 8-bit RGB; names are photo-NN.EXT.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture_files.h"

namespace {

using namespace kelvaro::floors;

constexpr int kLargestTile = 512;
constexpr int kJpegQuality = 90;

// Crops in eighths of the photo's shorter side: side, left, top.
struct Crop {
  int side, left, top;
};
constexpr Crop kCrops[] = {{8, 0, 0}, {7, 0, 0}, {7, 1, 1}, {7, 0, 1},
                           {7, 1, 0}, {6, 1, 1}, {6, 2, 0}, {6, 0, 2}};
constexpr int kTurns = 8;  // bit 0 mirrors, bit 1 flips, bit 2 swaps the axes

struct Square {
  const Picture* photo;
  int left, top, side;
};

// Rule: bilinear sample at the centre of the destination pixel, in 16.16 fixed point,
// clamped to the crop's edge pixels.
std::uint8_t sample(const Square& from, int tile, int x, int y, int channel) {
  const auto at = [&](int d) {
    const std::int64_t fixed = ((2 * std::int64_t{d} + 1) * from.side - tile) * 65536 / (2 * tile);
    return std::clamp<std::int64_t>(fixed, 0, std::int64_t{from.side - 1} * 65536);
  };
  const std::int64_t fx = at(x), fy = at(y);
  const int x0 = static_cast<int>(fx >> 16), y0 = static_cast<int>(fy >> 16);
  const int x1 = std::min(x0 + 1, from.side - 1), y1 = std::min(y0 + 1, from.side - 1);
  const std::int64_t wx = fx & 0xFFFF, wy = fy & 0xFFFF;
  const auto pixel = [&](int px, int py) -> std::int64_t {
    const std::size_t index = (static_cast<std::size_t>(from.top + py) * from.photo->width +
                               static_cast<std::size_t>(from.left + px)) *
                                  4 +
                              channel;
    return from.photo->bgra[index];
  };
  const std::int64_t upper = pixel(x0, y0) * (65536 - wx) + pixel(x1, y0) * wx;
  const std::int64_t lower = pixel(x0, y1) * (65536 - wx) + pixel(x1, y1) * wx;
  const std::int64_t value = (upper * (65536 - wy) + lower * wy + (std::int64_t{1} << 31)) >> 32;
  return static_cast<std::uint8_t>(value);
}

void drawTile(Picture& out, int tileX, int tileY, int tile, const Square& from, int turn) {
  for (int y = 0; y < tile; ++y) {
    for (int x = 0; x < tile; ++x) {
      int u = turn & 4 ? y : x;
      int v = turn & 4 ? x : y;
      if (turn & 1) u = tile - 1 - u;
      if (turn & 2) v = tile - 1 - v;
      std::uint8_t* target =
          &out.bgra[(static_cast<std::size_t>(tileY + y) * out.width + tileX + x) * 4];
      for (int c = 0; c < 3; ++c) target[c] = sample(from, tile, u, v, c);
      target[3] = 255;
    }
  }
}

Square cropOf(const Picture& photo, const Crop& crop) {
  const int shorter = std::min(photo.width, photo.height);
  return {&photo, shorter * crop.left / 8, shorter * crop.top / 8, shorter * crop.side / 8};
}

Picture mosaic(const std::vector<Picture>& photos, int side, int& variant) {
  const int tile = std::min(side, kLargestTile);
  if (side % tile != 0) throw std::runtime_error("a side above 512 must be a multiple of 512");
  Picture out = blankPicture(side, side);
  const int count = static_cast<int>(photos.size());
  for (int y = 0; y < side; y += tile) {
    for (int x = 0; x < side; x += tile, ++variant) {
      const Picture& photo = photos[static_cast<std::size_t>(variant % count)];
      const int turn = variant / count % kTurns;
      const Crop& crop = kCrops[variant / (count * kTurns) % std::size(kCrops)];
      drawTile(out, x, y, tile, cropOf(photo, crop), turn);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || (std::string(argv[1]) != "png" && std::string(argv[1]) != "jpeg")) {
    std::fprintf(stderr, "usage: natural_pictures png|jpeg COUNT SIDE FOLDER PHOTO...\n");
    return 2;
  }
  const bool png = std::string(argv[1]) == "png";
  const int count = std::atoi(argv[2]);
  const int side = std::atoi(argv[3]);
  const std::string folder = argv[4];
  try {
    std::vector<Picture> photos;
    for (int i = 5; i < argc; ++i) photos.push_back(readPicture(argv[i]));
    int variant = 0;
    for (int n = 0; n < count; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/photo-%02d.%s", n, png ? "png" : "jpg");
      const Picture picture = mosaic(photos, side, variant);
      if (png) {
        writePng(folder + name, picture);
      } else {
        writeJpeg(folder + name, picture, kJpegQuality);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "natural_pictures: %s\n", error.what());
    return 1;
  }
  return 0;
}
