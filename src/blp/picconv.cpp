#include "blp/picconv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "blp/encoder.h"

namespace kelvaro::blp {
namespace {

constexpr std::int32_t kModeBmpToBlp = 2;

// The last conversion of this thread, so that the filling call after a sizing call with the
// same inputs copies instead of encoding again.
struct LastConversion {
  std::vector<std::uint8_t> source;
  int quality = -1;
  std::vector<std::uint8_t> output;
};

thread_local LastConversion lastConversion;

std::int32_t errorCode(BlpError error) {
  return -static_cast<std::int32_t>(error);
}

bool isRemembered(std::span<const std::uint8_t> source, int quality) {
  const LastConversion& last = lastConversion;
  return last.quality == quality && !last.output.empty() &&
         std::equal(source.begin(), source.end(), last.source.begin(), last.source.end());
}

std::int32_t convert(std::int32_t mode, const std::uint8_t* source, std::int32_t length,
                     std::uint8_t* destination, std::int32_t quality) {
  if (mode != kModeBmpToBlp) return errorCode(BlpError::UnsupportedMode);
  if (source == nullptr || length <= 0) return errorCode(BlpError::BadArgument);
  const std::span<const std::uint8_t> bytes(source, static_cast<std::size_t>(length));
  const int q = std::clamp(quality, 0, 100);
  if (!isRemembered(bytes, q)) {
    lastConversion = LastConversion{};  // never answer from a stale result
    auto blp = convertBmpToBlp(bytes, q);
    if (!blp) return errorCode(blp.error());
    lastConversion.output = std::move(*blp);
    lastConversion.source.assign(bytes.begin(), bytes.end());
    lastConversion.quality = q;
  }
  const std::vector<std::uint8_t>& out = lastConversion.output;
  if (destination != nullptr) std::memcpy(destination, out.data(), out.size());
  return static_cast<std::int32_t>(out.size());  // encodeBlp caps files below 2^31
}

}  // namespace

std::int32_t picConv(std::int32_t mode, const std::uint8_t* source, std::int32_t length,
                     std::uint8_t* destination, std::int32_t quality) noexcept {
  try {
    return convert(mode, source, length, destination, quality);
  } catch (...) {  // only std::bad_alloc can arrive here
    lastConversion = {};
    return errorCode(BlpError::OutOfMemory);
  }
}

}  // namespace kelvaro::blp
