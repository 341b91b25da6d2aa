#include "compose/composite.h"

#include <optional>
#include <string_view>

#include "bitmap/composite.h"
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
void putComposite(runtime::Runtime& rt, bitmap::OpResult composite) {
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
}

// Mode A (background and overlay through the mask), then Mode B (the single
// picture blended with itself through itself, which leaves it unchanged), each
// on snapshots of what the canvases show; with both radios on, Mode B's
// composite is the one left.
void composePreliminary(runtime::Runtime& rt) {
  if (rt.board().check(controls::kModeARadio) != 1 &&
      rt.board().check(controls::kModeBRadio) != 1) {
    rt.report(runtime::NoModeProblem{});
    return;
  }
  if (rt.board().check(controls::kModeARadio) == 1) {
    const bitmap::BitmapBytes background = rt.snapshotCanvas(controls::kBackgroundCanvas);
    const bitmap::BitmapBytes overlay = rt.snapshotCanvas(controls::kOverlayCanvas);
    const bitmap::BitmapBytes mask = rt.snapshotCanvas(controls::kMaskCanvas);
    putComposite(rt, pumpedBlend(rt, background, overlay, mask));
  }
  if (rt.board().check(controls::kModeBRadio) == 1) {
    const bitmap::BitmapBytes base = rt.snapshotCanvas(controls::kSingleCanvas);
    const bitmap::BitmapBytes overlay = rt.snapshotCanvas(controls::kSingleCanvas);
    const bitmap::BitmapBytes mask = rt.snapshotCanvas(controls::kSingleCanvas);
    putComposite(rt, pumpedBlend(rt, base, overlay, mask));
  }
}

// Puts the preliminary composite back on the working canvas.
void resetWorking(runtime::Runtime& rt) {
  rt.board().setPicture(controls::kWorkingCanvas, rt.board().picture(controls::kPreliminaryCanvas));
}

}  // namespace kelvaro::compose
