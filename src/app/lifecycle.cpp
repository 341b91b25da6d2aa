/*
 * Handles the main window's frame actions through the runtime: height and window state go to the
 * board, opening and closing windows to the runtime, and the language choice to the settings
 * service. One helper opens or closes the auxiliary area, keeping its height, level kinds, switch
 * caption and flag in step.
 */
#include "app/lifecycle.h"

#include "system/language.h"
#include "system/texts.h"
#include "variants/catalogue.h"

namespace kelvaro::app {
namespace {

void setLevelArea(runtime::Runtime& rt, bool open) {
  rt.board().setWindowHeight(open ? runtime::kFullHeight : runtime::kCompactHeight);
  variants::selectLevelKinds(rt, open);
  rt.board().setText(controls::kAuxSwitch,
                     runtime::translated(open ? texts::kAuxClose : texts::kAuxOpen));
  // The flag and the caption change together; toggleAuxiliaryArea acts only when both match, so
  // each call flips the area once.
  rt.state().auxAreaOpen = open ? 1 : 0;
}

}  // namespace

void onMainWindowCreated(runtime::Runtime& rt) {
  rt.state().auxAreaOpen = 0;
  rt.board().setWindowHeight(runtime::kCompactHeight);
  // Slots are numbered from 1 to kKindCount; SlotTables::index maps each slot to its table
  // position.
  for (int slot = 1; slot <= variants::kKindCount; ++slot)
    rt.state().slotTables.selected[runtime::SlotTables::index(slot)] = 0;
}

void closeMainWindow(runtime::Runtime& rt) {
  rt.destroyWindow(runtime::WindowId::Main);
}

void minimiseMainWindow(runtime::Runtime& rt) {
  // 2 asks for minimising; the main window then shows itself minimised and sets the state back to
  // 0.
  rt.board().setWindowState(2);
}

void openGuideLink(runtime::Runtime& rt) {
  rt.openLink(controls::kGuideLink);
}

void toggleAuxiliaryArea(runtime::Runtime& rt) {
  // Captions compare exactly; any other caption or flag leaves things be.
  const QString caption = rt.board().text(controls::kAuxSwitch);
  if (caption == runtime::translated(texts::kAuxOpen) && rt.state().auxAreaOpen == 0) {
    setLevelArea(rt, true);
  } else if (caption == runtime::translated(texts::kAuxClose) && rt.state().auxAreaOpen == 1) {
    setLevelArea(rt, false);
  }
}

void openHelpWindow(runtime::Runtime& rt) {
  rt.loadWindow(runtime::WindowId::Help, true);
}

void closeHelpWindow(runtime::Runtime& rt) {
  rt.destroyWindow(runtime::WindowId::Help);
}

runtime::Language languageOfNextStart(const runtime::Runtime& rt) {
  const runtime::Settings* settings = rt.services().settings;
  const QString saved = settings ? settings->value(runtime::languageKey()) : QString();
  return runtime::languageNamed(saved).value_or(runtime::interfaceLanguage());
}

// Every text of the running window, the handlers' statuses included, stays
// as it is: the change is not applied halfway.
void chooseLanguage(runtime::Runtime& rt, runtime::Language language) {
  // The comparison is with the remembered choice, not this run's language, so choosing the running
  // language again after picking another one stores it once more.
  if (language == languageOfNextStart(rt)) return;
  if (runtime::Settings* settings = rt.services().settings)
    settings->setValue(runtime::languageKey(), runtime::toQString(runtime::rowOf(language).code));
  if (runtime::MessageBoxes* messages = rt.services().messages)
    messages->inform(QString::fromUtf8(texts::kLanguageAtNextStart));
}

}  // namespace kelvaro::app
