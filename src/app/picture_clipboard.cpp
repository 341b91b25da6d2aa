/*
 * Turns 24-bit bitmap bytes into PNG and puts them on the clipboard. pngOf converts the bytes
 * through the pixel form into PNG, pictureMimeData wraps those PNG bytes in both clipboard
 * flavours, and copyPicture hands the result to the system clipboard.
 */
#include "app/picture_clipboard.h"

#include <QApplication>
#include <QClipboard>

#include "bitmap/pixels.h"
#include "picture/picture.h"

namespace kelvaro::app {

std::optional<std::vector<std::uint8_t>> pngOf(const bitmap::BitmapBytes& picture) {
  auto pixels = bitmap::fromBitmapBytes(picture);
  if (!pixels) return std::nullopt;
  auto png = picture::encodePng(*pixels);
  if (!png) return std::nullopt;
  return std::move(png).value();
}

std::unique_ptr<QMimeData> pictureMimeData(const bitmap::BitmapBytes& picture) {
  const std::optional<std::vector<std::uint8_t>> png = pngOf(picture);
  if (!png) return nullptr;
  const QByteArray bytes(reinterpret_cast<const char*>(png->data()),
                         static_cast<qsizetype>(png->size()));
  auto data = std::make_unique<QMimeData>();
  data->setImageData(QImage::fromData(bytes, "PNG"));
  data->setData(QStringLiteral("image/png"), bytes);
  return data;
}

bool copyPicture(const bitmap::BitmapBytes& picture) {
  std::unique_ptr<QMimeData> data = pictureMimeData(picture);
  if (!data) return false;
  // The clipboard takes ownership of the mime data, so it is released here rather than freed by
  // the unique_ptr.
  QApplication::clipboard()->setMimeData(data.release());
  return true;
}

}  // namespace kelvaro::app
