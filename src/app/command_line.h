// The command line of kelvaro, declared once: main's parser takes it and
// kelvaro(1) lists it. Qt adds --help and --version itself.
#pragma once

#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <vector>

#include "manual/command_line.h"
#include "runtime/control_ids.h"

namespace kelvaro::app {

inline constexpr const char* kScreenshotOption = "screenshot";
inline constexpr const char* kExitAfterFirstPaintOption = "exit-after-first-paint";
inline constexpr const char* kLanguageOption = "lang";
inline constexpr const char* kPressOption = "press";
inline constexpr const char* kShowOption = "show";
// The language when --lang does not name one; stronger than the choice made
// in the window.
inline constexpr const char* kLanguageVariable = "KELVARO_LANG";
// `kelvaro --man` alone prints kelvaro(1); the build writes the page with it.
inline constexpr const char* kManOption = "--man";

manual::CommandLine appCommandLine();

// Installs the texts of the language --lang, KELVARO_LANG or the remembered
// choice names, strongest first; Chinese without any. False, after saying so
// on stderr, when --lang names no language Kelvaro speaks; a KELVARO_LANG
// that names none is ignored with a warning.
bool speakChosenLanguage(const QCommandLineParser& parser);

// The buttons "compose,sharpen,build" names, in order: the steps after the
// start-up picture's import, as the user would click them (scripted runs,
// the guide's screenshots). Nothing, after saying so on stderr, when a word
// names no button.
std::optional<std::vector<runtime::ControlId>> buttonsToPress(const QString& steps);

// kelvaro(1) in roff.
QString appManPage();

}  // namespace kelvaro::app
