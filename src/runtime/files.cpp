#include "runtime/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvaro::runtime {
namespace {

FileError withErrno(FileErrorCode code) {
  return FileError{code, QString::fromLocal8Bit(std::strerror(errno))};
}

// Moves the finished temporary file to `path` without ever replacing a file
// that appeared there meanwhile (link fails when the target exists).
bool renameNoReplace(const QString& from, const QString& to) {
#ifndef _WIN32
  const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
  if (::link(src.constData(), dst.constData()) != 0) return false;
  ::unlink(src.constData());
  return true;
#else
  return QFile::rename(from, to);  // refuses an existing target
#endif
}

// Temporary files are private (0600); a finished output gets the permissions
// a plainly created file would have (0666 less the umask).
void giveUsualPermissions(QTemporaryFile& file) {
#ifndef _WIN32
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  ::fchmod(file.handle(), 0666 & ~mask);
#else
  (void)file;
#endif
}

}  // namespace

Result<Bytes, FileError> readWholeFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return fail(FileError{FileErrorCode::NotFound, {}});
  if (!info.isFile()) return fail(FileError{FileErrorCode::NotAFile, {}});
  if (info.size() > kMaxReadBytes) return fail(FileError{FileErrorCode::TooLarge, {}});
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(FileError{FileErrorCode::ReadFailed, file.errorString()});
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) return fail(FileError{FileErrorCode::ReadFailed, file.errorString()});
  return Bytes(data.begin(), data.end());
}

Result<Done, FileError> writeFileSafely(const QString& path, std::span<const std::uint8_t> bytes,
                                        bool replace) {
  const QFileInfo target(path);
  if (!target.dir().exists()) return fail(FileError{FileErrorCode::FolderMissing, {}});
  if (target.exists() && !replace) return fail(FileError{FileErrorCode::AlreadyExists, {}});

  QTemporaryFile temp(target.dir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
  if (!temp.open()) return fail(FileError{FileErrorCode::WriteFailed, temp.errorString()});
  const auto size = static_cast<qint64>(bytes.size());
  if (temp.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !temp.flush()) {
    return fail(FileError{FileErrorCode::WriteFailed, temp.errorString()});
  }
  giveUsualPermissions(temp);
  temp.close();
  if (replace) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), ec);
    if (ec) return fail(FileError{FileErrorCode::RenameFailed, QString::fromStdString(ec.message())});
  } else if (!renameNoReplace(temp.fileName(), path)) {
    const FileError error = withErrno(errno == EEXIST ? FileErrorCode::AlreadyExists : FileErrorCode::RenameFailed);
    return fail(error);
  }
  temp.setAutoRemove(false);  // renamed away: nothing left to remove
  return Done{};
}

QString describeEnglish(const FileError& error) {
  QString text;
  switch (error.code) {
    case FileErrorCode::NotFound: text = "no such file"; break;
    case FileErrorCode::NotAFile: text = "not a regular file"; break;
    case FileErrorCode::ReadFailed: text = "cannot read the file"; break;
    case FileErrorCode::TooLarge: text = "file too large"; break;
    case FileErrorCode::AlreadyExists: text = "file exists (use --force to replace it)"; break;
    case FileErrorCode::FolderMissing: text = "its folder does not exist"; break;
    case FileErrorCode::WriteFailed: text = "cannot write the file"; break;
    case FileErrorCode::RenameFailed: text = "cannot move the finished file into place"; break;
  }
  return error.systemReason.isEmpty() ? text : text + ": " + error.systemReason;
}

QString describeChinese(const FileError& error) {
  QString text;
  switch (error.code) {
    case FileErrorCode::NotFound: text = "文件不存在"; break;
    case FileErrorCode::NotAFile: text = "不是普通文件"; break;
    case FileErrorCode::ReadFailed: text = "无法读取文件"; break;
    case FileErrorCode::TooLarge: text = "文件过大"; break;
    case FileErrorCode::AlreadyExists: text = "同名文件已存在，未覆盖"; break;
    case FileErrorCode::FolderMissing: text = "目标文件夹不存在"; break;
    case FileErrorCode::WriteFailed: text = "无法写入文件（磁盘已满或无写入权限）"; break;
    case FileErrorCode::RenameFailed: text = "无法完成文件写入"; break;
  }
  return error.systemReason.isEmpty() ? text : text + "（" + error.systemReason + "）";
}

}  // namespace kelvaro::runtime
