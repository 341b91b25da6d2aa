// Mask compositing: byte-for-byte mixing of whole buffers under a mask, blind to
// rows and header fields. The output is the first input's 54 header bytes
// followed by one computed byte per byte of the first input from position 55 to
// its end (padding and trailing bytes included), so it is exactly as long as the
// first input.
//
// Both take a pump, any callable void(), called exactly once before every
// computed byte: the GUI passes one that lets pending window messages run.
// With NoPump the work runs in a vectorised loop. With any other pump the inputs
// are copied first, so a handler that runs inside the pump and changes or frees
// the caller's buffers cannot reach this call's result.
//
// Refused, with no pump call and no output: a first input of 54 bytes or fewer
// (empty included), or an overlay or mask shorter than the first input.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap {

struct NoPump {
  void operator()() const noexcept {}
};

// x / 255 rounded down for 0 <= x <= 65025 (every product of two bytes and
// every blend numerator): exact on that range, checked exhaustively by the tests.
constexpr unsigned divideBy255(unsigned x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// (a * (255 - m) + b * m) / 255 rounded down, which equals the truncated sum of
// the two double-precision quotients a * (255 - m) / 255 + b * m / 255.
constexpr std::uint8_t blendByte(std::uint8_t a, std::uint8_t b, std::uint8_t m) {
  return static_cast<std::uint8_t>(divideBy255(unsigned{a} * (255u - m) + unsigned{b} * m));
}

// a * m / 255 rounded down.
constexpr std::uint8_t multiplyByte(std::uint8_t a, std::uint8_t m) {
  return static_cast<std::uint8_t>(divideBy255(unsigned{a} * m));
}

namespace detail {

std::optional<BitmapError> checkComposite(const BitmapBytes& first, const BitmapBytes& second,
                                          const BitmapBytes& third);
OpResult blendUnpumped(const BitmapBytes& base, const BitmapBytes& overlay,
                       const BitmapBytes& mask);
OpResult multiplyUnpumped(const BitmapBytes& picture, const BitmapBytes& mask);

// The first `length` bytes of `bytes`, taken before any pump call.
inline BitmapBytes snapshot(const BitmapBytes& bytes, std::size_t length) {
  return BitmapBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

template <class Pump, class ByteAt>
BitmapBytes pumpedByteLoop(const BitmapBytes& first, Pump& pump, ByteAt byteAt) {
  BitmapBytes out(first.size());
  std::copy_n(first.begin(), kHeaderSize, out.begin());
  for (std::size_t i = kHeaderSize; i < first.size(); ++i) {
    pump();
    out[i] = byteAt(i);
  }
  return out;
}

}  // namespace detail

// Mixes base and overlay byte by byte: mask 0 shows the base, 255 the overlay.
// std::function pumps go to the type-erased overloads below.
template <class Pump>
concept TemplatePump =
    std::invocable<Pump&> && !std::is_same_v<std::remove_cvref_t<Pump>, std::function<void()>>;

template <TemplatePump Pump = NoPump>
OpResult blendThroughMask(const BitmapBytes& base, const BitmapBytes& overlay,
                          const BitmapBytes& mask, Pump&& pump = Pump{}) {
  if constexpr (std::is_same_v<std::remove_cvref_t<Pump>, NoPump>) {
    return detail::blendUnpumped(base, overlay, mask);
  } else {
    if (auto error = detail::checkComposite(base, overlay, mask)) return kelvaro::fail(*error);
    const std::size_t length = base.size();
    const BitmapBytes a = detail::snapshot(base, length);
    const BitmapBytes b = detail::snapshot(overlay, length);
    const BitmapBytes m = detail::snapshot(mask, length);
    return detail::pumpedByteLoop(a, pump,
                                  [&](std::size_t i) { return blendByte(a[i], b[i], m[i]); });
  }
}

// Darkens picture by mask byte by byte: mask 255 keeps a byte, 0 makes it 0.
template <TemplatePump Pump = NoPump>
OpResult multiplyByMask(const BitmapBytes& picture, const BitmapBytes& mask, Pump&& pump = Pump{}) {
  if constexpr (std::is_same_v<std::remove_cvref_t<Pump>, NoPump>) {
    return detail::multiplyUnpumped(picture, mask);
  } else {
    if (auto error = detail::checkComposite(picture, mask, mask)) return kelvaro::fail(*error);
    const std::size_t length = picture.size();
    const BitmapBytes a = detail::snapshot(picture, length);
    const BitmapBytes m = detail::snapshot(mask, length);
    return detail::pumpedByteLoop(a, pump, [&](std::size_t i) { return multiplyByte(a[i], m[i]); });
  }
}

// Type-erased forms for callers that hold the pump as a std::function; an empty
// function counts as no pump.
OpResult blendThroughMask(const BitmapBytes& base, const BitmapBytes& overlay,
                          const BitmapBytes& mask, const std::function<void()>& pump);
OpResult multiplyByMask(const BitmapBytes& picture, const BitmapBytes& mask,
                        const std::function<void()>& pump);

}  // namespace kelvaro::bitmap
