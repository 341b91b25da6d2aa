#include "app/lifecycle.h"

#include "runtime/texts.h"

namespace kelvaro::app {
namespace {

constexpr const char* kAuxSwitch = "辅助项目开关";

void setLevelArea(runtime::Runtime& rt, bool open) {
  rt.board().setWindowHeight(open ? runtime::kFullHeight : runtime::kCompactHeight);
  rt.state().levelFlags.fill(open ? 1 : 0);
  rt.board().setText(kAuxSwitch, QString::fromUtf8(open ? texts::kAuxClose : texts::kAuxOpen));
  rt.state().auxAreaOpen = open ? 1 : 0;
}

}  // namespace

void onMainWindowCreated(runtime::Runtime& rt) {
  rt.state().auxAreaOpen = 0;
  rt.board().setWindowHeight(runtime::kCompactHeight);
  for (int slot = 1; slot <= 28; ++slot) rt.state().slotTables.selected[runtime::SlotTables::index(slot)] = 0;
}

void closeMainWindow(runtime::Runtime& rt) { rt.destroyWindow(runtime::WindowId::Main); }

void minimiseMainWindow(runtime::Runtime& rt) { rt.board().setWindowState(2); }

void openGuideLink(runtime::Runtime& rt) { rt.openLink("超级链接框1"); }

void toggleAuxiliaryArea(runtime::Runtime& rt) {
  // Captions compare exactly; any other caption or flag leaves things be.
  const QString caption = rt.board().text(kAuxSwitch);
  if (caption == QString::fromUtf8(texts::kAuxOpen) && rt.state().auxAreaOpen == 0) {
    setLevelArea(rt, true);
  } else if (caption == QString::fromUtf8(texts::kAuxClose) && rt.state().auxAreaOpen == 1) {
    setLevelArea(rt, false);
  }
}

void openHelpWindow(runtime::Runtime& rt) { rt.loadWindow(runtime::WindowId::Help, true); }

void closeHelpWindow(runtime::Runtime& rt) { rt.destroyWindow(runtime::WindowId::Help); }

}  // namespace kelvaro::app
