// The handlers of the main window's frame: created, close, minimise, the link
// banner, the auxiliary switch, the help button and the language choice.
#pragma once

#include "system/language.h"
#include "runtime/runtime.h"

namespace kelvaro::app {

// Themed look, compact height, export flags cleared.
void onMainWindowCreated(runtime::Runtime& rt);
void closeMainWindow(runtime::Runtime& rt);
void minimiseMainWindow(runtime::Runtime& rt);
void openGuideLink(runtime::Runtime& rt);
// Opens the level area (height 510, twenty flags on) or closes it again.
void toggleAuxiliaryArea(runtime::Runtime& rt);
void openHelpWindow(runtime::Runtime& rt);
void closeHelpWindow(runtime::Runtime& rt);

// The language the next start speaks unless --lang or KELVARO_LANG say
// otherwise: the remembered choice, or this run's language when none is.
runtime::Language languageOfNextStart(const runtime::Runtime& rt);
// Remembers the choice and tells the user it takes effect at the next start;
// choosing the language already chosen does nothing.
void chooseLanguage(runtime::Runtime& rt, runtime::Language language);

}  // namespace kelvaro::app
