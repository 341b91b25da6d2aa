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
  RenameFailed
};

// The code's words are in runtime/error_texts.h.
struct FileError {
  FileErrorCode code;
  QString systemReason;  // the operating system's words, when it gave any
};

using Done = std::monostate;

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

// Removes the temporary files an unfinished writeFileSafely(path, ...) left
// beside `path`: a worker that died while writing leaves its own.
void removeUnfinishedWrites(const QString& path);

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
