/*
 * Writes encoded files into a map stored as a folder. Each file goes to its place in the folder
 * and its path is added to the folder's import list; then the list is rewritten, and every file is
 * read back and compared. Before each write, replaceFile records the old bytes, or that the file
 * was new along with the folders made for it. On any failure, writeIntoFolderMap hands that record
 * to putBack, which restores the entries newest first. A stop request is checked before each file.
 */
#include "output/map_folder.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "map/game_paths.h"
#include "map/import_list.h"
#include "output/map_files.h"
#include "system/files.h"

namespace kelvaro::output {
namespace {

using map::MapError;
using map::MapErrorCode;

// What a file was before we wrote it, to put it back.
struct Replaced {
  QString file;
  std::optional<runtime::Bytes> before;  // none: the file is new
  QString outermostMade;                 // the folders made for it
};

QString fileFor(const QString& folder, std::string_view name) {
  return runtime::fromPath(map::fileInFolderMap(runtime::toPath(folder), name));
}

MapError writeFailed(const QString& file, const runtime::FileError& error) {
  // Access is judged from the file when it exists, and otherwise from its folder, so a missing
  // file in a read-only folder is reported as ReadOnly.
  const bool denied = QFileInfo::exists(file)
                          ? !QFileInfo(file).isWritable()
                          : !QFileInfo(QFileInfo(file).absolutePath()).isWritable();
  return fileOperationError(denied ? MapErrorCode::ReadOnly : MapErrorCode::WriteFailed, file,
                            error);
}

void putBack(const std::vector<Replaced>& replaced) {
  // Reverse order restores the import list, written last, first. It also means a path written
  // twice ends with the contents it had before the first write.
  for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
    if (it->before) {
      runtime::writeFileSafely(it->file, *it->before, true);
    } else {
      QFile::remove(it->file);
      if (!it->outermostMade.isEmpty())
        runtime::removeEmptyFolders(QFileInfo(it->file).absolutePath(), it->outermostMade);
    }
  }
}

// Writes one file in place of what is there, noting what it replaced.
Result<runtime::Done, MapError> replaceFile(const QString& file,
                                            std::span<const std::uint8_t> bytes,
                                            std::vector<Replaced>& replaced) {
  Replaced entry{file, std::nullopt, {}};
  // Reading the old bytes before writing is what lets putBack restore them; a file that cannot be
  // read is not written at all.
  if (QFileInfo::exists(file)) {
    auto before = runtime::readWholeFile(file);
    if (!before) return fail(writeFailed(file, before.error()));
    entry.before = std::move(*before);
  } else {
    auto made = runtime::makeFolders(QFileInfo(file).absolutePath());
    if (!made) return fail(writeFailed(file, made.error()));
    entry.outermostMade = *made;
  }
  auto written = runtime::writeFileSafely(file, bytes, true);
  // The failed file is not pushed onto replaced, so putBack leaves it alone; only the folders made
  // for it are removed here.
  if (!written) {
    if (!entry.outermostMade.isEmpty())
      runtime::removeEmptyFolders(QFileInfo(file).absolutePath(), entry.outermostMade);
    return fail(writeFailed(file, written.error()));
  }
  replaced.push_back(std::move(entry));
  return runtime::Done{};
}

Result<map::ImportList, MapError> importListIn(const QString& folder) {
  const QString file = fileFor(folder, map::kImportListName);
  // A folder without an import list starts from an empty one, which writeAll then writes as a new
  // file.
  if (!QFileInfo::exists(file)) return map::ImportList{};
  auto bytes = runtime::readWholeFile(file);
  if (!bytes)
    return fail(MapError{MapErrorCode::ImportListDamaged, runtime::shownName(file).toStdString()});
  return map::parseImportList(*bytes);
}

bool readsBack(const QString& file, std::span<const std::uint8_t> bytes) {
  auto read = runtime::readWholeFile(file);
  return read && std::equal(read->begin(), read->end(), bytes.begin(), bytes.end());
}

Result<MapWrite, MapError> writeAll(const QString& folder, std::span<const MapFile> files,
                                    map::ImportList list, std::vector<Replaced>& replaced,
                                    const MapStopCheck& stopRequested) {
  MapWrite write{map::MapKind::Folder, {}};
  for (const MapFile& file : files) {
    if (stopRequested && stopRequested()) return fail(MapError{MapErrorCode::Stopped, {}});
    const QString target = fileFor(folder, file.path);
    if (auto done = replaceFile(target, file.bytes, replaced); !done) return fail(done.error());
    map::addImport(list, file.path);
    write.written.push_back(file.path);
  }
  const std::vector<std::uint8_t> listBytes = map::encodeImportList(list);
  const QString listFile = fileFor(folder, map::kImportListName);
  // The list also goes through replaceFile, so a failure after this point restores the old list or
  // removes the new one.
  if (auto done = replaceFile(listFile, listBytes, replaced); !done) return fail(done.error());
  for (const MapFile& file : files) {
    // Files are read back only after all the writes, so a failure here still puts back every file,
    // the list included.
    if (!readsBack(fileFor(folder, file.path), file.bytes))
      return fail(MapError{MapErrorCode::ReadBackFailed, file.path});
  }
  if (!readsBack(listFile, listBytes))
    return fail(MapError{MapErrorCode::ReadBackFailed, std::string(map::kImportListName)});
  return write;
}

}  // namespace

Result<MapWrite, MapError> writeIntoFolderMap(const QString& folder, std::span<const MapFile> files,
                                              const MapStopCheck& stopRequested) {
  // Checked on the folder itself, before anything is read or written.
  if (isReadOnly(folder)) return fail(MapError{MapErrorCode::ReadOnly, {}});
  auto list = importListIn(folder);
  if (!list) return fail(list.error());
  std::vector<Replaced> replaced;
  auto write = writeAll(folder, files, std::move(*list), replaced, stopRequested);
  if (!write) putBack(replaced);
  return write;
}

}  // namespace kelvaro::output
