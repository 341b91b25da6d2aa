// Runs the real kelvaro-cli and gives its exit status and error output.
#pragma once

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
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace kelvaro::testing
