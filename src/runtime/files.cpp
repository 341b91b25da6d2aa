#include "runtime/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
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

#ifdef O_TMPFILE
// Writes an unnamed file in the target folder and names it only once it is
// complete: no half-written file is ever visible, and linkat refuses a name
// that exists. Nothing when the file system has no unnamed files.
std::optional<Result<Done, FileError>> writeUnnamedThenLink(const QString& path,
                                                            std::span<const std::uint8_t> bytes) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
    if (errno == ENOENT || errno == ENOTDIR)
      return fail(FileError{FileErrorCode::FolderMissing, {}});
    return fail(withErrno(FileErrorCode::WriteFailed));
  }
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const FileError error = withErrno(FileErrorCode::WriteFailed);
      ::close(fd);
      return fail(error);
    }
    done += static_cast<std::size_t>(n);
  }
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
  const int linked = ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD,
                              QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW);
  const int linkErrno = errno;
  ::close(fd);
  if (linked == 0) return Result<Done, FileError>(Done{});
  errno = linkErrno;
  if (linkErrno == EEXIST) return fail(FileError{FileErrorCode::AlreadyExists, {}});
  if (linkErrno == ENOENT && !QFileInfo::exists(QStringLiteral("/proc/self/fd")))
    return std::nullopt;
  return fail(withErrno(FileErrorCode::RenameFailed));
}
#endif

// The temporary name writeFileSafely gives a file on its way into place.
QString partFileTemplate(const QString& fileName) {
  return QStringLiteral(".%1.XXXXXX.part").arg(fileName);
}

}  // namespace

Result<std::unique_ptr<QFile>, FileError> openForReading(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return fail(FileError{FileErrorCode::NotFound, {}});
  if (!info.isFile()) return fail(FileError{FileErrorCode::NotAFile, {}});
  if (info.size() > kMaxReadBytes) return fail(FileError{FileErrorCode::TooLarge, {}});
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly))
    return fail(FileError{FileErrorCode::ReadFailed, file->errorString()});
  return file;
}

Result<Bytes, FileError> readWholeFile(const QString& path) {
  auto file = openForReading(path);
  if (!file) return fail(file.error());
  const QByteArray data = (*file)->readAll();
  if ((*file)->error() != QFileDevice::NoError)
    return fail(FileError{FileErrorCode::ReadFailed, (*file)->errorString()});
  return Bytes(data.begin(), data.end());
}

Result<Done, FileError> writeFileSafely(const QString& path, std::span<const std::uint8_t> bytes,
                                        bool replace) {
  const QFileInfo target(path);
  if (target.exists() && !replace) return fail(FileError{FileErrorCode::AlreadyExists, {}});
#ifdef O_TMPFILE
  if (!replace) {
    if (auto written = writeUnnamedThenLink(path, bytes)) return *written;
  }
#endif
  if (!target.dir().exists()) return fail(FileError{FileErrorCode::FolderMissing, {}});

  QTemporaryFile temp(target.dir().filePath(partFileTemplate(target.fileName())));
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
    if (ec)
      return fail(FileError{FileErrorCode::RenameFailed, QString::fromStdString(ec.message())});
  } else if (!renameNoReplace(temp.fileName(), path)) {
    const FileError error =
        withErrno(errno == EEXIST ? FileErrorCode::AlreadyExists : FileErrorCode::RenameFailed);
    return fail(error);
  }
  temp.setAutoRemove(false);  // renamed away: nothing left to remove
  return Done{};
}

Result<Done, FileError> renameFolderNoReplace(const QString& from, const QString& to) {
#ifndef _WIN32
  const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
    return Done{};
  if (errno == EEXIST) return fail(FileError{FileErrorCode::AlreadyExists, {}});
  if (errno != EINVAL && errno != ENOSYS) return fail(withErrno(FileErrorCode::RenameFailed));
#endif
  // No RENAME_NOREPLACE on this file system: claim the name with mkdir, which
  // is atomic and refuses anything existing, then rename onto that empty
  // folder of our own, which rename may replace.
  if (::mkdir(dst.constData(), 0700) != 0) {
    if (errno == EEXIST) return fail(FileError{FileErrorCode::AlreadyExists, {}});
    return fail(withErrno(FileErrorCode::RenameFailed));
  }
  if (::rename(src.constData(), dst.constData()) == 0) return Done{};
  const FileError error = withErrno(FileErrorCode::RenameFailed);
  ::rmdir(dst.constData());
  return fail(error);
#else
  if (QDir().rename(from, to)) return Done{};  // refuses an existing target
  return fail(FileError{
      QFileInfo::exists(to) ? FileErrorCode::AlreadyExists : FileErrorCode::RenameFailed, {}});
#endif
}

namespace {

QString scratchBase() {
  const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QFileInfo info(runtimeFolder);
  return !runtimeFolder.isEmpty() && info.isDir() && info.isWritable() ? runtimeFolder
                                                                       : QDir::tempPath();
}

QString scratchPrefix(qint64 pid) {
  return QStringLiteral("kelvaro-%1-").arg(pid);
}

}  // namespace

QString privateScratchTemplate() {
  return QDir(scratchBase())
      .filePath(scratchPrefix(QCoreApplication::applicationPid()) + QStringLiteral("XXXXXX"));
}

void removeScratchFoldersOf(qint64 pid) {
  QDir base(scratchBase());
  // QTemporaryDir adds exactly six characters to the prefix.
  const QString pattern = scratchPrefix(pid) + QStringLiteral("??????");
  const QStringList leftovers =
      base.entryList({pattern}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QString& name : leftovers) QDir(base.filePath(name)).removeRecursively();
}

void removeUnfinishedWrites(const QString& path) {
  const QFileInfo target(path);
  // QTemporaryFile puts exactly six characters where the template has XXXXXX.
  const QString pattern = partFileTemplate(target.fileName());
  const QString head = pattern.section(QStringLiteral("XXXXXX"), 0, 0);
  const QString tail = pattern.section(QStringLiteral("XXXXXX"), 1);
  QDir dir = target.dir();
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name.size() == pattern.size() && name.startsWith(head) && name.endsWith(tail))
      dir.remove(name);
  }
}

}  // namespace kelvaro::runtime
