// The names an export derives from the confirmed save path, and its folder.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <filesystem>
#include <system_error>

#include "export/export_job.h"

namespace kelvaro::exporting {
namespace {

// Past this many folders of one name and second something is wrong; give up
// rather than loop.
constexpr int kMaxFolderAttempts = 1000;

enum class MakeDir { Made, Exists, Failed };

// Rule: mkdir is atomic, so a folder another export (or another process) made
// a moment ago is seen as existing and never shared.
MakeDir makeDirectory(const QString& path, std::error_code& ec) {
  const std::filesystem::path target(QFile::encodeName(path).toStdString());
  if (std::filesystem::create_directory(target, ec)) return MakeDir::Made;
  if (!ec || ec == std::errc::file_exists) return MakeDir::Exists;
  return MakeDir::Failed;
}

}  // namespace

void splitSavePath(runtime::Runtime& rt) {
  const QString path = QDir::fromNativeSeparators(rt.board().fileName(controls::kSaveDialog));
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return;
  runtime::ExportState& names = rt.state().exportState;
  names.saveDirectory = path.left(slash + 1);
  names.baseName = path.mid(slash + 1);
  rt.board().setText(controls::kPathBox, QDir::toNativeSeparators(names.saveDirectory));
  rt.board().setText(controls::kNameBox, names.baseName);
}

QString folderTimeText(const QDateTime& time) {
  // The C locale keeps the digits ASCII whatever the user's locale is.
  return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

Result<runtime::Done, ExportError> makeOutputFolder(runtime::Runtime& rt) {
  runtime::ExportState& names = rt.state().exportState;
  if (names.folderMade != 0) return runtime::Done{};
  const QString base = names.saveDirectory + names.baseName + QLatin1Char('_') +
                       folderTimeText(rt.services().clock->now());
  names.outputFolder.clear();
  for (int attempt = 1; attempt <= kMaxFolderAttempts; ++attempt) {
    const QString folder = attempt == 1 ? base : base + QStringLiteral("_%1").arg(attempt);
    std::error_code ec;
    switch (makeDirectory(folder, ec)) {
      case MakeDir::Made:
        names.outputFolder = folder + QLatin1Char('/');
        names.folderMade = 1;
        return runtime::Done{};
      case MakeDir::Exists:
        continue;
      case MakeDir::Failed:
        return fail(ExportError{ExportErrorCode::FolderNotMade,
                                runtime::FileError{runtime::FileErrorCode::WriteFailed,
                                                   QString::fromLocal8Bit(ec.message().c_str())},
                                0, folder});
    }
  }
  return fail(ExportError{ExportErrorCode::FolderNotMade,
                          runtime::FileError{runtime::FileErrorCode::AlreadyExists, {}}, 0, base});
}

}  // namespace kelvaro::exporting
