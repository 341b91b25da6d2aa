// The text kelvaro-cli writes is UTF-8: on Linux the locale's, on Windows the
// code page its manifest asks for (packaging/windows/kelvaro.manifest).
#pragma once

namespace kelvaro::runtime {

// A Windows console shows the program's output as UTF-8 while it runs and
// gets its own code page back when it ends. Nothing elsewhere.
void useUtf8Console();

}  // namespace kelvaro::runtime
