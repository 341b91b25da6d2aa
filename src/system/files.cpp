#include "system/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvaro::runtime {

std::filesystem::path toPath(const QString& path) {
#ifdef _WIN32
  return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
  const QByteArray bytes = bytesOfName(path);
  return std::filesystem::path(
      std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
#endif
}

namespace {

// The temporary name writeFileSafely gives a file on its way into place.
QString partFileTemplate(const QString& fileName) {
  return QStringLiteral(".%1.XXXXXX.part").arg(fileName);
}

// Opens a new file (never an existing one) under a temporary name beside
// `target`, as a plain QFile: Windows moves no file QTemporaryFile still
// holds open. Six characters where the template has XXXXXX, as
// QTemporaryFile puts them: removeUnfinishedWrites knows the names by that.
Result<Done, FileError> openNewPartFile(const QFileInfo& target, QFile& temp) {
  for (int attempt = 0;; ++attempt) {
    QString unique;
    for (int i = 0; i < 6; ++i)
      unique += QLatin1Char(
          "0123456789abcdefghijklmnopqrstuvwxyz"[QRandomGenerator::global()->bounded(36)]);
    temp.setFileName(target.dir().filePath(
        partFileTemplate(target.fileName()).replace(QStringLiteral("XXXXXX"), unique)));
    if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return Done{};
    if (attempt == 100 || !temp.exists())
      return fail(FileError{FileErrorCode::WriteFailed, temp.errorString()});
  }
}

// Rule: the file's bytes reach the disk before it is renamed into place, so
// that a crash of the machine cannot leave a renamed but empty file.
bool flushToDisk(QFile& file) {
  if (!file.flush()) return false;
#ifdef _WIN32
  return ::FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
  return ::fsync(file.handle()) == 0;
#endif
}

#ifdef _WIN32
// The system's words for the last failed call, with the code our words
// need: Windows says "exists" in two ways, for files and for folders.
FileError lastWindowsError(FileErrorCode code) {
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
    return FileError{FileErrorCode::AlreadyExists, {}};
  wchar_t* words = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  QString reason = length > 0 ? QString::fromWCharArray(words, length).trimmed()
                              : QStringLiteral("error %1").arg(error);
  ::LocalFree(words);
  return FileError{code, reason};
}

// Paths as the wide-character calls take them: Unicode names pass
// untouched, which the local 8-bit code page would not do.
std::wstring widePath(const QString& path) {
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when anything, file or
// folder, is at `to`; both sides are in one folder, so it is a rename.
Result<Done, FileError> moveOnWindows(const QString& from, const QString& to, bool replace) {
  const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  if (::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), flags)) return Done{};
  return fail(lastWindowsError(FileErrorCode::RenameFailed));
}

// QTemporaryFile keeps its handle open until it is destroyed, and Windows
// moves no open file: the temporary file here is a plain one, created new
// (never an existing file), closed, then moved; removed when that fails.
Result<Done, FileError> writeThenMove(const QString& path, std::span<const std::uint8_t> bytes,
                                      bool replace) {
  const QFileInfo target(path);
  if (!target.dir().exists()) return fail(FileError{FileErrorCode::FolderMissing, {}});
  QFile temp;
  if (auto opened = openNewPartFile(target, temp); !opened) return fail(opened.error());
  const auto size = static_cast<qint64>(bytes.size());
  const bool written =
      temp.write(reinterpret_cast<const char*>(bytes.data()), size) == size && temp.flush();
  const QString reason = temp.errorString();
  temp.close();
  if (!written) {
    temp.remove();
    return fail(FileError{FileErrorCode::WriteFailed, reason});
  }
  auto moved = moveOnWindows(temp.fileName(), path, replace);
  if (!moved) temp.remove();
  return moved;
}
#else
FileError withErrno(FileErrorCode code) {
  return FileError{code, QString::fromLocal8Bit(std::strerror(errno))};
}

// Moves the finished temporary file to `path` without ever replacing a file
// that appeared there meanwhile (link fails when the target exists).
bool renameNoReplace(const QString& from, const QString& to) {
  const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
  if (::link(src.constData(), dst.constData()) != 0) return false;
  ::unlink(src.constData());
  return true;
}

// Temporary files are private (0600); a finished output gets the permissions
// a plainly created file would have (0666 less the umask).
void giveUsualPermissions(QTemporaryFile& file) {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  ::fchmod(file.handle(), 0666 & ~mask);
}
#endif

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

// Rule: a well-formed UTF-8 sequence has the length its first byte says,
// continuation bytes only, and no overlong form, surrogate or code point
// past U+10FFFF. Its length, or 0 when `bytes` does not start with one.
qsizetype utf8SequenceLength(QByteArrayView bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (qsizetype i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0u) != 0x80u) return 0;
    code = code << 6 | (next & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < lowest || surrogate || code > 0x10FFFF ? 0 : length;
}

constexpr char16_t kForeignByteBase = 0xDC00;

bool isForeignByte(char16_t unit) {
  return unit >= kForeignByteBase + 0x80 && unit <= kForeignByteBase + 0xFF;
}

// A character that would break or hide the line it is printed on.
bool needsEscape(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

QString hexDigits(char32_t value, int width) {
  return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

QString escaped(char32_t code) {
  switch (code) {
    case U'\n':
      return QStringLiteral("\\n");
    case U'\r':
      return QStringLiteral("\\r");
    case U'\t':
      return QStringLiteral("\\t");
    default:
      break;
  }
  // \xNN is kept for bytes: a C1 control is a character, two bytes in UTF-8.
  return code < 0x80 ? QStringLiteral("\\x") + hexDigits(code, 2)
                     : QStringLiteral("\\u") + hexDigits(code, 4);
}

}  // namespace

bool isLinkLoop(const QString& path) {
#ifdef _WIN32
  Q_UNUSED(path);
  return false;
#else
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) != 0 && errno == ELOOP;
#endif
}

QString nameFromBytes(QByteArrayView bytes) {
  QString name;
  name.reserve(bytes.size());
  while (!bytes.isEmpty()) {
    const qsizetype length = utf8SequenceLength(bytes);
    if (length == 0) {
      name += QChar(char16_t(kForeignByteBase + static_cast<unsigned char>(bytes[0])));
      bytes = bytes.sliced(1);
      continue;
    }
    name += QString::fromUtf8(bytes.first(length));
    bytes = bytes.sliced(length);
  }
  return name;
}

QByteArray bytesOfName(const QString& name) {
  QByteArray bytes;
  qsizetype from = 0;  // the start of the run of characters not yet written
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      ++i;
    } else if (isForeignByte(name[i].unicode())) {
      bytes += QStringView(name).sliced(from, i - from).toUtf8();
      bytes += static_cast<char>(name[i].unicode() - kForeignByteBase);
      from = i + 1;
    }
  }
  return bytes + QStringView(name).sliced(from).toUtf8();
}

bool hasForeignBytes(const QString& name) {
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      ++i;
    } else if (isForeignByte(name[i].unicode())) {
      return true;
    }
  }
  return false;
}

QString shownName(const QString& name) {
  const QString native = QDir::toNativeSeparators(name);
  QString shown;
  shown.reserve(native.size());
  for (qsizetype i = 0; i < native.size(); ++i) {
    const QChar unit = native[i];
    if (unit.isHighSurrogate() && i + 1 < native.size() && native[i + 1].isLowSurrogate()) {
      shown += unit;
      shown += native[++i];
    } else if (isForeignByte(unit.unicode())) {
      shown += QStringLiteral("\\x") + hexDigits(unit.unicode() - kForeignByteBase, 2);
    } else if (unit.isSurrogate() || needsEscape(unit.unicode())) {
      shown += escaped(unit.unicode());
    } else {
      shown += unit;
    }
  }
  return shown;
}

Result<std::unique_ptr<QFile>, FileError> openForReading(const QString& path) {
  if (hasForeignBytes(path)) return fail(FileError{FileErrorCode::NameNotUtf8, {}});
  const QFileInfo info(path);
  if (!info.exists() && isLinkLoop(path)) return fail(FileError{FileErrorCode::LinkLoop, {}});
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
  if (hasForeignBytes(path)) return fail(FileError{FileErrorCode::NameNotUtf8, {}});
  const QFileInfo target(path);
  if (target.isDir()) return fail(FileError{FileErrorCode::IsAFolder, {}});
  if (target.exists() && !replace) return fail(FileError{FileErrorCode::AlreadyExists, {}});
#ifdef _WIN32
  return writeThenMove(path, bytes, replace);
#else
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
#endif
}

Result<QString, FileError> makeFolders(const QString& folder) {
  if (hasForeignBytes(folder)) return fail(FileError{FileErrorCode::NameNotUtf8, {}});
  QString outermost;
  for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(at);
       at = QFileInfo(at).path()) {
    if (at == QFileInfo(at).path()) break;  // the root
    outermost = at;
  }
  if (outermost.isEmpty()) {
    if (QFileInfo(folder).isDir()) return QString();
    return fail(FileError{FileErrorCode::NotAFile, {}});
  }
  if (!QDir().mkpath(folder)) return fail(FileError{FileErrorCode::WriteFailed, {}});
  return outermost;
}

void removeEmptyFolders(const QString& folder, const QString& outermost) {
  if (outermost.isEmpty()) return;
  const QString last = QDir::cleanPath(QFileInfo(outermost).absoluteFilePath());
  QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // Only folders at or below `outermost`, and each only while it is empty.
  if (at != last && !at.startsWith(last + QLatin1Char('/'))) return;
  while (QDir().rmdir(at) && at != last) at = QFileInfo(at).path();
}

Result<Done, FileError> writeNewFile(const QString& path, std::span<const std::uint8_t> bytes) {
  QFile file(path);
  // Unbuffered: a full disk fails the write itself, with the system's words.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
    const FileErrorCode code =
        QFileInfo::exists(path) ? FileErrorCode::AlreadyExists : FileErrorCode::WriteFailed;
    return fail(FileError{code, file.errorString()});
  }
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) {
    const FileError error{FileErrorCode::WriteFailed, file.errorString()};
    file.close();
    file.remove();
    return fail(error);
  }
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
  return moveOnWindows(from, to, false);
#endif
}

namespace {

QString scratchBase() {
#ifdef _WIN32
  return QDir::tempPath();  // the user's own (%TEMP%)
#else
  const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QFileInfo info(runtimeFolder);
  return !runtimeFolder.isEmpty() && info.isDir() && info.isWritable() ? runtimeFolder
                                                                       : QDir::tempPath();
#endif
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

QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return QDir::fromNativeSeparators(QString::fromStdWString(path.wstring()));
#else
  return nameFromBytes(QByteArrayView(path.native().data(), qsizetype(path.native().size())));
#endif
}

Result<QString, FileError> copyToPartFileBeside(const QString& path) {
  auto source = openForReading(path);
  if (!source) return fail(source.error());
  QFile temp;
  if (auto opened = openNewPartFile(QFileInfo(path), temp); !opened) return fail(opened.error());
  QByteArray chunk;
  bool copied = true;
  while (copied && !(chunk = (*source)->read(qint64{1} << 20)).isEmpty())
    copied = temp.write(chunk) == chunk.size();
  // Not forced to disk: the caller changes the copy, and replaceWithPartFile
  // forces it before the rename; a copy a crash cuts short is never renamed.
  copied = copied && (*source)->error() == QFileDevice::NoError && temp.flush();
  const QString reason = copied ? QString() : temp.errorString();
  temp.close();
  if (!copied) {
    temp.remove();
    return fail(FileError{FileErrorCode::WriteFailed, reason});
  }
  return temp.fileName();
}

Result<Done, FileError> replaceWithPartFile(const QString& partFile, const QString& path) {
  {
    QFile finished(partFile);
    if (!finished.open(QIODevice::ReadWrite) || !flushToDisk(finished))
      return fail(FileError{FileErrorCode::WriteFailed, finished.errorString()});
  }
#ifdef _WIN32
  return moveOnWindows(partFile, path, true);
#else
  std::error_code ec;
  std::filesystem::rename(toPath(partFile), toPath(path), ec);
  if (ec) return fail(FileError{FileErrorCode::RenameFailed, QString::fromStdString(ec.message())});
  // The rename itself reaches the disk with the folder's entry.
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  if (const int fd = ::open(folder.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return Done{};
#endif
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
