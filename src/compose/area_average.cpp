#include "compose/area_average.h"

#include <algorithm>

namespace kelvaro::compose {
namespace {

constexpr int kChannels = 3;

// The weighted sums of one kept pixel's share of a source row, kept in
// registers while the source pixels stay on that kept pixel. A row's sums stay
// below 255 times the source width: 32 bits.
struct ColumnSums {
  int index = -1;
  std::uint32_t blue = 0, green = 0, red = 0;

  void add(QRgb pixel, std::uint32_t weight) {
    blue += weight * (pixel & 0xFF);
    green += weight * ((pixel >> 8) & 0xFF);
    red += weight * ((pixel >> 16) & 0xFF);
  }
  // Moves the sums into the row's and starts on kept pixel `next`.
  void moveTo(int next, std::uint32_t* rowSums) {
    if (index >= 0) {
      std::uint32_t* sums = rowSums + std::size_t(kChannels) * std::size_t(index);
      sums[0] += blue, sums[1] += green, sums[2] += red;
    }
    index = next;
    blue = green = red = 0;
  }
};

QRgb opaque(QRgb pixel) {
  return qAlpha(pixel) == 255 ? pixel : overBlack(pixel);
}

}  // namespace

// In units where a source pixel is keptSide long and a kept pixel sourceSide
// long, source pixel s covers [s * keptSide, (s + 1) * keptSide) and kept
// pixel i covers [i * sourceSide, (i + 1) * sourceSide). Since keptSide <=
// sourceSide, a source pixel touches at most two kept pixels.
std::vector<AreaAverager::Share> AreaAverager::shares(int sourceSide, int keptSide) {
  std::vector<Share> result(static_cast<std::size_t>(sourceSide));
  for (int s = 0; s < sourceSide; ++s) {
    const std::int64_t start = std::int64_t{s} * keptSide;
    const std::int64_t index = start / sourceSide;
    const std::int64_t firstEnds = std::min(start + keptSide, (index + 1) * sourceSide);
    result[static_cast<std::size_t>(s)] = {static_cast<int>(index),
                                           static_cast<std::uint32_t>(firstEnds - start)};
  }
  return result;
}

AreaAverager::AreaAverager(QSize source, QSize kept)
    : source_(source),
      kept_(kept),
      columns_(shares(source.width(), kept.width())),
      rows_(shares(source.height(), kept.height())),
      rowSums_(static_cast<std::size_t>(kChannels) * static_cast<std::size_t>(kept.width())),
      sums_(rowSums_.size() * static_cast<std::size_t>(kept.height())) {}

void AreaAverager::addPixels(int y, const QRgb* pixels, int count, int first, int step) {
  if (y < 0 || y >= source_.height()) return;
  std::ranges::fill(rowSums_, 0);
  const auto unitX = static_cast<std::uint32_t>(kept_.width());
  ColumnSums column;
  for (int k = 0, x = first; k < count && x < source_.width(); ++k, x += step) {
    const QRgb pixel = opaque(pixels[k]);
    const Share share = columns_[static_cast<std::size_t>(x)];
    if (share.index != column.index) column.moveTo(share.index, rowSums_.data());
    column.add(pixel, share.weight);
    if (share.weight < unitX) {  // the rest of the pixel lies on the next kept pixel
      column.moveTo(share.index + 1, rowSums_.data());
      column.add(pixel, unitX - share.weight);
    }
  }
  column.moveTo(-1, rowSums_.data());
  const Share share = rows_[static_cast<std::size_t>(y)];
  auto fold = [&](int keptRow, std::uint64_t weight) {
    std::uint64_t* row = &sums_[static_cast<std::size_t>(keptRow) * rowSums_.size()];
    for (std::size_t i = 0; i < rowSums_.size(); ++i) row[i] += weight * rowSums_[i];
  };
  fold(share.index, share.weight);
  const auto unitY = static_cast<std::uint32_t>(kept_.height());
  if (share.weight < unitY) fold(share.index + 1, unitY - share.weight);
}

// Every kept pixel's weights add up to the area of a kept pixel in the units
// above: source width times source height.
QImage AreaAverager::take() {
  QImage image(kept_, QImage::Format_RGB32);
  if (image.isNull()) return image;
  const auto area =
      static_cast<std::uint64_t>(source_.width()) * static_cast<std::uint64_t>(source_.height());
  auto mean = [area](std::uint64_t sum) { return static_cast<int>((sum + area / 2) / area); };
  for (int y = 0; y < kept_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const std::uint64_t* sums = &sums_[static_cast<std::size_t>(y) * rowSums_.size()];
    for (int x = 0; x < kept_.width(); ++x, sums += kChannels) {
      line[x] = qRgb(mean(sums[2]), mean(sums[1]), mean(sums[0]));
    }
  }
  sums_ = {};
  return image;
}

}  // namespace kelvaro::compose
