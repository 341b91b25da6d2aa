/*
 * Turns a picture into BLP bytes through an Encoder, the built-in one unless the settings give
 * another. With a byte budget, it searches for the highest quality that fits. encodeIcon is the
 * single path to the encoder, and EncodedPictures::of calls it only for pictures it has not yet
 * seen.
 */
#include "output/encode.h"

#include <algorithm>

#include "blp/budget.h"
#include "blp/encoder.h"

namespace kelvaro::output {
namespace {

using runtime::ExportError;
using runtime::ExportErrorCode;

Result<std::vector<std::uint8_t>, ExportError> encodeAt(const bitmap::BitmapBytes& picture,
                                                        int quality) {
  auto file = blp::convertBmpToBlp(picture, quality);
  if (!file) {
    // The converter's error is negated into the third field, as builtInEncoder's contract states.
    return fail(ExportError{ExportErrorCode::ConverterFailed,
                            std::nullopt,
                            -static_cast<std::int32_t>(file.error()),
                            {}});
  }
  return std::move(file).value();
}

}  // namespace

Encoder builtInEncoder() {
  return encodeAt;
}

Result<std::vector<std::uint8_t>, ExportError> encodeIcon(const bitmap::BitmapBytes& picture,
                                                          const EncodeSettings& settings) {
  const Encoder encode = settings.encoder ? settings.encoder : builtInEncoder();
  if (!settings.maxBytes) return encode(picture, settings.quality);
  // A negative budget is clamped to 0 bytes before the search.
  const std::int64_t budget = std::max<std::int64_t>(*settings.maxBytes, 0);
  auto fit = blp::fitToBudget([&](int q) { return encode(picture, q); }, settings.quality,
                              static_cast<std::size_t>(budget));
  if (!fit) return fail(fit.error());
  // fitToBudget gives no quality when no file fits; its smallest size and the budget go into the
  // error.
  if (!fit->quality) {
    return fail(ExportError{ExportErrorCode::OverBudget, std::nullopt,
                            static_cast<std::int32_t>(fit->smallestSize), QString::number(budget)});
  }
  return std::move(fit->file);
}

Result<const std::vector<std::uint8_t>*, runtime::ExportError> EncodedPictures::of(
    const bitmap::BitmapBytes& picture) {
  // A linear search by picture equality. std::list keeps earlier elements in place as more are
  // added, so pointers already returned stay valid while this object lives.
  for (const auto& [seen, file] : done_) {
    if (seen == picture) return &file;
  }
  auto file = encodeIcon(picture, settings_);
  if (!file) return fail(file.error());
  done_.emplace_back(picture, std::move(file).value());
  return &done_.back().second;
}

}  // namespace kelvaro::output
