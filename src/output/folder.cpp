// The names an export derives from the confirmed save path, and its folder:
// made under a hidden staging name, moved into place when the job ends.
#include "output/folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

#include "system/files.h"

namespace kelvaro::output {
namespace {

// Past this many folders of one name and second something is wrong; give up
// rather than loop.
constexpr int kMaxFolderAttempts = 1000;

enum class MakeDir { Made, Exists, Failed };

// Rule: mkdir is atomic, so a folder another export (or another process) made
// a moment ago is seen as existing and never shared.
MakeDir makeDirectory(const QString& path, std::error_code& ec) {
#ifdef _WIN32
  // Wide characters: the narrow form would pass through the ANSI code page.
  const std::filesystem::path target(QDir::toNativeSeparators(path).toStdWString());
#else
  const std::filesystem::path target(QFile::encodeName(path).toStdString());
#endif
  if (std::filesystem::create_directory(target, ec)) return MakeDir::Made;
  if (!ec || ec == std::errc::file_exists) return MakeDir::Exists;
  return MakeDir::Failed;
}

qint64 currentPid() {
  return QCoreApplication::applicationPid();
}

// Rule: hidden, beside the final folder, and naming the process, so that a
// crashed worker's leftovers can be found by its pid.
QString stagingName(const QString& finalName, qint64 pid) {
  return QStringLiteral(".%1.kelvaro-staging-%2").arg(finalName, QString::number(pid));
}

}  // namespace

QString folderTimeText(const QDateTime& time) {
  // The C locale keeps the digits ASCII whatever the user's locale is.
  return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

Result<runtime::Done, ExportError> makeStagingFolder(FolderNames& names, const QDateTime& now) {
  if (names.folderMade != 0) return runtime::Done{};
  const QString finalName = names.baseName + QLatin1Char('_') + folderTimeText(now);
  names.folderBase = names.saveDirectory + finalName;
  names.outputFolder.clear();
  names.stagingFolder.clear();
  const QString staging = names.saveDirectory + stagingName(finalName, currentPid());
  for (int attempt = 1; attempt <= kMaxFolderAttempts; ++attempt) {
    const QString folder = attempt == 1 ? staging : staging + QStringLiteral("-%1").arg(attempt);
    std::error_code ec;
    switch (makeDirectory(folder, ec)) {
      case MakeDir::Made:
        names.stagingFolder = folder + QLatin1Char('/');
        names.folderMade = 1;
        return runtime::Done{};
      case MakeDir::Exists:
        continue;
      case MakeDir::Failed:
        return fail(ExportError{ExportErrorCode::FolderNotMade,
                                runtime::FileError{runtime::FileErrorCode::WriteFailed,
                                                   QString::fromLocal8Bit(ec.message().c_str())},
                                0, names.folderBase});
    }
  }
  return fail(ExportError{ExportErrorCode::FolderNotMade,
                          runtime::FileError{runtime::FileErrorCode::AlreadyExists, {}}, 0,
                          names.folderBase});
}

Result<runtime::Done, ExportError> publishOutputFolder(FolderNames& names) {
  const QString staging = QDir::cleanPath(names.stagingFolder);
  for (int attempt = 1; attempt <= kMaxFolderAttempts; ++attempt) {
    const QString folder =
        attempt == 1 ? names.folderBase : names.folderBase + QStringLiteral("_%1").arg(attempt);
    auto moved = runtime::renameFolderNoReplace(staging, folder);
    if (moved) {
      names.outputFolder = folder + QLatin1Char('/');
      names.stagingFolder.clear();
      return runtime::Done{};
    }
    if (moved.error().code != runtime::FileErrorCode::AlreadyExists)
      return fail(ExportError{ExportErrorCode::FolderNotMade, moved.error(), 0, folder});
  }
  return fail(ExportError{ExportErrorCode::FolderNotMade,
                          runtime::FileError{runtime::FileErrorCode::AlreadyExists, {}}, 0,
                          names.folderBase});
}

int nameLength(const QString& name) {
#ifdef _WIN32
  return static_cast<int>(name.size());
#else
  return static_cast<int>(runtime::bytesOfName(name).size());
#endif
}

QString nameLengthText(int length) {
#ifdef _WIN32
  return QStringLiteral("%1 characters").arg(length);
#else
  return QStringLiteral("%1 bytes").arg(length);
#endif
}

bool baseNameFits(const QString& baseName) {
  return nameLength(baseName) <= kMaxBaseNameLength;
}

void removeStagingFoldersOf(const QString& folder, qint64 pid) {
  const QRegularExpression ofThatProcess(
      QStringLiteral(R"(^\..*\.kelvaro-staging-%1(-\d+)?$)").arg(pid),
      QRegularExpression::DotMatchesEverythingOption);
  QDir dir(folder);
  const auto entries =
      dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QString& name : entries) {
    if (ofThatProcess.match(name).hasMatch()) QDir(dir.filePath(name)).removeRecursively();
  }
}

}  // namespace kelvaro::output
