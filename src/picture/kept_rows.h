// Where the readers put the rows they decode: a picture of the kept size,
// filled source row by source row, so that a large picture is never held
// whole. At its own size the rows are copied; smaller, each kept pixel is
// the mean of the source area it covers (a source pixel straddling two kept
// pixels counts in each by its share), alpha averaged like the colours,
// rounded half up: the rule of blp::reduceArea, byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/pixels.h"

namespace kelvaro::picture {

class KeptRows {
 public:
  // `keptWidth` and `keptHeight` lie in 1..the source's sides. Allocates the
  // kept picture (std::bad_alloc when it cannot).
  KeptRows(int sourceWidth, int sourceHeight, int keptWidth, int keptHeight);

  // `count` BGRA pixels of source row `y` (0 the top), at x = first,
  // first + step, ... (a step over 1 is one pass of an interlaced picture).
  // Rows and passes may come in any order; each source pixel should come
  // once. Sums are held only for kept rows some but not all of whose source
  // pixels have come: two rows when the rows come in order.
  void addPixels(int y, const std::uint8_t* bgra, int count, int first = 0, int step = 1);

  // The kept picture; kept rows whose pixels did not all come are averaged
  // over the full area all the same. The object is spent.
  bitmap::Pixels take();

 private:
  // Where a source column (or row) falls: its first kept pixel and its share
  // there; the rest of its share, if any, falls on the next kept pixel.
  struct Share {
    int index;
    std::uint32_t weight;
  };
  static std::vector<Share> shares(int sourceSide, int keptSide);
  void addToRow(int keptRow, std::uint64_t weight, std::uint64_t pixels);
  void finishRow(int keptRow);

  int sourceWidth_;
  int sourceHeight_;
  bool direct_;
  bitmap::Pixels kept_;
  std::vector<Share> columns_;
  std::vector<Share> rows_;
  std::vector<std::uint32_t> rowSums_;            // one source row's B, G, R, A per kept column
  std::vector<std::vector<std::uint64_t>> sums_;  // per kept row while it is open
  std::vector<std::uint64_t> received_;           // per kept row: row weight times pixels come
};

}  // namespace kelvaro::picture
