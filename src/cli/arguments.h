// The command line as the program's own strings: Qt never sees the user's
// arguments, so no option of Qt's (-platform, -reverse, --name) is taken from
// them and every argument reaches the commands as typed.
//
// File names are bytes on Linux and need not be UTF-8: an argument is read
// with runtime::nameFromBytes, which keeps each byte outside valid UTF-8 as a
// lone surrogate, and runtime::bytesOfName / runtime::toPath give the very
// bytes back, so such a name still opens its file. On Windows the arguments
// are UTF-16 from the system and need no such care.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "system/files.h"

namespace kelvaro::cli {

// The arguments after the program's name.
QStringList programArguments(int argc, char* argv[]);

// runtime::toPath gives a file name of the command line as the path the
// libraries open.
using runtime::toPath;

}  // namespace kelvaro::cli
