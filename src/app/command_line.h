// The command line of kelvaro, declared once: main's parser takes it and
// kelvaro(1) lists it. Qt adds --help and --version itself.
#pragma once

#include <QString>

#include "manual/command_line.h"

namespace kelvaro::app {

inline constexpr const char* kScreenshotOption = "screenshot";
inline constexpr const char* kExitAfterFirstPaintOption = "exit-after-first-paint";
// `kelvaro --man` alone prints kelvaro(1); the build writes the page with it.
inline constexpr const char* kManOption = "--man";

manual::CommandLine appCommandLine();

// kelvaro(1) in roff.
QString appManPage();

}  // namespace kelvaro::app
