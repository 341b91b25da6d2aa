#include "cli/arguments.h"

#ifdef _WIN32
// shellapi.h needs the types windows.h declares: windows.h comes first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

#include <cstdint>

#include "system/files.h"

namespace kelvaro::cli {

QStringList programArguments([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
  QStringList arguments;
#ifdef _WIN32
  // argv holds the arguments in the ANSI code page, which cannot spell every
  // name: the system's own UTF-16 command line can.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments << QString::fromWCharArray(wide[i]);
  ::LocalFree(wide);
#else
  for (int i = 1; i < argc; ++i) arguments << runtime::nameFromBytes(argv[i]);
#endif
  return arguments;
}

}  // namespace kelvaro::cli
