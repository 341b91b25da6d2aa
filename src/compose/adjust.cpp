#include "compose/adjust.h"

#include <string_view>

namespace kelvaro::compose {

namespace {
constexpr std::string_view kWorkingCanvas = "画板5";
}  // namespace

// Adjustments accumulate: each click works on whatever the working canvas
// holds. A picture the operation refuses stays as it was.
void runAdjustment(runtime::Runtime& rt, bitmap::Adjustment adjustment) {
  const bitmap::BitmapBytes picture = rt.board().picture(kWorkingCanvas);
  bitmap::OpResult adjusted = bitmap::applyAdjustment(adjustment, picture);
  if (!adjusted) return;
  rt.board().setPicture(kWorkingCanvas, std::move(adjusted).value());
}

}  // namespace kelvaro::compose
