/*
 * Undo and redo take a snapshot of both canvases with currentPictures, hand it to the run's
 * picture history, and showPictures puts the state the history returns back onto the canvases.
 */
#include "compose/undo.h"

namespace kelvaro::compose {
namespace {

void showPictures(runtime::Runtime& rt, runtime::PictureState state) {
  rt.board().setPicture(controls::kPreliminaryCanvas, std::move(state.preliminary));
  rt.board().setPicture(controls::kWorkingCanvas, std::move(state.working));
}

}  // namespace

runtime::PictureState currentPictures(runtime::Runtime& rt) {
  return {rt.board().picture(controls::kWorkingCanvas),
          rt.board().picture(controls::kPreliminaryCanvas)};
}

bool undoPictureChange(runtime::Runtime& rt) {
  // An empty result means there is nothing to undo, and the canvases are left as they are.
  auto earlier = rt.state().pictureHistory.undo(currentPictures(rt));
  if (earlier) showPictures(rt, std::move(*earlier));
  return earlier.has_value();
}

bool redoPictureChange(runtime::Runtime& rt) {
  auto later = rt.state().pictureHistory.redo(currentPictures(rt));
  if (later) showPictures(rt, std::move(*later));
  return later.has_value();
}

}  // namespace kelvaro::compose
