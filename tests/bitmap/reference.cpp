/*
 * Reimplements each pixel operation as a slow per-byte loop over 1-based positions, so the fast
 * operations can be compared against it byte for byte. frameOf reads the row geometry from each
 * input's header, and at and put turn 1-based positions into bounds-checked vector indexes. The
 * per-byte operations start from a full copy of the input, so header, padding and trailing bytes
 * pass through; mirror, flip and rotate start from the 54-byte header followed by zeros. Every
 * formula is computed in double and truncated toward zero before a byte is stored.
 */
#include "reference.h"

#include <cmath>

namespace kelvaro::bitmap::reference {
namespace {

struct Frame {
  // l is not read from the header: it is s divided by h, truncated, and every loop uses it as the
  // distance between the starts of consecutive rows.
  long w, h, s, l;
};

Frame frameOf(const BitmapBytes& p) {
  const long w = readHeaderInt(p, 19);
  const long h = readHeaderInt(p, 23);
  const long s = readHeaderInt(p, 35);
  // Example: s = 24 and h = 2 give l = 12, so a row of 3 pixels has 9 pixel bytes and 3 padding
  // bytes.
  return {w, h, s, static_cast<long>(std::trunc(static_cast<double>(s) / static_cast<double>(h)))};
}

// 1-based access, as the rules count positions.
std::uint8_t at(const BitmapBytes& p, long position) {
  // std::vector::at throws std::out_of_range for a position below 1 or past the end. Position 55
  // is index 54, the first byte after the 54-byte header.
  return p.at(static_cast<std::size_t>(position - 1));
}
void put(BitmapBytes& p, long position, int value) {
  p.at(static_cast<std::size_t>(position - 1)) = static_cast<std::uint8_t>(value);
}

int truncated(double value) {
  return static_cast<int>(std::trunc(value));
}

template <class PerByte>
BitmapBytes everyPixelByte(const BitmapBytes& in, PerByte perByte) {
  const Frame f = frameOf(in);
  BitmapBytes out = in;
  for (long r = 0; r <= f.h - 1; ++r) {
    for (long x = 0; x <= f.w - 1; ++x) {
      // p is the 1-based position of the pixel's first byte. Reading from in rather than out keeps
      // each result based on the original byte.
      const long p = 55 + r * f.l + 3 * x;
      for (long c = 0; c < 3; ++c) put(out, p + c, perByte(at(in, p + c)));
    }
  }
  return out;
}

BitmapBytes headerThenZeros(const BitmapBytes& in, long count) {
  BitmapBytes out(in.begin(), in.begin() + 54);
  // Everything after the header is zero, so padding comes out as zeros and any input bytes past 54
  // + count are dropped.
  out.resize(static_cast<std::size_t>(54 + count), 0);
  return out;
}

}  // namespace

std::uint8_t grayOfSum(int sum) {
  // Example: sum 61 gives 20.33, stored as 20; sum 765 gives 255.
  return static_cast<std::uint8_t>(truncated(sum / 3.0));
}

std::uint8_t blendByte(int a, int b, int m) {
  const double t1 = static_cast<double>(a) * (255 - m) / 255.0;
  const double t2 = static_cast<double>(b) * m / 255.0;
  // Truncation happens once, on the sum. Example: a = 200, b = 100, m = 51 gives 160 + 20 = 180.
  return static_cast<std::uint8_t>(truncated(t1 + t2));
}

std::uint8_t multiplyByte(int a, int m) {
  // Example: a = 200, m = 128 gives 100.39, stored as 100.
  return static_cast<std::uint8_t>(truncated(static_cast<double>(a) * m / 255.0));
}

int sharpenByte(int a, int n) {
  const double d = static_cast<double>(a) - static_cast<double>(n);
  // Halving truncates toward zero. Example: a = 10, n = 15 gives d = -5, and -2.5 becomes -2, so v
  // = 8. Example: a = 250, n = 100 gives 325, which is clamped to 255.
  int v = a + truncated(d / 2.0);
  if (v > 255) v = 255;
  if (v < 0) v = 0;
  return v;
}

BitmapBytes toGray(const BitmapBytes& in) {
  const Frame f = frameOf(in);
  BitmapBytes out = in;
  for (long r = 0; r <= f.h - 1; ++r) {
    // The last p is 52 + r*l + 3*w, the first byte of pixel w - 1. So exactly w pixels are visited
    // and the padding is skipped.
    for (long p = 55 + r * f.l; p <= 52 + r * f.l + 3 * f.w; p += 3) {
      const int g = grayOfSum(at(in, p) + at(in, p + 1) + at(in, p + 2));
      put(out, p, g);
      put(out, p + 1, g);
      put(out, p + 2, g);
    }
  }
  return out;
}

BitmapBytes adjustBrightness(const BitmapBytes& in, int mode) {
  return everyPixelByte(in, [mode](int v) {
    // Mode 1 adds 10 and mode 2 subtracts 10, each clamped to 0..255; any other mode returns the
    // byte unchanged.
    if (mode == 1) return v + 10 <= 255 ? v + 10 : 255;
    if (mode == 2) return v - 10 >= 0 ? v - 10 : 0;
    return v;
  });
}

BitmapBytes invertColours(const BitmapBytes& in) {
  return everyPixelByte(in, [](int v) { return truncated(255.0 - v); });
}

BitmapBytes mirrorLeftRight(const BitmapBytes& in) {
  const Frame f = frameOf(in);
  BitmapBytes out = headerThenZeros(in, f.s);
  for (long r = 0; r < f.h; ++r) {
    for (long x = 0; x < f.w; ++x) {
      for (long c = 0; c < 3; ++c) {
        // Output pixel x takes input pixel w - 1 - x of the same row, and the padding stays zero.
        put(out, 55 + r * f.l + 3 * x + c, at(in, 55 + r * f.l + 3 * (f.w - 1 - x) + c));
      }
    }
  }
  return out;
}

BitmapBytes flipTopBottom(const BitmapBytes& in) {
  const Frame f = frameOf(in);
  BitmapBytes out = headerThenZeros(in, f.s);
  for (long r = f.h - 1; r >= 0; --r) {
    // Whole rows of l bytes move, padding included: output row r takes input row h - 1 - r.
    for (long j = 0; j < f.l; ++j) put(out, 55 + r * f.l + j, at(in, 55 + (f.h - 1 - r) * f.l + j));
  }
  return out;
}

BitmapBytes rotateQuarter(const BitmapBytes& in) {
  const Frame f = frameOf(in);
  const double remainder = std::fmod(3.0 * f.h, 4.0);
  // Output rows hold h pixels and are padded to a multiple of 4 bytes. Example: h = 3 gives 9
  // pixel bytes, remainder 1, so padding 3.
  const long padding = std::fabs(remainder) < 1e-7 ? 0 : 4 - static_cast<long>(remainder);
  const long n = (3 * f.h + padding) * f.w;
  BitmapBytes out = headerThenZeros(in, n);
  long position = 55;
  // Output row `row` is input column w - 1 - row, and its pixel k comes from input row k.
  for (long row = 0; row <= f.w - 1; ++row) {
    for (long k = 0; k <= f.h - 1; ++k) {
      const long end = 54 + k * f.l + 3 * f.w - 3 * row;  // red byte of the pixel read
      put(out, position, at(in, end - 2));
      put(out, position + 1, at(in, end - 1));
      put(out, position + 2, at(in, end));
      position += 3;
    }
    position += padding;
  }
  // 54 + n is the new total length of out. The values at 19 and 23 are swapped, and n is written
  // at 35.
  writeHeaderInt(out, 3, static_cast<std::int32_t>(54 + n));
  writeHeaderInt(out, 19, static_cast<std::int32_t>(f.h));
  writeHeaderInt(out, 23, static_cast<std::int32_t>(f.w));
  writeHeaderInt(out, 35, static_cast<std::int32_t>(n));
  return out;
}

template <class PerByte>
BitmapBytes everyInteriorByte(const BitmapBytes& in, PerByte perByte) {
  const Frame f = frameOf(in);
  BitmapBytes out = in;
  // The first and last rows and columns are skipped and keep their input bytes. With h or w below
  // 3, nothing changes.
  for (long r = 1; r <= f.h - 2; ++r) {
    for (long x = 1; x <= f.w - 2; ++x) {
      const long p = 55 + r * f.l + 3 * x;
      for (long q = p; q <= p + 2; ++q) put(out, q, perByte(q, f.l));
    }
  }
  return out;
}

BitmapBytes blur3x3(const BitmapBytes& in) {
  return everyInteriorByte(in, [&in](long q, long l) {
    double sum = 0;
    // Steps of 3 in dx keep the sum within one channel over the 3 by 3 neighbourhood.
    for (long dy : {-l, 0L, l}) {
      for (long dx : {-3L, 0L, 3L}) sum += at(in, q + dy + dx);
    }
    return truncated(sum / 9.0);
  });
}

BitmapBytes sharpen(const BitmapBytes& in) {
  // The neighbour q - l - 3 is the same channel, one row earlier in memory and one pixel to the
  // left.
  return everyInteriorByte(
      in, [&in](long q, long l) { return sharpenByte(at(in, q), at(in, q - l - 3)); });
}

BitmapBytes blendThroughMask(const BitmapBytes& base, const BitmapBytes& overlay,
                             const BitmapBytes& mask) {
  BitmapBytes out(base.begin(), base.begin() + 54);
  long i = 55;
  // The loop reads position 55 before its first test, so base must have more than 54 bytes.
  do {
    // Every byte from position 55 to the end of base is blended, padding and trailing bytes
    // included. So overlay and mask must be at least as long as base.
    out.push_back(blendByte(at(base, i), at(overlay, i), at(mask, i)));
    ++i;
  } while (i <= static_cast<long>(base.size()));
  return out;
}

BitmapBytes multiplyByMask(const BitmapBytes& picture, const BitmapBytes& mask) {
  BitmapBytes out(picture.begin(), picture.begin() + 54);
  long i = 55;
  do {
    // Walks the bytes the same way as blendThroughMask: everything past the header, with the mask
    // at least as long as the picture.
    out.push_back(multiplyByte(at(picture, i), at(mask, i)));
    ++i;
  } while (i <= static_cast<long>(picture.size()));
  return out;
}

}  // namespace kelvaro::bitmap::reference
