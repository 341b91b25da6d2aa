/*
 * Picks where decoded rows go. When the kept size equals the source size, each pixel is laid over
 * black straight into a black-filled Format_RGB32 picture; when it is smaller, an AreaAverager
 * takes them. A null sink means the sizes were unusable or memory ran out.
 */
#include "compose/row_sink.h"

#include <new>

#include "compose/area_average.h"

namespace kelvaro::compose {
namespace {

// A picture kept at its own size: the rows go straight into it.
class DirectRows final : public RowSink {
 public:
  // Black fill means pixels never delivered stay black.
  explicit DirectRows(QSize size) : image_(size, QImage::Format_RGB32) { image_.fill(Qt::black); }
  bool valid() const { return !image_.isNull(); }

  void addPixels(int y, const QRgb* pixels, int count, int first, int step) override {
    // Rows outside the picture are dropped rather than written past it.
    if (y < 0 || y >= image_.height()) return;
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int k = 0, x = first; k < count && x < image_.width(); ++k, x += step) {
      line[x] = overBlack(pixels[k]);
    }
  }
  QImage take() override { return std::move(image_); }

 private:
  QImage image_;
};

}  // namespace

std::unique_ptr<RowSink> makeRowSink(QSize source, QSize kept) {
  if (kept.isEmpty() || kept.width() > source.width() || kept.height() > source.height())
    return nullptr;
  if (kept == source) {
    auto direct = std::make_unique<DirectRows>(source);
    // A QImage that cannot be allocated comes back null instead of throwing, hence this check.
    if (!direct->valid()) return nullptr;
    return direct;
  }
  // Unlike QImage, AreaAverager reports a failed allocation with bad_alloc.
  try {
    return std::make_unique<AreaAverager>(source, kept);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace kelvaro::compose
