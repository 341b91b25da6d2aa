// Arbitrary bytes through the import's converter: signature sniffing and the
// TGA header guess, the BMP, JPEG, PNG, BLP and TGA readers at their own size
// and reduced, the size and completeness checks and the 24-bit writer. Every result must be refused
// cleanly or be a sound 24-bit picture.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

#include "bitmap/bitmap.h"
#include "compose/convert_image.h"

namespace {

// Large enough for every decoder path, small enough for many runs a second.
constexpr int kFuzzMaxSide = 1024;
// Pictures over 16 times this on a side are decoded reduced, so both the
// decoders at their own size and the reducing ones are exercised.
constexpr QSize kFuzzCanvas{8, 8};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "*=false");
  static QCoreApplication app(*argc, *argv);  // finds the image plugins
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto converted = kelvaro::compose::convertImageData({data, size}, kFuzzCanvas, kFuzzMaxSide);
  if (converted) {
    auto rows = kelvaro::bitmap::checkRows(*converted);
    if (!rows || rows->width > std::size_t{kFuzzMaxSide} ||
        rows->height > std::size_t{kFuzzMaxSide} || converted->size() != rows->pixelDataEnd()) {
      std::abort();
    }
  }
  return 0;
}
