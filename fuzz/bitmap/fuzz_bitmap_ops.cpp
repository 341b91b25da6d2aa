// Feeds arbitrary bytes to every pixel operation. The whole input is one
// picture for the nine adjustments; for the compositing operations it is cut
// into up to three pictures at places chosen by its last two bytes. Any result
// is fine; what must never happen is a read or write outside a buffer, a crash,
// or a sound picture that an operation refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bitmap/ops.h"

namespace {

using kelvaro::bitmap::BitmapBytes;

void checkAdjustments(const BitmapBytes& picture) {
  using kelvaro::bitmap::Adjustment;
  const bool sound = picture.empty() || kelvaro::bitmap::checkRows(picture).ok();
  for (Adjustment adjustment : {Adjustment::Gray, Adjustment::Brighter, Adjustment::Darker,
                                Adjustment::Invert, Adjustment::Mirror, Adjustment::Flip,
                                Adjustment::Rotate, Adjustment::Blur, Adjustment::Sharpen}) {
    auto result = kelvaro::bitmap::applyAdjustment(adjustment, picture);
    if (result.ok() != sound) std::abort();
    // A result is itself a sound picture (or empty), so it can be adjusted again.
    if (result.ok() && !result->empty() && !kelvaro::bitmap::checkRows(*result).ok()) std::abort();
  }
  (void)kelvaro::bitmap::adjustBrightness(picture, 3);
}

void checkCompositing(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::size_t body = size - 2;
  const std::size_t cut1 = body == 0 ? 0 : data[size - 2] * body / 256;
  const std::size_t cut2 = body == 0 ? 0 : cut1 + data[size - 1] * (body - cut1) / 256;
  const BitmapBytes first(data, data + cut1);
  const BitmapBytes second(data + cut1, data + cut2);
  const BitmapBytes third(data + cut2, data + body);
  std::size_t pumps = 0;
  auto pump = [&pumps] { ++pumps; };
  auto blended = kelvaro::bitmap::blendThroughMask(first, second, third);
  auto pumped = kelvaro::bitmap::blendThroughMask(first, second, third, pump);
  if (blended.ok() != pumped.ok()) std::abort();
  if (blended.ok() && (*blended != *pumped || pumps != first.size() - 54)) std::abort();
  auto multiplied = kelvaro::bitmap::multiplyByMask(second, third);
  auto multipliedPumped = kelvaro::bitmap::multiplyByMask(second, third, pump);
  if (multiplied.ok() != multipliedPumped.ok()) std::abort();
  if (multiplied.ok() && *multiplied != *multipliedPumped) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const BitmapBytes picture(data, data + size);
  checkAdjustments(picture);
  checkCompositing(data, size);
  return 0;
}
