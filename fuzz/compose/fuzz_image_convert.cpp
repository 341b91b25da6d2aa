// Arbitrary bytes through the import's converter: signature sniffing, the
// BMP, JPEG and PNG readers, the size check and the 24-bit writer. Every
// result must be refused cleanly or be a sound 24-bit picture.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

#include "bitmap/bitmap.h"
#include "compose/convert_image.h"

namespace {

// Large enough for every decoder path, small enough for many runs a second.
constexpr int kFuzzMaxSide = 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "*=false");
  static QCoreApplication app(*argc, *argv);  // finds the image plugins
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto converted = kelvaro::compose::convertImageData({data, size}, kFuzzMaxSide);
  if (converted) {
    auto rows = kelvaro::bitmap::checkRows(*converted);
    if (!rows || rows->width > std::size_t{kFuzzMaxSide} ||
        rows->height > std::size_t{kFuzzMaxSide} || converted->size() != rows->pixelDataEnd()) {
      std::abort();
    }
  }
  return 0;
}
