// The interface's texts in one language: Kelvaro's own, from its translation
// built into the program, and Qt's (the buttons of message boxes, the file
// dialogs), from the translations Qt ships.
#pragma once

#include <QLocale>

#include "system/language.h"

namespace kelvaro::app {

// Loads Qt's translation of its own texts for `locale` and installs it in the
// application; false when none is found (the texts then stay English).
bool installQtTexts(const QLocale& locale);

// Makes `language` the interface's language for the windows built from now
// on, replacing the texts of an earlier call. False when the build holds no
// translation for it: the interface then stays Chinese, the source language.
bool installInterfaceTexts(runtime::Language language);

}  // namespace kelvaro::app
