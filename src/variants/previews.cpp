#include "variants/previews.h"

#include <string>

#include "bitmap/ops.h"
#include "runtime/gui_pump.h"

namespace kelvaro::variants {
namespace {

using runtime::Bytes;
using runtime::Runtime;

constexpr std::string_view kWorking = "画板5";
constexpr std::string_view kPasbtnMask = "画板9";
constexpr std::string_view kDisbtnMask = "画板10";
constexpr std::string_view kShrinkSource = "画板6";
constexpr std::string_view kShrunk = "画板7";

// Frames mark their opening with pure white, which is not drawn.
void drawFrame(Runtime& rt, std::string_view canvas, std::string_view frameControl) {
  const int handle = rt.loadPicture(rt.board().picture(frameControl));
  rt.clearCanvas(canvas);
  rt.drawPicture(canvas, handle, 0, 0, 64, 64, -runtime::colourValue(255, 255, 255));
  rt.unloadPicture(handle);
}

// The working picture, as it is now, with a frame drawn over it.
void framePreview(Runtime& rt, std::string_view canvas, std::string_view frameControl) {
  rt.board().setPicture(canvas, rt.board().picture(kWorking));
  drawFrame(rt, canvas, frameControl);
}

// Both snapshots are taken before the byte loop, which may let other
// handlers run; the canvas is written only after it returns.
void maskPreview(Runtime& rt, std::string_view canvas, std::string_view source,
                 std::string_view mask) {
  const Bytes picture = rt.snapshotCanvas(source);
  const Bytes maskBytes = rt.snapshotCanvas(mask);
  runtime::GuiPump pump(rt.services(), picture.size() > bitmap::kHeaderSize
                                           ? picture.size() - bitmap::kHeaderSize
                                           : 0);
  bitmap::OpResult result = bitmap::multiplyByMask(picture, maskBytes, pump);
  if (result) rt.board().setPicture(canvas, std::move(result).value());
}

std::string numbered(std::string_view stem, int k) {
  return std::string(stem) + std::to_string(k);
}

}  // namespace

void buildPreviews(Runtime& rt) {
  framePreview(rt, "画板11", "图片框1");             // BTN
  maskPreview(rt, "画板12", kWorking, kPasbtnMask);  // PASBTN
  framePreview(rt, "画板14", "图片框4");             // BTN...ON

  // The whole working picture shrunk into the top-left 55 by 55 of 画板7.
  rt.board().setPicture(kShrinkSource, rt.board().picture(kWorking));
  const int shrink = rt.loadPicture(rt.board().picture(kShrinkSource));
  rt.clearCanvas(kShrunk);
  rt.drawPicture(kShrunk, shrink, 0, 0, 55, 55);
  rt.unloadPicture(shrink);

  rt.board().setPicture("画板15", rt.snapshotCanvas(kShrunk, QSize(64, 64)));  // INFOCARD
  drawFrame(rt, "画板15", "图片框5");
  rt.board().setPicture("画板16", rt.snapshotCanvas(kShrunk, QSize(64, 64)));  // TYPE
  drawFrame(rt, "画板16", "图片框2");

  maskPreview(rt, "画板13", kWorking, kDisbtnMask);  // DISBTN, DISPASBTN, DISBTN...ON

  for (int k = 1; k <= 10; ++k) framePreview(rt, numbered("LVBTN", k), numbered("LV", k));
  for (int k = 1; k <= 10; ++k) {
    maskPreview(rt, numbered("LVDISBTN", k), numbered("LVBTN", k), kDisbtnMask);
  }
}

}  // namespace kelvaro::variants
