/*
 * Helpers that build solid pictures, write images or raw bytes to files, and read the size and
 * single pixels back out of a stored 24-bit bitmap. The two writers return the path on success and
 * an empty string when writing fails, so callers can check the result with isEmpty.
 */
#include "fixtures.h"

#include <QFile>

#include "bitmap/bitmap.h"

namespace kelvaro::testing {

QImage solid(QSize size, QColor colour, QImage::Format format) {
  QImage image(size, format);
  image.fill(colour);
  return image;
}

QString writeImage(const QString& path, const QImage& image, const char* format,
                   const std::function<void(QImageWriter&)>& configure) {
  QImageWriter writer(path, format);
  if (configure) configure(writer);
  return writer.write(image) ? path : QString();
}

QString writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return path;
}

// Reads the stored 24-bit layout directly: bottom-up rows of L = S / H bytes.
QRgb pixelAt(const runtime::Bytes& picture, int x, int y) {
  const int height = bitmap::readHeaderInt(picture, bitmap::kHeightPos);
  const int rowLength = bitmap::readHeaderInt(picture, bitmap::kImageSizePos) / height;
  // Rows are stored bottom-up, so picture row y is stored row height - 1 - y; any row padding is
  // already counted in rowLength.
  const std::size_t at = bitmap::kHeaderSize +
                         std::size_t(height - 1 - y) * std::size_t(rowLength) + 3 * std::size_t(x);
  // Each stored pixel is blue, green, red, so the bytes are read in reverse for qRgb.
  return qRgb(picture.at(at + 2), picture.at(at + 1), picture.at(at));
}

QSize sizeOf(const runtime::Bytes& picture) {
  return {bitmap::readHeaderInt(picture, bitmap::kWidthPos),
          bitmap::readHeaderInt(picture, bitmap::kHeightPos)};
}

}  // namespace kelvaro::testing
