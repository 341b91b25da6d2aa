// Shared pieces of the kelvaro-cli subcommands: option parsing, error lines
// that name the step that failed, and outputs that never replace a file
// unless --force is given.
#pragma once

#include <QCommandLineParser>
#include <QImage>
#include <QString>
#include <QStringList>
#include <span>

#include "runtime/files.h"

namespace kelvaro::cli {

// Prints "kelvaro-cli: error while <step> '<file>': <reason>" and returns 1.
int failWith(const QString& step, const QString& file, const QString& reason);
// Prints "kelvaro-cli: <message>" and returns 2 (usage errors).
int usageError(const QString& message);
void progress(const QString& message);

// Parses `args` (without the program and subcommand names); adds --force and
// --help. Returns false after printing the error or the help.
bool parseArguments(QCommandLineParser& parser, const QString& usage, const QStringList& args,
                    int positionalCount, int* exitCode);

// A whole number within [low, high]; anything else is refused.
std::optional<int> parseBounded(const QString& text, int low, int high);

// Reads a whole input file, or prints why not.
std::optional<runtime::Bytes> readInput(const QString& path, int* exitCode);
// Reads a BMP file's bytes exactly as they are, refused when empty or when
// its header or rows do not hold up.
std::optional<runtime::Bytes> readPicture(const QString& path, int* exitCode);
// The picture as the bytes of a PNG file.
runtime::Bytes encodePng(const QImage& image);
// Writes through a temporary name; refuses to replace an existing file unless force.
bool writeOutput(const QString& path, std::span<const std::uint8_t> bytes, bool force,
                 int* exitCode);

}  // namespace kelvaro::cli
