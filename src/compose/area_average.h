// Reduction by area averaging, row by row: each kept pixel is the mean of
// the source area it covers, a source pixel that straddles two kept pixels
// counted in each by the share it covers. Only the kept picture's sums are
// held, never the source picture.
#pragma once

#include <cstdint>
#include <vector>

#include "compose/row_sink.h"

namespace kelvaro::compose {

class AreaAverager final : public RowSink {
 public:
  // `kept` has each side from 1 to the source's. Holds 3 sums of 8 bytes per
  // kept pixel and one kept row of them.
  AreaAverager(QSize source, QSize kept);

  void addPixels(int y, const QRgb* pixels, int count, int first = 0, int step = 1) override;
  QImage take() override;

 private:
  // Where a source column (or row) falls: its first kept pixel and the share
  // of it there; the rest of its share, if any, falls on the next one.
  struct Share {
    int index;
    std::uint32_t weight;
  };
  static std::vector<Share> shares(int sourceSide, int keptSide);

  QSize source_;
  QSize kept_;
  std::vector<Share> columns_;
  std::vector<Share> rows_;
  std::vector<std::uint32_t> rowSums_;  // blue, green, red per kept column
  std::vector<std::uint64_t> sums_;     // blue, green, red per kept pixel
};

}  // namespace kelvaro::compose
