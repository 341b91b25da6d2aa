// The command line as the program's own strings: Qt never sees the user's
// arguments, so no option of Qt's (-platform, -reverse, --name) is taken from
// them and every argument reaches the commands as typed.
//
// File names are bytes on Linux and need not be UTF-8. An argument is decoded
// as UTF-8, and each byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80 + (byte - 0x80), which valid UTF-8 never yields; toPath and
// encodeFileName turn those back into the very bytes, so such a name still
// opens its file. On Windows the arguments are UTF-16 from the system and
// need no such care.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace kelvaro::cli {

// The arguments after the program's name.
QStringList programArguments(int argc, char* argv[]);

// Rule: UTF-8 decoded; a byte outside valid UTF-8 (overlong forms and
// surrogates included) becomes U+DC80 + (byte - 0x80).
QString decodeFileName(const QByteArray& bytes);
// The inverse of decodeFileName: decodeFileName(b) encodes back to b.
QByteArray encodeFileName(const QString& name);

// A file name of the command line as the path the libraries open.
std::filesystem::path toPath(const QString& name);

}  // namespace kelvaro::cli
