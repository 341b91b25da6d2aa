// A board with scripted services, and small pictures made on the spot.
#pragma once

#include <QImage>
#include <QImageWriter>
#include <QString>
#include <functional>

#include "runtime/offscreen.h"
#include "runtime/runtime.h"

namespace kelvaro::testing {

using Harness = runtime::OffscreenSession;

QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32);

// Writes `image` to `path` in `format`; `configure` may set writer options.
// Fails the test (returns an empty string) when Qt cannot write it.
QString writeImage(const QString& path, const QImage& image, const char* format,
                   const std::function<void(QImageWriter&)>& configure = {});
QString writeBytes(const QString& path, const QByteArray& bytes);

// The colour of the pixel at (x, y) from the top of a 24-bit canvas picture.
QRgb pixelAt(const runtime::Bytes& picture, int x, int y);
QSize sizeOf(const runtime::Bytes& picture);

}  // namespace kelvaro::testing
