// The nine adjustments of the working picture as one table: names for the
// command line, and one entry point for the adjustment buttons.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap {

enum class Adjustment { Gray, Brighter, Darker, Invert, Mirror, Flip, Rotate, Blur, Sharpen };
inline constexpr std::size_t kAdjustmentCount = 9;

// Runs the adjustment's operation from the table: Gray toGray, Brighter/Darker
// adjustBrightness with mode 1/2, Invert invertColours, Mirror mirrorLeftRight,
// Flip flipTopBottom, Rotate rotateQuarter, Blur blur3x3, Sharpen sharpen.
OpResult applyAdjustment(Adjustment adjustment, const BitmapBytes& picture);

// "gray", "brighter", "darker", "invert", "mirror", "flip", "rotate", "blur",
// "sharpen"; exact lower-case match.
std::optional<Adjustment> adjustmentFromName(std::string_view name);
std::string_view adjustmentName(Adjustment adjustment);
// Every name, in table order: for help texts and the names an error lists.
std::vector<std::string_view> adjustmentNames();

// A comma-separated list such as "gray,blur,rotate", order kept, no spaces.
// On failure the error is the first word that names no adjustment (empty for
// an empty list or an empty item such as in "gray,,blur").
kelvaro::Result<std::vector<Adjustment>, std::string> parseAdjustmentList(std::string_view list);

// Applies the adjustments in order, each to the previous result; stops at the
// first error.
OpResult applyAdjustments(const std::vector<Adjustment>& adjustments, const BitmapBytes& picture);

}  // namespace kelvaro::bitmap
