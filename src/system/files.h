// Whole-file reads and writes that never lose a user's file: outputs go to a
// unique temporary name in the target folder and are renamed into place, and
// an existing file is replaced only when the caller says so.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "common/result.h"

namespace kelvaro::runtime {

using Bytes = std::vector<std::uint8_t>;

// A path as the libraries below Qt give it back, as toPath's inverse.
QString fromPath(const std::filesystem::path& path);
// A path as the libraries below Qt take it: the file system's own bytes on
// Linux (so a name that is not UTF-8 still opens), wide characters on Windows.
std::filesystem::path toPath(const QString& path);

enum class FileErrorCode {
  NotFound,
  NotAFile,
  ReadFailed,
  TooLarge,
  AlreadyExists,
  FolderMissing,
  WriteFailed,
  RenameFailed,
  NameNotUtf8,  // a name with bytes that are not UTF-8 (see nameFromBytes)
  LinkLoop,     // symbolic links that lead back to themselves
  IsAFolder,    // a file was to be written where a folder is
};

// The code's words are in system/error_texts.h.
struct FileError {
  FileErrorCode code;
  QString systemReason;  // the operating system's words, when it gave any
};

using Done = std::monostate;

// Names as the system gives them are bytes. Rule: each well-formed UTF-8
// sequence becomes its character; each other byte b becomes the lone
// surrogate U+DC00 + b, so that no byte is lost or confused with a
// character, and the name can be shown as it is.
QString nameFromBytes(QByteArrayView bytes);
// Whether `name` holds such a byte: Qt's file calls cannot reach that file.
bool hasForeignBytes(const QString& name);
// A name as printed for the user: native separators; control characters,
// line separators and foreign bytes escaped (\n, \x1B, \u2028, \xE9), so
// that one name stays on one line and says which bytes it holds.
QString shownName(const QString& name);
// The bytes of a name nameFromBytes made: its foreign bytes as they were,
// the rest as UTF-8.
QByteArray bytesOfName(const QString& name);
// Whether `path` is a symbolic link whose links lead back round to
// themselves (never on Windows, which reports no such thing).
bool isLinkLoop(const QString& path);

// Refuses files above this size before reading: no picture we accept is larger.
inline constexpr qint64 kMaxReadBytes = qint64{1} << 31;

// Opens an existing regular file of at most kMaxReadBytes for reading, for a
// caller that reads it piece by piece.
Result<std::unique_ptr<QFile>, FileError> openForReading(const QString& path);
Result<Bytes, FileError> readWholeFile(const QString& path);
// Writes `bytes` as the whole content of `path`. With replace false, an
// existing file at `path` is left untouched and the call fails.
Result<Done, FileError> writeFileSafely(const QString& path, std::span<const std::uint8_t> bytes,
                                        bool replace);

// Writes `bytes` as a new file at `path`, straight under its name: for a
// folder of the program's own that nobody else writes into (an export's
// staging folder), where the temporary-name dance would only cost time. An
// existing file is never touched; a failed write removes what it began.
Result<Done, FileError> writeNewFile(const QString& path, std::span<const std::uint8_t> bytes);

// Copies the file at `path` to a new file beside it, under the temporary
// name writeFileSafely gives its files on their way into place (so that
// removeUnfinishedWrites finds it), and returns that name. For changing a
// copy of a file rather than the file; the copy reaches the disk when
// replaceWithPartFile puts it in place.
Result<QString, FileError> copyToPartFileBeside(const QString& path);
// Puts that temporary file, changed and complete, in the place of `path` in
// one rename, after its bytes have reached the disk.
Result<Done, FileError> replaceWithPartFile(const QString& partFile, const QString& path);

// Removes the temporary files an unfinished writeFileSafely(path, ...) left
// beside `path`: a worker that died while writing leaves its own.
void removeUnfinishedWrites(const QString& path);

// Makes `folder` with the parents it lacks. Returns the outermost folder it
// made: empty when `folder` was there already.
Result<QString, FileError> makeFolders(const QString& folder);
// Rule: removes `folder`, then each parent up to `outermost` (included),
// while each is empty; stops at the first that is not. So the folders a run
// made for files that never came go again, and nothing else does.
void removeEmptyFolders(const QString& folder, const QString& outermost);

// Renames the folder `from` to `to` beside it. Fails with AlreadyExists when
// anything is at `to`: an existing folder is never replaced, not even an
// empty one, which a plain rename would.
Result<Done, FileError> renameFolderNoReplace(const QString& from, const QString& to);

// Template for a private scratch folder (QTemporaryDir) of this process,
// kelvaro-<pid>-XXXXXX: in the user's runtime folder when the session has one
// (a memory file system on desktop Linux, private to the user), else in the
// system's temporary folder.
QString privateScratchTemplate();
// Removes the scratch folders of a process that ended without removing them
// itself (a worker that crashed), found by its pid.
void removeScratchFoldersOf(qint64 pid);

}  // namespace kelvaro::runtime
