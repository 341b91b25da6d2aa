// Runs the real kelvaro-cli and gives its exit status and error output; reads
// and writes the files its tests hand it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kelvaro::testing {

struct CliRun {
  int exitCode = -1;
  QString standardError;
  QString standardOutput;
};

CliRun runCli(const QStringList& args,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
              const QString& workingDirectory = QString());

// A file's bytes, empty when it cannot be read.
QByteArray readAll(const QString& path);
// Writes `bytes` to `path`, making its folder first when missing.
bool writeBytes(const QString& path, const QByteArray& bytes);

// Every file below `folder`, relative, sorted; hidden ones too.
QStringList filesUnder(const QString& folder);
// The folders `make` made in `dir` for one base name: name_<time>[_k].
QStringList foldersOf(const QString& dir, const QString& base);
// An uncompressed TGA of `image`, rows bottom-up: 24-bit, or 32-bit with 8
// alpha bits.
QByteArray uncompressedTga(const QImage& image, bool withAlpha);
// Saves a 48x48 picture of varied colours (a PNG when `path` says so).
bool savePatternPicture(const QString& path);

}  // namespace kelvaro::testing
