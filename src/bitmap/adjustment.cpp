#include "bitmap/adjustment.h"

#include <array>
#include <utility>

#include "bitmap/filters.h"
#include "bitmap/geometric.h"
#include "bitmap/tone.h"

namespace kelvaro::bitmap {
namespace {

struct AdjustmentEntry {
  Adjustment adjustment;
  std::string_view name;
};

constexpr std::array<AdjustmentEntry, 9> kAdjustments{{
    {Adjustment::Gray, "gray"},
    {Adjustment::Brighter, "brighter"},
    {Adjustment::Darker, "darker"},
    {Adjustment::Invert, "invert"},
    {Adjustment::Mirror, "mirror"},
    {Adjustment::Flip, "flip"},
    {Adjustment::Rotate, "rotate"},
    {Adjustment::Blur, "blur"},
    {Adjustment::Sharpen, "sharpen"},
}};

}  // namespace

OpResult applyAdjustment(Adjustment adjustment, const BitmapBytes& picture) {
  switch (adjustment) {
    case Adjustment::Gray:
      return toGray(picture);
    case Adjustment::Brighter:
      return adjustBrightness(picture, 1);
    case Adjustment::Darker:
      return adjustBrightness(picture, 2);
    case Adjustment::Invert:
      return invertColours(picture);
    case Adjustment::Mirror:
      return mirrorLeftRight(picture);
    case Adjustment::Flip:
      return flipTopBottom(picture);
    case Adjustment::Rotate:
      return rotateQuarter(picture);
    case Adjustment::Blur:
      return blur3x3(picture);
    case Adjustment::Sharpen:
      return sharpen(picture);
  }
  return adjustBrightness(picture, 0);  // unreachable for valid enumerators: a plain copy
}

std::optional<Adjustment> adjustmentFromName(std::string_view name) {
  for (const auto& entry : kAdjustments) {
    if (entry.name == name) return entry.adjustment;
  }
  return std::nullopt;
}

std::string_view adjustmentName(Adjustment adjustment) {
  for (const auto& entry : kAdjustments) {
    if (entry.adjustment == adjustment) return entry.name;
  }
  return {};
}

kelvaro::Result<std::vector<Adjustment>, std::string> parseAdjustmentList(std::string_view list) {
  std::vector<Adjustment> adjustments;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    const auto adjustment = adjustmentFromName(word);
    if (!adjustment) return kelvaro::fail(std::string(word));
    adjustments.push_back(*adjustment);
    if (comma == std::string_view::npos) return adjustments;
    list.remove_prefix(comma + 1);
  }
}

OpResult applyAdjustments(const std::vector<Adjustment>& adjustments, const BitmapBytes& picture) {
  BitmapBytes current = picture;
  for (Adjustment adjustment : adjustments) {
    OpResult next = applyAdjustment(adjustment, current);
    if (!next) return next;
    current = std::move(next).value();
  }
  return current;
}

}  // namespace kelvaro::bitmap
