#include "system/console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#endif

namespace kelvaro::runtime {

#ifdef _WIN32
namespace {
UINT consoleCodePage = 0;  // the console's before ours; 0 without a console
}  // namespace

void useUtf8Console() {
  if (consoleCodePage != 0) return;
  consoleCodePage = ::GetConsoleOutputCP();
  if (consoleCodePage == 0 || consoleCodePage == CP_UTF8) return;
  // The console outlives us (the shell that started us goes on using it).
  if (::SetConsoleOutputCP(CP_UTF8)) std::atexit([] { ::SetConsoleOutputCP(consoleCodePage); });
}
#else
void useUtf8Console() {}
#endif

}  // namespace kelvaro::runtime
