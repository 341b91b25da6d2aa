/*
 * Dispatches a control's action to the window, compose, previews and export routines. runHandler
 * wraps the handlers that change pictures (the three imports, compose, reset and adjust) in
 * compose::recordingPictures so undo can take them back, and runs the rest directly. An import,
 * whether clicked or dropped, also clears the previews. takesDrops and runDrop accept only the
 * import handlers, through importTarget.
 */
#include "app/handlers.h"

#include <optional>

#include "app/lifecycle.h"
#include "compose/adjust.h"
#include "compose/composite.h"
#include "compose/import.h"
#include "compose/undo.h"
#include "export/export_job.h"
#include "variants/previews.h"

namespace kelvaro::app {

namespace {

// The three import handlers map to their target; every other handler gives nothing, which
// changesPictures and takesDrops both use to pick out imports.
std::optional<compose::ImportTarget> importTarget(runtime::Handler handler) {
  switch (handler) {
    case runtime::Handler::ImportBackground:
      return compose::ImportTarget::Background;
    case runtime::Handler::ImportOverlay:
      return compose::ImportTarget::Overlay;
    case runtime::Handler::ImportSingle:
      return compose::ImportTarget::Single;
    default:
      return std::nullopt;
  }
}

// The handlers that change the working picture, which undo can take back.
bool changesPictures(runtime::Handler handler) {
  using H = runtime::Handler;
  // SelectGradient and BuildPreviews are left out, so they are never recorded for undo.
  return importTarget(handler).has_value() || handler == H::ComposePreliminary ||
         handler == H::ResetWorking || handler == H::Adjust;
}

void runOneHandler(runtime::Action action, runtime::Runtime& rt) {
  using H = runtime::Handler;
  switch (action.handler) {
    case H::None:
      break;
    case H::Help:
      openHelpWindow(rt);
      break;
    case H::Minimise:
      minimiseMainWindow(rt);
      break;
    case H::Close:
      closeMainWindow(rt);
      break;
    case H::Link:
      openGuideLink(rt);
      break;
    case H::AuxSwitch:
      toggleAuxiliaryArea(rt);
      break;
    case H::ImportBackground:
      compose::importBackground(rt);
      // Each import clears the previews; this runs inside the recording, since runHandler records
      // the whole handler.
      variants::clearPreviews(rt);
      break;
    case H::ImportOverlay:
      compose::importOverlay(rt);
      variants::clearPreviews(rt);
      break;
    case H::ImportSingle:
      compose::importSingle(rt);
      variants::clearPreviews(rt);
      break;
    case H::SelectGradient:
      compose::selectGradient(rt);
      break;
    case H::ComposePreliminary:
      compose::composePreliminary(rt);
      break;
    case H::ResetWorking:
      compose::resetWorking(rt);
      break;
    case H::Adjust:
      compose::runAdjustment(rt, action.adjustment);
      break;
    case H::BuildPreviews:
      variants::buildPreviews(rt);
      break;
    case H::ExportSelected:
      exporting::exportSelected(rt);
      break;
  }
}

}  // namespace

// A picture-changing handler runs wholly inside the recording callback, previews clearing
// included.
void runHandler(runtime::Action action, runtime::Runtime& rt) {
  if (changesPictures(action.handler)) {
    compose::recordingPictures(rt, [&] { runOneHandler(action, rt); });
  } else {
    runOneHandler(action, rt);
  }
}

bool takesDrops(runtime::Action action) {
  return importTarget(action.handler).has_value();
}

// A drop on a control whose action is not an import does nothing.
void runDrop(runtime::Action action, runtime::Runtime& rt, const QString& path) {
  if (auto target = importTarget(action.handler)) {
    compose::recordingPictures(rt, [&] { compose::importPath(rt, *target, path); });
    // Unlike a clicked import, the previews are cleared after the recording has ended.
    variants::clearPreviews(rt);
  }
}

}  // namespace kelvaro::app
