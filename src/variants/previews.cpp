#include "variants/previews.h"

#include <algorithm>
#include <set>
#include <vector>

#include "bitmap/ops.h"
#include "runtime/gui_pump.h"
#include "runtime/language.h"
#include "runtime/texts.h"
#include "variants/catalogue.h"

namespace kelvaro::variants {
namespace {

using runtime::Bytes;
using runtime::ControlId;
using runtime::Runtime;

// Frames mark their opening with pure white, which is not drawn.
void drawFrame(Runtime& rt, ControlId canvas, ControlId frame) {
  const int handle = rt.loadPicture(rt.board().picture(frame));
  rt.clearCanvas(canvas);
  rt.drawPicture(canvas, handle, 0, 0, 64, 64, -runtime::colourValue(255, 255, 255));
  rt.unloadPicture(handle);
}

// The working picture, as it is now, with a frame drawn over it.
void framePreview(Runtime& rt, const IconVariant& kind) {
  rt.board().setPicture(kind.previewCanvas, rt.board().picture(kind.source));
  drawFrame(rt, kind.previewCanvas, kind.art);
}

// The whole working picture shrunk into the top-left 55 by 55 of the shrunk
// canvas, which the INFOCARD and TYPE previews then frame.
void shrinkWorkingPicture(Runtime& rt) {
  rt.board().setPicture(controls::kShrinkSourceCanvas,
                        rt.board().picture(controls::kWorkingCanvas));
  const int shrink = rt.loadPicture(rt.board().picture(controls::kShrinkSourceCanvas));
  rt.clearCanvas(controls::kShrunkCanvas);
  rt.drawPicture(controls::kShrunkCanvas, shrink, 0, 0, 55, 55);
  rt.unloadPicture(shrink);
}

void shrunkFramePreview(Runtime& rt, const IconVariant& kind) {
  rt.board().setPicture(kind.previewCanvas,
                        rt.snapshotCanvas(controls::kShrunkCanvas, QSize(64, 64)));
  drawFrame(rt, kind.previewCanvas, kind.art);
}

// Both snapshots are taken before the byte loop, which may let other
// handlers run; the canvas is written only after it returns.
void maskPreview(Runtime& rt, const IconVariant& kind) {
  const Bytes picture = rt.snapshotCanvas(kind.source);
  const Bytes maskBytes = rt.snapshotCanvas(kind.art);
  runtime::GuiPump pump(rt.services(), picture.size() > bitmap::kHeaderSize
                                           ? picture.size() - bitmap::kHeaderSize
                                           : 0);
  bitmap::OpResult result = bitmap::multiplyByMask(picture, maskBytes, pump);
  if (result) rt.board().setPicture(kind.previewCanvas, std::move(result).value());
}

// The status line's words for the mode the radios show.
const char* modeStatus(Runtime& rt) {
  if (rt.board().check(controls::kModeBRadio) == 1) return texts::kStatusModeB;
  if (rt.board().check(controls::kModeARadio) == 1) return texts::kStatusModeA;
  return texts::kStatusIdle;
}

// The catalogue in build order; slot order within a step.
std::vector<const IconVariant*> buildOrder() {
  std::vector<const IconVariant*> order;
  for (const IconVariant& kind : catalogue()) order.push_back(&kind);
  std::stable_sort(order.begin(), order.end(), [](const IconVariant* a, const IconVariant* b) {
    return a->buildStep < b->buildStep;
  });
  return order;
}

}  // namespace

void buildPreviews(Runtime& rt) {
  if (rt.board().picture(controls::kWorkingCanvas).empty()) {
    rt.report(runtime::NoWorkingPictureProblem{});
    return;
  }
  static const std::vector<const IconVariant*> kOrder = buildOrder();
  std::set<ControlId> drawn;
  bool shrunk = false;
  for (const IconVariant* kind : kOrder) {
    if (!drawn.insert(kind->previewCanvas).second) continue;
    switch (kind->drawing) {
      case Drawing::Frame:
        framePreview(rt, *kind);
        break;
      case Drawing::ShrunkFrame:
        // Once per build: every shrunk kind frames the same shrunk picture.
        if (!std::exchange(shrunk, true)) shrinkWorkingPicture(rt);
        shrunkFramePreview(rt, *kind);
        break;
      case Drawing::Mask:
        maskPreview(rt, *kind);
        break;
    }
  }
  rt.state().previewsBuilt = true;
  rt.board().setText(controls::kStatusBox, runtime::translated(modeStatus(rt)));
}

void clearPreviews(Runtime& rt) {
  for (const IconVariant& kind : catalogue()) rt.board().setPicture(kind.previewCanvas, {});
  rt.state().previewsBuilt = false;
}

}  // namespace kelvaro::variants
