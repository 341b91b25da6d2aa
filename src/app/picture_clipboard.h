// Pictures as the clipboard and PNG files take them.
#pragma once

#include <QImage>
#include <QMimeData>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bitmap/bitmap.h"

namespace kelvaro::app {

// The picture's PNG bytes; nothing for a picture that is not a sound 24-bit one.
std::optional<std::vector<std::uint8_t>> pngOf(const bitmap::BitmapBytes& picture);

// Both flavours: the platform's bitmap (setImageData) and "image/png" bytes,
// so that painting programs and browsers alike paste it. Nothing for a
// picture that is not a sound 24-bit one.
std::unique_ptr<QMimeData> pictureMimeData(const bitmap::BitmapBytes& picture);

// Puts the picture on the clipboard; false, with the clipboard untouched,
// when there is no sound picture to put.
bool copyPicture(const bitmap::BitmapBytes& picture);

}  // namespace kelvaro::app
