/*
 * Finds a shipped data file beside the running executable or under ../share/kelvaro next to it,
 * and returns its canonical path, or an empty string when neither exists.
 */
#include "system/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kelvaro::runtime {

QString findDataFile(const QString& relativePath, const QString& exeDir) {
  const QDir programs(exeDir);
  for (const QString& base : {QStringLiteral("."), QStringLiteral("../share/kelvaro")}) {
    const QFileInfo candidate(programs.filePath(base + '/' + relativePath));
    // isFile passes over folders and missing entries, and "." is tried first, so a build folder's
    // copy wins when both places hold the file.
    if (candidate.isFile()) return candidate.canonicalFilePath();
  }
  return {};
}

QString findDataFile(const QString& relativePath) {
  return findDataFile(relativePath, QCoreApplication::applicationDirPath());
}

}  // namespace kelvaro::runtime
