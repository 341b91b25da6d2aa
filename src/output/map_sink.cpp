#include "output/map_sink.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unordered_map>

#include "map/archive.h"
#include "map/game_paths.h"
#include "map/import_list.h"
#include "output/map_files.h"
#include "output/map_folder.h"
#include "output/map_lock.h"
#include "system/files.h"

namespace kelvaro::output {
namespace {

using map::MapError;
using map::MapErrorCode;
using runtime::FileError;
using runtime::FileErrorCode;

Failure<MapError> refuse(MapErrorCode code) {
  return fail(MapError{code, {}});
}

// The files the sink and the archive keep themselves: never written as given.
bool isKeptByTheSink(std::string_view path) {
  return map::samePath(path, map::kImportListName) || map::isArchivesOwnFile(path);
}

// Rule: every path is one the game can use, '\' between folders, and none
// of the files the sink keeps itself; a path given twice is written once,
// its last bytes kept.
Result<std::vector<MapFile>, MapError> checkedFiles(std::span<const MapFile> files) {
  std::vector<MapFile> checked;
  for (const MapFile& file : files) {
    const std::string path = map::toArchivePath(file.path);
    if (!map::isUsableArchivePath(path) || map::safeRelativeParts(path).unsafe ||
        isKeptByTheSink(path))
      return fail(MapError{MapErrorCode::BadPath, path});
    auto same = std::find_if(checked.begin(), checked.end(), [&](const MapFile& earlier) {
      return map::samePath(earlier.path, path);
    });
    if (same != checked.end()) checked.erase(same);
    checked.push_back({path, file.bytes});
  }
  return checked;
}

// Rule: FNV-1a over the bytes: enough to see that a file changed.
std::uint64_t digestOf(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

using Digests = std::unordered_map<std::string, std::uint64_t>;

bool isReplaced(std::string_view name, std::span<const MapFile> files) {
  return map::samePath(name, map::kImportListName) ||
         std::any_of(files.begin(), files.end(),
                     [&](const MapFile& file) { return map::samePath(file.path, name); });
}

// The files we do not write, as they read before: after the write each must
// read the same. A file the original itself cannot give is not ours to check.
Digests digestsOfOthers(const map::Archive& archive, std::span<const MapFile> files) {
  Digests digests;
  for (const std::string& name : archive.names()) {
    if (isReplaced(name, files)) continue;
    if (auto bytes = archive.read(name)) digests.emplace(name, digestOf(*bytes));
  }
  return digests;
}

Result<map::ImportList, MapError> importListOf(const map::Archive& archive) {
  if (!archive.has(map::kImportListName)) return map::ImportList{};
  auto bytes = archive.read(map::kImportListName);
  if (!bytes) return fail(MapError{MapErrorCode::ImportListDamaged, bytes.error().detail});
  return map::parseImportList(*bytes);
}

Result<Digests, MapError> putFiles(const QString& copy, std::span<const MapFile> files) {
  auto archive = map::Archive::open(runtime::toPath(copy), map::Archive::Access::Write);
  if (!archive) return fail(archive.error());
  Digests others = digestsOfOthers(*archive, files);
  auto list = importListOf(*archive);
  if (!list) return fail(list.error());
  for (const MapFile& file : files) {
    if (auto put = archive->put(file.path, file.bytes); !put) return fail(put.error());
    map::addImport(*list, file.path);
  }
  if (auto put = archive->put(map::kImportListName, map::encodeImportList(*list)); !put)
    return fail(put.error());
  if (auto closed = archive->close(); !closed) return fail(closed.error());
  return others;
}

Failure<MapError> readBackFailed(std::string_view what) {
  return fail(MapError{MapErrorCode::ReadBackFailed, std::string(what)});
}

QByteArray headerOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(qint64{map::kMapHeaderSize});
}

// The copy as the game and the editor will read it: it opens, its import
// list names every new file, the new files read back as given, the others
// as they were, and the header before the archive is the map's own.
Result<runtime::Done, MapError> readBack(const QString& copy, const QString& original,
                                         std::span<const MapFile> files, const Digests& others) {
  auto archive = map::Archive::open(runtime::toPath(copy), map::Archive::Access::Read);
  if (!archive) return readBackFailed(map::toString(archive.error().code));
  auto list = importListOf(*archive);
  if (!list) return readBackFailed(map::kImportListName);
  for (const MapFile& file : files) {
    auto bytes = archive->read(file.path);
    if (!bytes || *bytes != file.bytes || !map::importListNames(*list, file.path))
      return readBackFailed(file.path);
  }
  for (const auto& [name, digest] : others) {
    auto bytes = archive->read(name);
    if (!bytes || digestOf(*bytes) != digest) return readBackFailed(name);
  }
  if (headerOf(copy) != headerOf(original)) return readBackFailed("header");
  return runtime::Done{};
}

bool asked(const MapStopCheck& stopRequested) {
  return stopRequested && stopRequested();
}

Result<MapWrite, MapError> writeIntoArchive(const QString& mapPath, std::span<const MapFile> files,
                                            const MapStopCheck& stopRequested) {
  if (!map::archivesSupported()) return refuse(MapErrorCode::NoArchiveSupport);
  if (isReadOnly(mapPath) || isReadOnly(QFileInfo(mapPath).absolutePath()))
    return refuse(MapErrorCode::ReadOnly);
  auto lock = MapLock::take(mapPath);
  if (!lock) return fail(lock.error());
  // Holding the lock, no other run of ours is writing: what lies beside the
  // map under our temporary names was left by a run that was killed.
  runtime::removeUnfinishedWrites(mapPath);
  auto copy = runtime::copyToPartFileBeside(mapPath);
  if (!copy) return fail(fileOperationError(MapErrorCode::WriteFailed, mapPath, copy.error()));
  auto outcome = [&]() -> Result<MapWrite, MapError> {
    if (asked(stopRequested)) return refuse(MapErrorCode::Stopped);
    auto others = putFiles(*copy, files);
    if (!others) return fail(others.error());
    if (asked(stopRequested)) return refuse(MapErrorCode::Stopped);
    if (auto checked = readBack(*copy, mapPath, files, *others); !checked)
      return fail(checked.error());
    if (asked(stopRequested)) return refuse(MapErrorCode::Stopped);
    QFile::setPermissions(*copy, QFile::permissions(mapPath));
    if (!lock->stillGuards(mapPath)) return refuse(MapErrorCode::Locked);
    lock->yieldForReplace();
    if (auto replaced = runtime::replaceWithPartFile(*copy, mapPath); !replaced)
      return fail(fileOperationError(MapErrorCode::WriteFailed, mapPath, replaced.error()));
    MapWrite write{map::MapKind::Archive, {}};
    for (const MapFile& file : files) write.written.push_back(file.path);
    return write;
  }();
  if (!outcome) QFile::remove(*copy);
  return outcome;
}

}  // namespace

Result<MapWrite, MapError> writeIntoMap(const QString& mapPath, std::span<const MapFile> files,
                                        const MapStopCheck& stopRequested) {
  auto checked = checkedFiles(files);
  if (!checked) return fail(checked.error());
  auto kind = map::mapKindAt(runtime::toPath(mapPath));
  if (!kind) return fail(kind.error());
  // A link to the map stays a link: the map it leads to is the one replaced.
  const QString target = QFileInfo(mapPath).canonicalFilePath();
  if (*kind == map::MapKind::Folder) return writeIntoFolderMap(target, *checked, stopRequested);
  return writeIntoArchive(target, *checked, stopRequested);
}

}  // namespace kelvaro::output
