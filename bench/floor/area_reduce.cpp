#include "area_reduce.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro::floors {

namespace {

// Adds factorY source rows into one output row's sums, then rounds them into `target`.
template <typename Sum>
void reduceRows(const Picture& full, int factorX, int factorY, int y, std::vector<Sum>& sums,
                std::uint8_t* target) {
  const std::size_t rowBytes = static_cast<std::size_t>(full.width) * 4;
  const std::size_t outBytes = sums.size();
  std::fill(sums.begin(), sums.end(), Sum{0});
  for (int row = 0; row < factorY; ++row) {
    const std::uint8_t* source =
        full.bgra.data() + rowBytes * (static_cast<std::size_t>(y) * factorY + row);
    Sum* sum = sums.data();
    for (std::size_t o = 0; o < outBytes; o += 4, sum += 4) {
      // Totals in locals: as far as the compiler knows, the source bytes may alias the sums.
      Sum b = 0, g = 0, r = 0, a = 0;
      for (int k = 0; k < factorX; ++k, source += 4) {
        b += source[0];
        g += source[1];
        r += source[2];
        a += source[3];
      }
      sum[0] += b;
      sum[1] += g;
      sum[2] += r;
      sum[3] += a;
    }
  }
  const Sum area = static_cast<Sum>(factorX) * static_cast<Sum>(factorY);
  for (std::size_t o = 0; o < outBytes; ++o) {
    target[o] = static_cast<std::uint8_t>((sums[o] + area / 2) / area);
  }
}

template <typename Sum>
void reduceInto(const Picture& full, int factorX, int factorY, Picture& out) {
  std::vector<Sum> sums(static_cast<std::size_t>(out.width) * 4);
  const std::size_t outRowBytes = sums.size();
  for (int y = 0; y < out.height; ++y) {
    reduceRows(full, factorX, factorY, y, sums, out.bgra.data() + outRowBytes * y);
  }
}

}  // namespace

Picture reduceBy(const Picture& full, int factorX, int factorY) {
  if (factorX < 1 || factorY < 1 || full.width % factorX != 0 || full.height % factorY != 0) {
    throw std::runtime_error("a " + std::to_string(full.width) + "x" + std::to_string(full.height) +
                             " picture does not reduce by " + std::to_string(factorX) + "x" +
                             std::to_string(factorY));
  }
  Picture out = blankPicture(full.width / factorX, full.height / factorY);
  // 32-bit sums while a block of 255s fits them, which is any block up to 4096x4096.
  const std::uint64_t area = static_cast<std::uint64_t>(factorX) * factorY;
  if (area * 255 + area / 2 <= std::numeric_limits<std::uint32_t>::max()) {
    reduceInto<std::uint32_t>(full, factorX, factorY, out);
  } else {
    reduceInto<std::uint64_t>(full, factorX, factorY, out);
  }
  return out;
}

namespace {

bool powerOfTwo(int side) {
  return side > 0 && std::has_single_bit(static_cast<unsigned>(side));
}

}  // namespace

int mipLevelCount(const Picture& full) {
  if (!powerOfTwo(full.width) || !powerOfTwo(full.height)) {
    throw std::runtime_error("a mip chain needs sides that are powers of two, not " +
                             std::to_string(full.width) + "x" + std::to_string(full.height));
  }
  return std::bit_width(static_cast<unsigned>(std::max(full.width, full.height)));
}

Picture mipLevel(const Picture& full, int level) {
  const int width = std::max(1, full.width >> level);
  const int height = std::max(1, full.height >> level);
  return reduceBy(full, full.width / width, full.height / height);
}

namespace {

// The sums of one level's row in the making: its pixels' unrounded totals over the full
// picture, which the next level adds up in turn.
struct LevelRow {
  Picture* level;
  std::uint64_t area;
  bool halvesWidth;
  bool halvesHeight;
  std::vector<std::uint64_t> sums;
  int rowsIn = 0;
  int y = 0;
};

// Adds one row of the level above (its pixels or unrounded sums) into `rows[k]`; a completed
// row is rounded half up into its level and passed on to the next.
template <typename Value>
void addRow(std::vector<LevelRow>& rows, std::size_t k, const Value* above) {
  LevelRow& row = rows[k];
  const std::size_t bytes = row.sums.size();
  if (row.halvesWidth) {
    for (std::size_t o = 0, i = 0; o < bytes; o += 4, i += 8) {
      for (int c = 0; c < 4; ++c) row.sums[o + c] += above[i + c] + above[i + 4 + c];
    }
  } else {
    for (std::size_t o = 0; o < bytes; ++o) row.sums[o] += above[o];
  }
  if (++row.rowsIn < (row.halvesHeight ? 2 : 1)) return;
  std::uint8_t* target = row.level->bgra.data() + bytes * static_cast<std::size_t>(row.y);
  for (std::size_t o = 0; o < bytes; ++o) {
    target[o] = static_cast<std::uint8_t>((row.sums[o] + row.area / 2) / row.area);
  }
  if (k + 1 < rows.size()) addRow(rows, k + 1, row.sums.data());
  std::fill(row.sums.begin(), row.sums.end(), 0);
  row.rowsIn = 0;
  ++row.y;
}

}  // namespace

// Rule: one pass over the full picture's rows; each level's pixel is its block's total over
// the full picture, built from the level above's unrounded totals, so equal to mipLevel's.
std::vector<Picture> mipChain(const Picture& full) {
  const int count = mipLevelCount(full);
  std::vector<Picture> levels;
  levels.reserve(static_cast<std::size_t>(count - 1));
  std::vector<LevelRow> rows;
  int width = full.width, height = full.height;
  for (int k = 1; k < count; ++k) {
    levels.push_back(blankPicture(std::max(1, width / 2), std::max(1, height / 2)));
    const Picture& level = levels.back();
    rows.push_back({&levels.back(),
                    static_cast<std::uint64_t>(full.width / level.width) *
                        static_cast<std::uint64_t>(full.height / level.height),
                    level.width < width, level.height < height,
                    std::vector<std::uint64_t>(static_cast<std::size_t>(level.width) * 4)});
    width = level.width;
    height = level.height;
  }
  if (rows.empty()) return levels;
  const std::size_t rowBytes = static_cast<std::size_t>(full.width) * 4;
  for (int y = 0; y < full.height; ++y) addRow(rows, 0, full.bgra.data() + rowBytes * y);
  return levels;
}

}  // namespace kelvaro::floors
