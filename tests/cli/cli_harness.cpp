#include "cli_harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace kelvaro::testing {

CliRun runCli(const QStringList& args, const QProcessEnvironment& environment,
              const QString& workingDirectory) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(QStringLiteral(KELVARO_CLI_PATH), args);
  process.waitForFinished(120000);
  CliRun run;
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
  run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
  return run;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace kelvaro::testing
