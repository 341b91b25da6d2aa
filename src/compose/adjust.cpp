#include "compose/adjust.h"

namespace kelvaro::compose {

// Adjustments accumulate: each click works on whatever the working canvas
// holds. A picture the operation refuses stays as it was.
void runAdjustment(runtime::Runtime& rt, bitmap::Adjustment adjustment) {
  const bitmap::BitmapBytes picture = rt.board().picture(controls::kWorkingCanvas);
  bitmap::OpResult adjusted = bitmap::applyAdjustment(adjustment, picture);
  if (!adjusted) return;
  rt.board().setPicture(controls::kWorkingCanvas, std::move(adjusted).value());
}

}  // namespace kelvaro::compose
