#include "variants/previews.h"

#include <functional>
#include <set>

#include "icons/icon_builder.h"
#include "runtime/gui_pump.h"
#include "system/language.h"
#include "system/texts.h"
#include "variants/catalogue.h"

namespace kelvaro::variants {
namespace {

// Byte loops the build runs, each over a 64 by 64 picture: the two masks of
// the check box kinds and the ten disabled level icons.
constexpr std::size_t kPumpedBytes = 12 * 64 * 64 * 3;

// Each preview canvas shows the icon of the first kind it stands for; its
// drawing layer, which earlier builds drew frames on, is cleared.
void showIcons(runtime::Runtime& rt, const std::vector<icons::Icon>& built) {
  std::set<runtime::ControlId> shown;
  for (const IconVariant& variant : catalogue()) {
    if (!shown.insert(variant.previewCanvas).second) continue;
    rt.clearCanvas(variant.previewCanvas);
    rt.board().setPicture(variant.previewCanvas,
                          built[static_cast<std::size_t>(variant.slot - 1)].picture);
  }
}

// The status line names the mode again: the end of an earlier export no
// longer describes what the window shows.
const char* modeStatus(runtime::Runtime& rt) {
  if (rt.board().check(controls::kModeBRadio) == 1) return texts::kStatusModeB;
  if (rt.board().check(controls::kModeARadio) == 1) return texts::kStatusModeA;
  return texts::kStatusIdle;
}

}  // namespace

// The working picture is copied before the build, which lets other handlers
// run; the canvases and the state take the icons only after it returned.
void buildPreviews(runtime::Runtime& rt) {
  if (rt.board().picture(controls::kWorkingCanvas).empty()) {
    rt.report(runtime::NoWorkingPictureProblem{});
    return;
  }
  const bitmap::BitmapBytes working = rt.board().picture(controls::kWorkingCanvas);
  runtime::GuiPump pump(rt.services(), kPumpedBytes);
  auto built = icons::buildIcons(working, [&pump] { pump(); });
  if (!built) return;
  showIcons(rt, *built);
  rt.state().icons = std::move(built).value();
  rt.state().previewsBuilt = true;
  rt.board().setText(controls::kStatusBox, runtime::translated(modeStatus(rt)));
}

void clearPreviews(runtime::Runtime& rt) {
  for (const IconVariant& kind : catalogue()) {
    rt.clearCanvas(kind.previewCanvas);
    rt.board().setPicture(kind.previewCanvas, {});
  }
  rt.state().icons.clear();
  rt.state().previewsBuilt = false;
}

}  // namespace kelvaro::variants
