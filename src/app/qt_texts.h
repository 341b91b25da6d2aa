// Qt's own texts (the buttons of message boxes, the file dialogs) in the
// interface's language, from the translations Qt ships.
#pragma once

#include <QLocale>

namespace kelvaro::app {

// Loads Qt's translation of its own texts for `locale` and installs it in the
// application; false when none is found (the texts then stay English).
bool installQtTexts(const QLocale& locale);

}  // namespace kelvaro::app
