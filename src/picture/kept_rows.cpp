#include "picture/kept_rows.h"

#include <algorithm>
#include <cstring>

#include "picture/picture.h"

namespace kelvaro::picture {
namespace {

constexpr int kChannels = 4;
// received_ of a kept row already written out: later pixels (a damaged file
// sending a row twice) are ignored.
constexpr std::uint64_t kFinished = ~std::uint64_t{0};

}  // namespace

Sides keptSides(int width, int height, const DecodeRequest& request) {
  const int larger = std::max(width, height);
  const int limit = request.keepWithin;
  if (limit <= 0 || larger <= limit || width <= 0 || height <= 0) return {width, height};
  auto scaled = [&](int side) {
    const std::int64_t rounded = (std::int64_t{side} * limit + larger / 2) / larger;
    return static_cast<int>(std::max<std::int64_t>(1, rounded));
  };
  return {scaled(width), scaled(height)};
}

// In units where a source pixel is keptSide long and a kept pixel sourceSide
// long, source pixel s covers [s * keptSide, (s + 1) * keptSide) and kept
// pixel i covers [i * sourceSide, (i + 1) * sourceSide). Since keptSide <=
// sourceSide, a source pixel touches at most two kept pixels.
std::vector<KeptRows::Share> KeptRows::shares(int sourceSide, int keptSide) {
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

KeptRows::KeptRows(int sourceWidth, int sourceHeight, int keptWidth, int keptHeight)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      direct_(keptWidth == sourceWidth && keptHeight == sourceHeight),
      kept_{keptWidth, keptHeight,
            std::vector<std::uint8_t>(bitmap::bgraBytes(keptWidth, keptHeight))} {
  if (direct_) return;
  columns_ = shares(sourceWidth, keptWidth);
  rows_ = shares(sourceHeight, keptHeight);
  rowSums_.resize(static_cast<std::size_t>(kChannels) * static_cast<std::size_t>(keptWidth));
  sums_.resize(static_cast<std::size_t>(keptHeight));
  received_.resize(static_cast<std::size_t>(keptHeight));
}

void KeptRows::addPixels(int y, const std::uint8_t* bgra, int count, int first, int step) {
  if (y < 0 || y >= sourceHeight_ || first < 0 || step < 1) return;
  const int fitting =
      first >= sourceWidth_ ? 0 : std::min(count, (sourceWidth_ - first + step - 1) / step);
  if (direct_) {
    std::uint8_t* row = kept_.bgra.data() + bitmap::bgraBytes(kept_.width, y);
    for (int k = 0; k < fitting; ++k) {
      std::memcpy(row + std::size_t{kChannels} * static_cast<std::size_t>(first + k * step),
                  bgra + std::size_t{kChannels} * static_cast<std::size_t>(k), kChannels);
    }
    return;
  }
  // A row's sums stay below 255 times the source width in these units: 32 bits.
  std::ranges::fill(rowSums_, 0);
  const auto unitX = static_cast<std::uint32_t>(kept_.width);
  for (int k = 0; k < fitting; ++k) {
    const std::uint8_t* pixel = bgra + std::size_t{kChannels} * static_cast<std::size_t>(k);
    const Share share = columns_[static_cast<std::size_t>(first + k * step)];
    std::uint32_t* sums = &rowSums_[std::size_t{kChannels} * static_cast<std::size_t>(share.index)];
    for (int c = 0; c < kChannels; ++c) sums[c] += share.weight * pixel[c];
    if (share.weight < unitX) {  // the rest of the pixel lies on the next kept pixel
      for (int c = 0; c < kChannels; ++c) sums[kChannels + c] += (unitX - share.weight) * pixel[c];
    }
  }
  const Share share = rows_[static_cast<std::size_t>(y)];
  const auto unitY = static_cast<std::uint32_t>(kept_.height);
  addToRow(share.index, share.weight, static_cast<std::uint64_t>(fitting));
  if (share.weight < unitY) addToRow(share.index + 1, unitY - share.weight, std::uint64_t(fitting));
}

// A kept row is complete when its source rows' weights (adding up to the
// source height) have each come with every source column.
void KeptRows::addToRow(int keptRow, std::uint64_t weight, std::uint64_t pixels) {
  if (received_[static_cast<std::size_t>(keptRow)] == kFinished) return;
  auto& sums = sums_[static_cast<std::size_t>(keptRow)];
  if (sums.empty()) sums.assign(rowSums_.size(), 0);
  for (std::size_t i = 0; i < rowSums_.size(); ++i) sums[i] += weight * rowSums_[i];
  auto& received = received_[static_cast<std::size_t>(keptRow)];
  received += weight * pixels;
  if (received == std::uint64_t(sourceWidth_) * std::uint64_t(sourceHeight_)) finishRow(keptRow);
}

// Every kept pixel's weights add up to the area of a kept pixel in the units
// above: source width times source height.
void KeptRows::finishRow(int keptRow) {
  auto& sums = sums_[static_cast<std::size_t>(keptRow)];
  if (sums.empty()) sums.assign(rowSums_.size(), 0);
  const std::uint64_t area = std::uint64_t(sourceWidth_) * std::uint64_t(sourceHeight_);
  std::uint8_t* row = kept_.bgra.data() + bitmap::bgraBytes(kept_.width, keptRow);
  for (std::size_t i = 0; i < sums.size(); ++i) {
    row[i] = static_cast<std::uint8_t>((sums[i] + area / 2) / area);
  }
  std::vector<std::uint64_t>().swap(sums);
  received_[static_cast<std::size_t>(keptRow)] = kFinished;
}

bitmap::Pixels KeptRows::take() {
  for (int r = 0; r < static_cast<int>(received_.size()); ++r) {
    if (received_[static_cast<std::size_t>(r)] != kFinished) finishRow(r);
  }
  sums_.clear();
  received_.clear();
  return std::move(kept_);
}

}  // namespace kelvaro::picture
