#include "compose/composite.h"

#include <optional>
#include <string_view>

#include "bitmap/composite.h"
#include "icons/compose.h"
#include "runtime/gui_pump.h"

namespace kelvaro::compose {
namespace {

constexpr int kGradientCount = 8;
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kWhite = 16777215;

// Blends with the GUI pump, so the window keeps answering.
bitmap::OpResult pumpedBlend(runtime::Runtime& rt, const bitmap::BitmapBytes& base,
                             const bitmap::BitmapBytes& overlay, const bitmap::BitmapBytes& mask) {
  const std::size_t bytes =
      base.size() > bitmap::kHeaderSize ? base.size() - bitmap::kHeaderSize : 0;
  runtime::GuiPump pump(rt.services(), bytes);
  return bitmap::blendThroughMask(base, overlay, mask, pump);
}

// The composite goes to the preliminary canvas, then the working canvas takes
// a copy of what the preliminary canvas holds. Written only after the blend
// returned, so a handler that ran inside the pump cannot see half a result.
template <class Composite>
void putComposite(runtime::Runtime& rt, Composite composite) {
  if (!composite) return;
  rt.board().setPicture(controls::kPreliminaryCanvas, std::move(composite).value());
  rt.board().setPicture(controls::kWorkingCanvas, rt.board().picture(controls::kPreliminaryCanvas));
}

}  // namespace

// Switches to Mode A and, for items 0 to 7, fills the whole mask canvas with
// the gradient of direction index + 1 from black to white.
void selectGradient(runtime::Runtime& rt) {
  rt.board().setCheck(controls::kModeARadio, 1);
  const int index = rt.board().selection(controls::kGradientCombo);
  if (index < 0 || index >= kGradientCount) return;
  const QSize size = rt.board().canvas(controls::kMaskCanvas).size();
  rt.fillGradient(controls::kMaskCanvas, 0, 0, size.width(), size.height(), index + 1, kBlack,
                  kWhite);
  rt.state().gradientDirection = index + 1;
}

namespace {

// What a source canvas shows: the pipeline's 64 by 64 picture an import put
// there, or the blank grey of an empty canvas.
bitmap::BitmapBytes sourceOf(runtime::Runtime& rt, runtime::ControlId canvas) {
  const bitmap::BitmapBytes& picture = rt.board().picture(canvas);
  return picture.empty() ? icons::blankSourcePicture() : picture;
}

// The mask canvas's gradient, or its plain grey while none was chosen.
bitmap::BitmapBytes currentMask(runtime::Runtime& rt) {
  const int direction = rt.state().gradientDirection;
  return direction == 0 ? icons::blankSourcePicture() : icons::gradientMask(direction);
}

}  // namespace

// Mode A (background and overlay through the mask), then Mode B (the single
// picture, which blended with itself through itself stays unchanged); with
// both radios on, Mode B's composite is the one left. The inputs are copied
// before the blend, which lets other handlers run.
void composePreliminary(runtime::Runtime& rt) {
  if (rt.board().check(controls::kModeARadio) != 1 &&
      rt.board().check(controls::kModeBRadio) != 1) {
    rt.report(runtime::NoModeProblem{});
    return;
  }
  if (rt.board().check(controls::kModeARadio) == 1) {
    const bitmap::BitmapBytes background = sourceOf(rt, controls::kBackgroundCanvas);
    const bitmap::BitmapBytes overlay = sourceOf(rt, controls::kOverlayCanvas);
    putComposite(rt, pumpedBlend(rt, background, overlay, currentMask(rt)));
  }
  if (rt.board().check(controls::kModeBRadio) == 1)
    putComposite(rt, std::optional(icons::composeModeB(sourceOf(rt, controls::kSingleCanvas))));
}

// Puts the preliminary composite back on the working canvas.
void resetWorking(runtime::Runtime& rt) {
  rt.board().setPicture(controls::kWorkingCanvas, rt.board().picture(controls::kPreliminaryCanvas));
}

}  // namespace kelvaro::compose
