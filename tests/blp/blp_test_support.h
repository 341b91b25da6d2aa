// Shared helpers of the BLP tests and benchmarks: synthetic photographs, BMP files, PSNR, and
// a bare libjpeg encode/decode written independently of the converter to compare against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blp/pixels.h"

namespace kelvaro::blp::testing {

// A deterministic photograph-like picture: smooth lighting and colour fields, a few hard
// edges, fine texture and sensor-like noise, all from `seed`.
Pixels syntheticPhoto(int width, int height, std::uint32_t seed);

// The top-left width x height part of `p`, starting at (x0, y0).
Pixels crop(const Pixels& p, int x0, int y0, int width, int height);

// A BMP file of `p` at 24 or 32 bits per pixel, bottom-up or top-down.
std::vector<std::uint8_t> makeBmp(const Pixels& p, int bits, bool topDown);

// PSNR over blue, green and red; infinity for identical pictures.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
// PSNR over alpha alone.
double alphaPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// `p` with a smooth alpha: a diagonal ramp from transparent at the top left to opaque at the
// bottom right, as a texture's soft edge would have.
Pixels withAlphaRamp(Pixels p);

// Plain libjpeg: 4 components, JCS_CMYK in and out, default settings, quality with baseline
// tables, no Adobe marker; samples as given (callers set alpha 255).
std::vector<std::uint8_t> bareEncode(const Pixels& p, int quality, bool optimizeCoding = false);
std::vector<std::uint8_t> bareDecode(const std::vector<std::uint8_t>& jpeg, int* width,
                                     int* height);

}  // namespace kelvaro::blp::testing
