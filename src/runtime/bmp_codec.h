// Canvas pictures travel as the bytes of 24-bit BMP files. This file turns a
// rendered look into those bytes and turns picture bytes back into an image.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/pixels.h"
#include "system/files.h"

namespace kelvaro::runtime {

// The largest picture side the program takes in.
inline constexpr int kMaxPictureSide = bitmap::kMaxSide;

// Writes `image` through the one BMP writer (bitmap/bmp_file.h): 54-byte header
// (bfSize, bfOffBits 54, biSize 40, width, height, planes 1, bit count 24,
// biSizeImage), rows bottom-up, each padded with zero bytes to a multiple of 4.
// A side over kMaxPictureSide gives no bytes.
Bytes encodeBmp24(const QImage& image);

// Blue, green, red of each pixel of `line` (bgr.size() / 3 of them), as the
// 24-bit rows store them; alpha is dropped.
void writeBgrRow(const QRgb* line, std::span<std::uint8_t> bgr);

// A Qt picture as the pipeline's pixels: top-down blue, green, red and
// straight (not premultiplied) alpha.
bitmap::Pixels pixelsOf(const QImage& image);

// Raises Qt's decoder allocation limit so that every picture up to
// kMaxPictureSide on a side decodes, in the widest format Qt decodes into
// (16-bit RGBA, 8 bytes a pixel). Every decoder of the program calls it.
void allowLargestPictures();

// Decodes picture bytes of any format Qt reads. Bytes that do not decode give
// a null image; the caller shows nothing for them.
QImage decodePicture(const Bytes& bytes);

}  // namespace kelvaro::runtime
