/*
 * Decodes DXT1, DXT3 and DXT5 blocks into top-down BGRA pixels through libsquish. decodeDxt checks
 * the sides and the byte count, then hands each block row and its slice of the picture to
 * decodeDxtBlockRow, which writes only the pixels inside the picture.
 */
#include "blp/dxt.h"

#include <squish.h>

#include <algorithm>
#include <array>

namespace kelvaro::blp {
namespace {

// Dxt5 leaves the switch by break, so every path of the function reaches a return.
int squishFlags(DxtFormat format) {
  switch (format) {
    case DxtFormat::Dxt1:
      return squish::kDxt1;
    case DxtFormat::Dxt3:
      return squish::kDxt3;
    case DxtFormat::Dxt5:
      break;
  }
  return squish::kDxt5;
}

}  // namespace

std::size_t dxtBlockBytes(DxtFormat format) {
  return format == DxtFormat::Dxt1 ? 8 : 16;
}

std::uint64_t dxtLevelBytes(int width, int height, DxtFormat format) {
  // Sides round up to whole blocks: a 10x6 DXT3 picture is 3x2 blocks, 96 bytes.
  const std::uint64_t across = (static_cast<std::uint64_t>(width) + 3) / 4;
  const std::uint64_t down = (static_cast<std::uint64_t>(height) + 3) / 4;
  return across * down * dxtBlockBytes(format);
}

void decodeDxtBlockRow(std::span<const std::uint8_t> blocks, int width, int rows, DxtFormat format,
                       std::span<std::uint8_t> bgra) {
  const int flags = squishFlags(format);
  const std::size_t blockBytes = dxtBlockBytes(format);
  std::array<std::uint8_t, 64> rgba{};  // one block, libsquish's RGBA order
  for (int bx = 0; 4 * bx < width; ++bx) {
    squish::Decompress(rgba.data(), blocks.data() + static_cast<std::size_t>(bx) * blockBytes,
                       flags);
    // The last block of a row may be cut: at width 10, block 2 writes 2 columns.
    const int columns = std::min(4, width - 4 * bx);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < columns; ++x) {
        const std::uint8_t* in = rgba.data() + 4 * (4 * y + x);
        std::uint8_t* out = bgra.data() + 4 * (static_cast<std::size_t>(y) * width + 4 * bx + x);
        // libsquish gives R,G,B,A, so components 0 and 2 swap places.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
      }
    }
  }
}

Result<Pixels, BlpError> decodeDxt(std::span<const std::uint8_t> blocks, int width, int height,
                                   DxtFormat format) {
  if (!validDimensions(width, height)) return fail(BlpError::BadDimensions);
  if (blocks.size() < dxtLevelBytes(width, height, format)) return fail(BlpError::Truncated);
  Pixels picture{width, height, std::vector<std::uint8_t>(bgraBytes(width, height))};
  // Bytes per block row; block row `by` starts at `by` times this.
  const std::size_t rowBlocks = (static_cast<std::size_t>(width) + 3) / 4 * dxtBlockBytes(format);
  for (int by = 0; 4 * by < height; ++by) {
    const int rows = std::min(4, height - 4 * by);
    // The pixel slice starts at row 4*by, so each block row fills its own four picture rows.
    decodeDxtBlockRow(blocks.subspan(static_cast<std::size_t>(by) * rowBlocks, rowBlocks), width,
                      rows, format, std::span(picture.bgra).subspan(bgraBytes(width, 4 * by)));
  }
  return picture;
}

}  // namespace kelvaro::blp
