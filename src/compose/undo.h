// Undo and redo of the changes to the working picture: every adjustment,
// reset, compose and import records the pictures it replaced.
#pragma once

#include <utility>

#include "runtime/picture_history.h"
#include "runtime/runtime.h"

namespace kelvaro::compose {

// The pictures undo puts back, as the canvases hold them now.
runtime::PictureState currentPictures(runtime::Runtime& rt);

// Runs `change`; when it left the pictures different, what they were
// before becomes the next undo step. A change that alters nothing (a
// cancelled dialog, an adjustment of an empty canvas) leaves no step.
template <class Change>
void recordingPictures(runtime::Runtime& rt, Change&& change) {
  runtime::PictureState before = currentPictures(rt);
  std::forward<Change>(change)();
  if (currentPictures(rt) != before) rt.state().pictureHistory.record(std::move(before));
}

// Put back the pictures before the last change (after the last undo); false
// when there is nothing to undo (redo).
bool undoPictureChange(runtime::Runtime& rt);
bool redoPictureChange(runtime::Runtime& rt);

}  // namespace kelvaro::compose
