/*
 * Converts between Qt images and the program's picture forms: an image to 24-bit BMP bytes through
 * bitmap::bmp24FromRows, an image to top-down BGRA pixels, and arbitrary picture bytes to an image
 * through QImageReader. decodePicture first raises Qt's allocation limit so that pictures up to
 * kMaxPictureSide on a side are not refused by Qt.
 */
#include "runtime/bmp_codec.h"

#include <QBuffer>
#include <QImageReader>

#include "bitmap/bmp_file.h"

namespace kelvaro::runtime {
namespace {

// The widest decoded pixel: Qt reads 16-bit PNG into 16-bit RGBA.
constexpr std::int64_t kWidestDecodedPixelBytes = 8;
// Bytes of the largest picture in the widest format, shifted right 20 to whole MiB: a side of
// 16384 would give 16384 × 16384 × 8 bytes, 2048 MiB.
constexpr int kDecodeLimitMiB = static_cast<int>(
    std::int64_t{kMaxPictureSide} * kMaxPictureSide * kWidestDecodedPixelBytes >> 20);

}  // namespace

Bytes encodeBmp24(const QImage& source) {
  // RGB32 makes every scanline a row of 32-bit QRgb values, which writeBgrRow reads directly.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  auto file = bitmap::bmp24FromRows(
      image.width(), image.height(), [&](std::size_t y, std::span<std::uint8_t> bgr) {
        writeBgrRow(reinterpret_cast<const QRgb*>(image.constScanLine(int(y))), bgr);
      });
  // When bmp24FromRows fails, the caller gets empty Bytes.
  return file ? std::move(file).value() : Bytes{};
}

void writeBgrRow(const QRgb* line, std::span<std::uint8_t> bgr) {
  // The pixel count comes from the span, so the row span sets the width and line must hold at
  // least that many pixels.
  for (std::size_t x = 0; x < bgr.size() / 3; ++x) {
    bgr[3 * x] = static_cast<std::uint8_t>(qBlue(line[x]));
    bgr[3 * x + 1] = static_cast<std::uint8_t>(qGreen(line[x]));
    bgr[3 * x + 2] = static_cast<std::uint8_t>(qRed(line[x]));
  }
}

bitmap::Pixels pixelsOf(const QImage& source) {
  // ARGB32 is not premultiplied, so qAlpha and the colour channels come out straight; a null image
  // leaves the Pixels default-constructed.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  bitmap::Pixels pixels;
  if (image.isNull()) return pixels;
  pixels.width = image.width();
  pixels.height = image.height();
  pixels.bgra.resize(bitmap::bgraBytes(pixels.width, pixels.height));
  std::uint8_t* out = pixels.bgra.data();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x, out += 4) {
      out[0] = static_cast<std::uint8_t>(qBlue(line[x]));
      out[1] = static_cast<std::uint8_t>(qGreen(line[x]));
      out[2] = static_cast<std::uint8_t>(qRed(line[x]));
      out[3] = static_cast<std::uint8_t>(qAlpha(line[x]));
    }
  }
  return pixels;
}

void allowLargestPictures() {
  // Only raises the limit, so a higher limit already set is kept.
  if (QImageReader::allocationLimit() < kDecodeLimitMiB) {
    QImageReader::setAllocationLimit(kDecodeLimitMiB);
  }
}

QImage decodePicture(const Bytes& bytes) {
  if (bytes.empty()) return {};
  allowLargestPictures();
  // fromRawData does not copy, so bytes must outlive the buffer and reader, which are local to
  // this call.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Applies the orientation stored in the file to the decoded image.
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace kelvaro::runtime
