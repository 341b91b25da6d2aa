// Drawing helpers shared by the template painters: a 64x64 RGB canvas, position-seeded noise
// and colour arithmetic. Internal to the template art library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelvaro::templateart {

inline constexpr int kSide = 64;
inline constexpr int kLast = kSide - 1;

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

// A 64x64 picture, rows top to bottom, 3 bytes R,G,B per pixel.
class Canvas {
 public:
  Canvas() : bytes_(static_cast<std::size_t>(kSide) * kSide * 3, 0) {}

  void set(int x, int y, Rgb c) {
    const std::size_t at = index(x, y);
    bytes_[at] = clampByte(c.r);
    bytes_[at + 1] = clampByte(c.g);
    bytes_[at + 2] = clampByte(c.b);
  }
  Rgb at(int x, int y) const {
    const std::size_t i = index(x, y);
    return {bytes_[i], bytes_[i + 1], bytes_[i + 2]};
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  static std::size_t index(int x, int y) {
    return (static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)) * 3;
  }
  static std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

  std::vector<std::uint8_t> bytes_;
};

// Integer hash (an avalanche mixer): the art's only source of randomness, so every texture is
// a pure function of position and seed and never depends on drawing order or library version.
inline std::uint32_t mixBits(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  v ^= v >> 16;
  return v;
}

inline std::uint32_t noiseBits(std::uint32_t seed, int x, int y) {
  return mixBits(seed ^ mixBits(static_cast<std::uint32_t>(x) * 0x9e3779b9U ^
                                mixBits(static_cast<std::uint32_t>(y) + 0x632be5abU)));
}

// Uniform integer in [-amplitude, amplitude].
inline int noiseSigned(std::uint32_t seed, int x, int y, int amplitude) {
  const auto span = static_cast<std::uint32_t>(2 * amplitude + 1);
  return static_cast<int>(noiseBits(seed, x, y) % span) - amplitude;
}

// Uniform in [0, 1).
inline double noiseUnit(std::uint32_t seed, int x, int y) {
  return static_cast<double>(noiseBits(seed, x, y) >> 8) / static_cast<double>(1U << 24);
}

// Smooth 1-D value noise in [-1, 1] along a line, with lattice points every `period` pixels:
// gives the long streaks of brushed metal.
inline double streakNoise(std::uint32_t seed, int t, int lane, int period) {
  const int cell = t / period;
  const double f = static_cast<double>(t % period) / period;
  const double s = f * f * (3.0 - 2.0 * f);
  const double a = noiseUnit(seed, cell, lane) * 2.0 - 1.0;
  const double b = noiseUnit(seed, cell + 1, lane) * 2.0 - 1.0;
  return a + (b - a) * s;
}

inline Rgb addGrey(Rgb c, int d) {
  return {c.r + d, c.g + d, c.b + d};
}

inline Rgb mixRgb(Rgb a, Rgb b, double t) {
  auto lerp = [t](int p, int q) { return static_cast<int>(p + (q - p) * t + 0.5); };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

inline bool isWhite(Rgb c) {
  return c.r == 255 && c.g == 255 && c.b == 255;
}

// Distance to the nearest picture edge: ring r of the picture.
inline int ringOf(int x, int y) {
  return std::min(std::min(x, y), std::min(kLast - x, kLast - y));
}

}  // namespace kelvaro::templateart
