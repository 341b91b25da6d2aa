// Pictures of any size written a row at a time, straight through libpng,
// libjpeg and our own BMP header, so that making a 16384 by 16384 fixture
// never needs the whole picture in memory (Qt's writers do).
#pragma once

#include <QString>

namespace kelvaro::bench {

enum class LargeKind {
  Png1Bit,   // grey, 1 bit a pixel: a few kilobytes however large
  PngRgb,    // 8-bit RGB, photograph-like
  JpegRgb,   // baseline, quality 90, photograph-like
  Bmp24Bit,  // uncompressed, bottom-up
};

const char* nameOf(LargeKind kind);
const char* suffixOf(LargeKind kind);

// Writes a `side` by `side` picture of `kind` to `path`; false on failure.
bool writeLargePicture(const QString& path, LargeKind kind, int side);

}  // namespace kelvaro::bench
