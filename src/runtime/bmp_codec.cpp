#include "runtime/bmp_codec.h"

#include <QBuffer>
#include <QImageReader>

namespace kelvaro::runtime {
namespace {

// The widest decoded pixel: Qt reads 16-bit PNG into 16-bit RGBA.
constexpr std::int64_t kWidestDecodedPixelBytes = 8;
constexpr int kDecodeLimitMiB = static_cast<int>(
    std::int64_t{kMaxPictureSide} * kMaxPictureSide * kWidestDecodedPixelBytes >> 20);

void putLe32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

Bytes encodeBmp24(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  const std::uint32_t rowLength = (3 * width + 3) & ~3u;
  const std::uint32_t imageSize = rowLength * height;

  Bytes out(54 + std::size_t{imageSize}, 0);
  out[0] = 'B';
  out[1] = 'M';
  putLe32(out, 2, 54 + imageSize);
  putLe32(out, 10, 54);
  putLe32(out, 14, 40);
  putLe32(out, 18, width);
  putLe32(out, 22, height);
  out[26] = 1;   // planes
  out[28] = 24;  // bits per pixel
  putLe32(out, 34, imageSize);

  for (std::uint32_t row = 0; row < height; ++row) {
    // Row 0 of the file is the bottom row of the picture.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(int(height - 1 - row)));
    std::uint8_t* dst = out.data() + 54 + std::size_t{row} * rowLength;
    for (std::uint32_t x = 0; x < width; ++x) {
      *dst++ = static_cast<std::uint8_t>(qBlue(line[x]));
      *dst++ = static_cast<std::uint8_t>(qGreen(line[x]));
      *dst++ = static_cast<std::uint8_t>(qRed(line[x]));
    }
  }
  return out;
}

void allowLargestPictures() {
  if (QImageReader::allocationLimit() < kDecodeLimitMiB) {
    QImageReader::setAllocationLimit(kDecodeLimitMiB);
  }
}

QImage decodePicture(const Bytes& bytes) {
  if (bytes.empty()) return {};
  allowLargestPictures();
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace kelvaro::runtime
