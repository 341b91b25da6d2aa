// Canvas pictures travel as the bytes of 24-bit BMP files. This file turns a
// rendered look into those bytes and turns picture bytes back into an image.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace kelvaro::runtime {

using Bytes = std::vector<std::uint8_t>;

// Writes `image` as an uncompressed 24-bit BMP: 54-byte header (bfSize,
// bfOffBits 54, biSize 40, width, height, planes 1, bit count 24, biSizeImage),
// rows bottom-up, each padded with zero bytes to a multiple of 4.
Bytes encodeBmp24(const QImage& image);

// The largest picture side the program takes in.
inline constexpr int kMaxPictureSide = 16384;

// Raises Qt's decoder allocation limit so that every picture up to
// kMaxPictureSide on a side decodes, in the widest format Qt decodes into
// (16-bit RGBA, 8 bytes a pixel). Every decoder of the program calls it.
void allowLargestPictures();

// Decodes picture bytes of any format Qt reads. Bytes that do not decode give
// a null image; the caller shows nothing for them.
QImage decodePicture(const Bytes& bytes);

}  // namespace kelvaro::runtime
