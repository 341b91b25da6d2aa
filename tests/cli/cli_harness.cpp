#include "cli_harness.h"

#include <QProcess>

namespace kelvaro::testing {

CliRun runCli(const QStringList& args, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(KELVARO_CLI_PATH), args);
  process.waitForFinished(120000);
  CliRun run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
  run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
  return run;
}

}  // namespace kelvaro::testing
