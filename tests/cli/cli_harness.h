// Runs the real kelvaro-cli and gives its exit status and error output; reads
// and writes the files its tests hand it.
#pragma once

#include <QByteArray>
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

}  // namespace kelvaro::testing
