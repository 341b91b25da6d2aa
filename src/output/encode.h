// One icon to the bytes of its BLP file, in memory: our encoder is a library,
// so no picture file is written on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <vector>

#include "bitmap/bitmap.h"
#include "common/result.h"
#include "system/problems.h"

namespace kelvaro::output {

// The quality an icon is encoded at unless the user picks another: the
// window's quality box starts at it and the command line takes it by default.
inline constexpr int kDefaultQuality = 85;

// One picture at one quality to a BLP file's bytes.
using Encoder = std::function<Result<std::vector<std::uint8_t>, runtime::ExportError>(
    const bitmap::BitmapBytes& picture, int quality)>;

// Our BLP encoder (blp::convertBmpToBlp); its failures are ConverterFailed
// with the negated blp::BlpError, as the converter library reports them.
Encoder builtInEncoder();

struct EncodeSettings {
  int quality = kDefaultQuality;         // 0..100
  std::optional<std::int64_t> maxBytes;  // the largest file allowed; none: no limit
  Encoder encoder;                       // empty: builtInEncoder()
};

// Rule: the icon at the quality asked; with a budget, the highest quality up
// to that one whose file fits (blp::fitToBudget); a picture that does not fit
// even at quality 0 fails with OverBudget (its smallest size and the budget
// named) and gives no bytes.
Result<std::vector<std::uint8_t>, runtime::ExportError> encodeIcon(
    const bitmap::BitmapBytes& picture, const EncodeSettings& settings);

// Kinds that share a picture (the disabled ones) share its file's bytes:
// each picture is encoded once per export.
class EncodedPictures {
 public:
  explicit EncodedPictures(const EncodeSettings& settings) : settings_(settings) {}
  Result<const std::vector<std::uint8_t>*, runtime::ExportError> of(
      const bitmap::BitmapBytes& picture);

 private:
  const EncodeSettings& settings_;
  std::list<std::pair<bitmap::BitmapBytes, std::vector<std::uint8_t>>> done_;
};

}  // namespace kelvaro::output
