#include "app/handlers.h"

#include "app/lifecycle.h"
#include "compose/adjust.h"
#include "compose/composite.h"
#include "compose/import.h"
#include "export/export_job.h"
#include "variants/previews.h"

namespace kelvaro::app {

void runHandler(runtime::Handler handler, runtime::Runtime& rt) {
  using H = runtime::Handler;
  using A = bitmap::Adjustment;
  switch (handler) {
    case H::None: break;
    case H::Help: openHelpWindow(rt); break;
    case H::Minimise: minimiseMainWindow(rt); break;
    case H::Close: closeMainWindow(rt); break;
    case H::Link: openGuideLink(rt); break;
    case H::AuxSwitch: toggleAuxiliaryArea(rt); break;
    case H::ImportBackground: compose::importBackground(rt); break;
    case H::ImportOverlay: compose::importOverlay(rt); break;
    case H::ImportSingle: compose::importSingle(rt); break;
    case H::SelectGradient: compose::selectGradient(rt); break;
    case H::ComposePreliminary: compose::composePreliminary(rt); break;
    case H::ResetWorking: compose::resetWorking(rt); break;
    case H::AdjustGray: compose::runAdjustment(rt, A::Gray); break;
    case H::AdjustBrighter: compose::runAdjustment(rt, A::Brighter); break;
    case H::AdjustDarker: compose::runAdjustment(rt, A::Darker); break;
    case H::AdjustInvert: compose::runAdjustment(rt, A::Invert); break;
    case H::AdjustMirror: compose::runAdjustment(rt, A::Mirror); break;
    case H::AdjustFlip: compose::runAdjustment(rt, A::Flip); break;
    case H::AdjustRotate: compose::runAdjustment(rt, A::Rotate); break;
    case H::AdjustBlur: compose::runAdjustment(rt, A::Blur); break;
    case H::AdjustSharpen: compose::runAdjustment(rt, A::Sharpen); break;
    case H::BuildPreviews: variants::buildPreviews(rt); break;
    case H::ExportSelected: exporting::exportSelected(rt); break;
  }
}

}  // namespace kelvaro::app
