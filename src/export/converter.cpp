// Our BLP encoder behind the converter library's sizing-then-filling contract.
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "export/blp/encoder.h"
#include "export/export_job.h"

namespace kelvaro::exporting {
namespace {

constexpr std::int32_t kModeBmpToBlp = 2;

struct LastConversion {
  std::vector<std::uint8_t> source;
  std::int32_t quality = -1;
  std::vector<std::uint8_t> output;
};

std::int32_t errorCode(blp::BlpError error) {
  return -static_cast<std::int32_t>(error);
}

// Rule: mode 2 only; N on success, the negated error otherwise; a destination
// receives exactly N bytes. Equal inputs give equal bytes, so answering the
// filling call from the remembered sizing call is the same as encoding again.
std::int32_t convertRemembering(LastConversion& last, std::int32_t mode, const std::uint8_t* source,
                                std::int32_t length, std::uint8_t* destination,
                                std::int32_t quality) {
  if (mode != kModeBmpToBlp) return errorCode(blp::BlpError::UnsupportedMode);
  if (source == nullptr || length <= 0) return errorCode(blp::BlpError::BadArgument);
  const std::span<const std::uint8_t> bytes(source, static_cast<std::size_t>(length));
  const std::int32_t q = std::clamp(quality, 0, 100);
  const bool remembered =
      last.quality == q && !last.output.empty() && std::ranges::equal(bytes, last.source);
  if (!remembered) {
    last = LastConversion{};  // never answer from a stale result
    auto blp = blp::convertBmpToBlp(bytes, q);
    if (!blp) return errorCode(blp.error());
    last.output = std::move(*blp);
    last.source.assign(bytes.begin(), bytes.end());
    last.quality = q;
  }
  if (destination != nullptr) std::memcpy(destination, last.output.data(), last.output.size());
  return static_cast<std::int32_t>(last.output.size());  // the encoder caps files below 2^31
}

}  // namespace

Converter builtInConverter() {
  auto last = std::make_shared<LastConversion>();
  return [last](std::int32_t mode, const std::uint8_t* source, std::int32_t length,
                std::uint8_t* destination, std::int32_t /*reserved*/, std::int32_t quality) {
    try {
      return convertRemembering(*last, mode, source, length, destination, quality);
    } catch (const std::bad_alloc&) {
      *last = LastConversion{};
      return errorCode(blp::BlpError::OutOfMemory);
    }
  };
}

}  // namespace kelvaro::exporting
