#include "bitmap/pixels.h"

#include <algorithm>
#include <cstring>

#include "bitmap/bmp_file.h"
#include "bitmap/composite.h"

namespace kelvaro::bitmap {
namespace {

constexpr std::size_t kChannels = 4;

bool isSound(const Pixels& picture) {
  return !picture.empty() && picture.width <= kMaxSide && picture.height <= kMaxSide &&
         picture.bgra.size() == bgraBytes(picture.width, picture.height);
}

// How one side is resampled: output pixel i is the sum over its taps of
// weight * source pixel, divided by `denominator`. Taps are stored flat:
// output i owns taps[first[i] .. first[i + 1]).
struct Taps {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> index;
  std::vector<std::uint32_t> weight;
  std::uint64_t denominator = 1;

  void add(std::uint32_t sourceIndex, std::uint32_t sourceWeight) {
    index.push_back(sourceIndex);
    weight.push_back(sourceWeight);
  }
  void endPixel() { first.push_back(static_cast<std::uint32_t>(index.size())); }
};

// Rule: a kept side takes each source pixel whole.
Taps keptTaps(int side) {
  Taps taps;
  taps.first.push_back(0);
  for (int i = 0; i < side; ++i) {
    taps.add(static_cast<std::uint32_t>(i), 1);
    taps.endPixel();
  }
  return taps;
}

// Rule: shrinking `source` pixels to `target`, lengths are counted in steps of
// 1 / target of a source pixel, so that every boundary is a whole number:
// source pixel j spans [j * target, (j + 1) * target), output pixel i spans
// [i * source, (i + 1) * source). Each source pixel weighs by its overlap, and
// the weights of one output pixel add up to `source`.
Taps shrinkingTaps(int source, int target) {
  Taps taps;
  taps.denominator = static_cast<std::uint64_t>(source);
  taps.first.push_back(0);
  const auto src = static_cast<std::int64_t>(source);
  const auto dst = static_cast<std::int64_t>(target);
  for (std::int64_t i = 0; i < dst; ++i) {
    const std::int64_t begin = i * src;
    const std::int64_t end = begin + src;
    for (std::int64_t j = begin / dst; j * dst < end; ++j) {
      const std::int64_t overlap = std::min(end, (j + 1) * dst) - std::max(begin, j * dst);
      taps.add(static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(overlap));
    }
    taps.endPixel();
  }
  return taps;
}

// Rule: enlarging, the centre of output pixel i lies at source position
// ((2i + 1) * source - target) / (2 * target), counted from the centre of
// source pixel 0; it blends the two source pixels around it by distance, and
// positions before the first or after the last centre take the edge pixel.
Taps enlargingTaps(int source, int target) {
  Taps taps;
  const auto src = static_cast<std::int64_t>(source);
  const auto dst = static_cast<std::int64_t>(target);
  const std::int64_t scale = 2 * dst;
  taps.denominator = static_cast<std::uint64_t>(scale);
  taps.first.push_back(0);
  for (std::int64_t i = 0; i < dst; ++i) {
    const std::int64_t position = std::max<std::int64_t>(0, (2 * i + 1) * src - dst);
    const std::int64_t left = std::min(position / scale, src - 1);
    const std::int64_t right = std::min(left + 1, src - 1);
    const std::int64_t toRight = left == src - 1 ? 0 : position % scale;
    taps.add(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(scale - toRight));
    if (toRight > 0) {
      taps.add(static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(toRight));
    }
    taps.endPixel();
  }
  return taps;
}

Taps tapsFor(int source, int target) {
  if (target == source) return keptTaps(source);
  return target < source ? shrinkingTaps(source, target) : enlargingTaps(source, target);
}

// Horizontal pass: every source row to `columns.first.size() - 1` sums per
// channel, not yet divided (at most 255 * 2 * kMaxSide, well inside 32 bits).
std::vector<std::uint32_t> resampleRows(const Pixels& source, const Taps& columns) {
  const std::size_t outWidth = columns.first.size() - 1;
  const auto height = static_cast<std::size_t>(source.height);
  const std::size_t sourceStride = static_cast<std::size_t>(source.width) * kChannels;
  std::vector<std::uint32_t> sums(height * outWidth * kChannels);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = source.bgra.data() + y * sourceStride;
    std::uint32_t* out = sums.data() + y * outWidth * kChannels;
    for (std::size_t x = 0; x < outWidth; ++x) {
      std::uint32_t b = 0, g = 0, r = 0, a = 0;
      for (std::uint32_t t = columns.first[x]; t < columns.first[x + 1]; ++t) {
        const std::uint8_t* pixel = row + std::size_t{columns.index[t]} * kChannels;
        const std::uint32_t w = columns.weight[t];
        b += w * pixel[0];
        g += w * pixel[1];
        r += w * pixel[2];
        a += w * pixel[3];
      }
      out[x * kChannels] = b;
      out[x * kChannels + 1] = g;
      out[x * kChannels + 2] = r;
      out[x * kChannels + 3] = a;
    }
  }
  return sums;
}

// Vertical pass over the row sums, then one division rounding halves up by
// the product of both sides' denominators (at most 2^45 * 255, so 64 bits).
void resampleColumns(const std::vector<std::uint32_t>& sums, const Taps& rows,
                     std::uint64_t columnDenominator, Pixels& out) {
  const std::size_t values = static_cast<std::size_t>(out.width) * kChannels;
  const std::uint64_t denominator = columnDenominator * rows.denominator;
  std::vector<std::uint64_t> accumulated(values);
  for (std::size_t y = 0; y + 1 < rows.first.size(); ++y) {
    std::fill(accumulated.begin(), accumulated.end(), 0);
    for (std::uint32_t t = rows.first[y]; t < rows.first[y + 1]; ++t) {
      const std::uint32_t* row = sums.data() + std::size_t{rows.index[t]} * values;
      const std::uint64_t w = rows.weight[t];
      for (std::size_t v = 0; v < values; ++v) accumulated[v] += w * row[v];
    }
    std::uint8_t* target = out.bgra.data() + y * values;
    for (std::size_t v = 0; v < values; ++v) {
      target[v] = static_cast<std::uint8_t>((accumulated[v] + denominator / 2) / denominator);
    }
  }
}

}  // namespace

Pixels filledPixels(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                    std::uint8_t a) {
  Pixels picture;
  if (width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  picture.bgra.resize(bgraBytes(width, height));
  for (std::size_t i = 0; i < picture.bgra.size(); i += 4) {
    picture.bgra[i] = b;
    picture.bgra[i + 1] = g;
    picture.bgra[i + 2] = r;
    picture.bgra[i + 3] = a;
  }
  return picture;
}

void flattenOverBlack(Pixels& picture) {
  for (std::size_t i = 0; i + kChannels <= picture.bgra.size(); i += kChannels) {
    const std::uint8_t alpha = picture.bgra[i + 3];
    if (alpha == 255) continue;  // c * 255 / 255 = c: an opaque pixel stays
    for (std::size_t c = 0; c < 3; ++c) {
      picture.bgra[i + c] = multiplyByte(picture.bgra[i + c], alpha);
    }
    picture.bgra[i + 3] = 255;
  }
}

Pixels resample(const Pixels& source, int width, int height) {
  if (!isSound(source) || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    return {};
  }
  if (width == source.width && height == source.height) return source;
  const Taps columns = tapsFor(source.width, width);
  const Taps rows = tapsFor(source.height, height);
  Pixels out;
  out.width = width;
  out.height = height;
  out.bgra.resize(bgraBytes(width, height));
  resampleColumns(resampleRows(source, columns), rows, columns.denominator, out);
  return out;
}

BitmapBytes toBitmapBytes(const Pixels& picture) {
  if (!picture.empty() && !isSound(picture)) return {};
  const std::size_t stride = static_cast<std::size_t>(picture.width) * kChannels;
  auto rowOf = [&](std::size_t y, std::span<std::uint8_t> bgr) {
    const std::uint8_t* row = picture.bgra.data() + y * stride;
    for (std::size_t x = 0; x < bgr.size() / 3; ++x) {
      std::memcpy(bgr.data() + 3 * x, row + x * kChannels, 3);
    }
  };
  auto file = picture.empty() ? bmp24FromRows(0, 0, rowOf)
                              : bmp24FromRows(picture.width, picture.height, rowOf);
  return file ? std::move(file).value() : BitmapBytes{};
}

Result<Pixels, BitmapError> fromBitmapBytes(std::span<const std::uint8_t> picture) {
  auto geometry = checkRows(picture);
  if (!geometry) return fail(geometry.error());
  Pixels out;
  out.width = static_cast<int>(geometry->width);
  out.height = static_cast<int>(geometry->height);
  out.bgra.resize(bgraBytes(out.width, out.height));
  const std::size_t stride = geometry->width * kChannels;
  for (std::size_t y = 0; y < geometry->height; ++y) {
    // Rows are stored bottom-up.
    const std::uint8_t* row = picture.data() + geometry->rowStart(geometry->height - 1 - y);
    std::uint8_t* target = out.bgra.data() + y * stride;
    for (std::size_t x = 0; x < geometry->width; ++x) {
      std::memcpy(target + x * kChannels, row + 3 * x, 3);
      target[x * kChannels + 3] = 255;
    }
  }
  return out;
}

}  // namespace kelvaro::bitmap
