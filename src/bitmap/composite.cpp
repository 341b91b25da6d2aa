/*
 * Runs the two mask composites over raw byte buffers. checkComposite refuses bad inputs before any
 * output exists. outputFor copies the first input's header into a buffer of its length. blendBytes
 * or multiplyBytes then fill every byte after the header. The std::function overloads send an
 * empty function down the unpumped path and hand any other pump to the template overloads.
 */
#include "bitmap/composite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bitmap/vector_clones.h"

namespace kelvaro::bitmap {
namespace detail {

std::optional<BitmapError> checkComposite(const BitmapBytes& first, const BitmapBytes& second,
                                          const BitmapBytes& third) {
  // A first input of exactly 54 bytes has no byte to compute, so it is refused too; this runs
  // before the length test, so an empty first input reports NoPixelBytes.
  if (first.size() <= kHeaderSize) return BitmapError::NoPixelBytes;
  // Partners may be longer, since only the first input's length is read from each.
  if (second.size() < first.size() || third.size() < first.size()) {
    return BitmapError::PartnerShorterThanFirst;
  }
  for (const BitmapBytes* picture : {&first, &second, &third}) {
    if (auto error = checkLayout(*picture)) return error;
  }
  return std::nullopt;
}

// The output buffer is sized once; the header is copied and the loops below
// write every byte after it.
namespace {
BitmapBytes outputFor(const BitmapBytes& first) {
  BitmapBytes out(first.size());
  std::copy(first.begin(), first.begin() + kHeaderSize, out.begin());
  return out;
}

// The byte loops of blendByte and multiplyByte, written for 16-bit vector
// lanes: the numerator is at most 65025 and x + 1 + (x >> 8) at most 65280.
KELVARO_VECTOR_CLONES
void blendBytes(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* m,
                std::uint8_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Example a=200, b=100, m=51: x = 40800 + 5100 = 45900; 45900 + 1 + 179 = 46080; 46080 >> 8 =
    // 180, which is 45900 / 255.
    const auto x = static_cast<std::uint16_t>(a[i] * (255 - m[i]) + b[i] * m[i]);
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(x + 1 + (x >> 8)) >> 8);
  }
}

KELVARO_VECTOR_CLONES
void multiplyBytes(const std::uint8_t* a, const std::uint8_t* m, std::uint8_t* out,
                   std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Largest case a=m=255: 65025 + 1 + 254 = 65280, shifted gives 255.
    const auto x = static_cast<std::uint16_t>(a[i] * m[i]);
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(x + 1 + (x >> 8)) >> 8);
  }
}

}  // namespace

OpResult blendUnpumped(const BitmapBytes& base, const BitmapBytes& overlay,
                       const BitmapBytes& mask) {
  if (auto error = checkComposite(base, overlay, mask)) return kelvaro::fail(*error);
  BitmapBytes out = outputFor(base);
  blendBytes(base.data() + kHeaderSize, overlay.data() + kHeaderSize, mask.data() + kHeaderSize,
             out.data() + kHeaderSize, base.size() - kHeaderSize);
  return out;
}

OpResult multiplyUnpumped(const BitmapBytes& picture, const BitmapBytes& mask) {
  // The mask is passed twice, so it alone fills both partner checks.
  if (auto error = checkComposite(picture, mask, mask)) return kelvaro::fail(*error);
  BitmapBytes out = outputFor(picture);
  multiplyBytes(picture.data() + kHeaderSize, mask.data() + kHeaderSize, out.data() + kHeaderSize,
                picture.size() - kHeaderSize);
  return out;
}

}  // namespace detail

OpResult blendThroughMask(const BitmapBytes& base, const BitmapBytes& overlay,
                          const BitmapBytes& mask, const std::function<void()>& pump) {
  if (!pump) return detail::blendUnpumped(base, overlay, mask);
  // The lambda is not a std::function, so it meets TemplatePump and the call goes to the template
  // overload instead of back here.
  auto call = [&pump] { pump(); };
  return blendThroughMask(base, overlay, mask, call);
}

OpResult multiplyByMask(const BitmapBytes& picture, const BitmapBytes& mask,
                        const std::function<void()>& pump) {
  if (!pump) return detail::multiplyUnpumped(picture, mask);
  auto call = [&pump] { pump(); };
  return multiplyByMask(picture, mask, call);
}

}  // namespace kelvaro::bitmap
