/*
 * Reads and writes the import list byte by byte, and answers whether it already names a path.
 * parseImportList checks the whole layout and refuses any deviation with ImportListDamaged, naming
 * the reason. archivePathOf turns an entry of either flag kind into its path inside the map.
 * importListNames compares that path with samePath, and addImport uses it to avoid adding a second
 * entry.
 */
#include "map/import_list.h"

#include <algorithm>

#include "common/little_endian.h"
#include "map/game_paths.h"

namespace kelvaro::map {
namespace {

bool isStandardFlag(std::uint8_t flag) {
  return flag == 5 || flag == 8;
}
bool isCustomFlag(std::uint8_t flag) {
  return flag == 10 || flag == 13;
}

Failure<MapError> damaged(const char* why) {
  return fail(MapError{MapErrorCode::ImportListDamaged, why});
}

}  // namespace

Result<ImportList, MapError> parseImportList(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8) return damaged("shorter than its header");
  ImportList list;
  list.version = littleEndian32(bytes, 0);
  if (list.version != 1) return damaged("unknown version");
  const std::uint32_t count = littleEndian32(bytes, 4);
  // Each entry takes at least a flag and a terminator.
  if (count > (bytes.size() - 8) / 2) return damaged("more entries than bytes");
  // The count was bounded just above, so reserve never takes more than half the remaining bytes:
  // with 20 bytes in all, at most 6 entries.
  list.entries.reserve(count);
  std::size_t at = 8;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Checked before each flag, because the bound above assumes two bytes per entry, and a longer
    // path leaves less room for the entries after it.
    if (at >= bytes.size()) return damaged("entry cut short");
    const std::uint8_t flag = bytes[at++];
    if (!isStandardFlag(flag) && !isCustomFlag(flag)) return damaged("unknown entry flag");
    // The path runs to the next zero byte and may be empty; its bytes are kept as stored, with no
    // change of separator or case.
    const auto end = std::find(bytes.begin() + std::ptrdiff_t(at), bytes.end(), std::uint8_t{0});
    if (end == bytes.end()) return damaged("path without its terminator");
    std::string path(bytes.begin() + std::ptrdiff_t(at), end);
    at = std::size_t(end - bytes.begin()) + 1;
    list.entries.push_back({flag, std::move(path)});
  }
  if (at != bytes.size()) return damaged("bytes after the last entry");
  return list;
}

// Nothing is checked here: flags are written as given, and the count is the number of entries cut
// to 32 bits.
std::vector<std::uint8_t> encodeImportList(const ImportList& list) {
  std::vector<std::uint8_t> out;
  appendLittleEndian32(out, list.version);
  appendLittleEndian32(out, std::uint32_t(list.entries.size()));
  for (const ImportEntry& entry : list.entries) {
    out.push_back(entry.flag);
    out.insert(out.end(), entry.path.begin(), entry.path.end());
    out.push_back(0);
  }
  return out;
}

std::string archivePathOf(const ImportEntry& entry) {
  // Flags 5 and 8 store a bare name, so the standard folder is put in front: "a.blp" becomes
  // "war3mapImported\a.blp".
  if (isStandardFlag(entry.flag)) return std::string(kStandardImportFolder) + entry.path;
  return entry.path;
}

bool importListNames(const ImportList& list, std::string_view path) {
  return std::any_of(list.entries.begin(), list.entries.end(), [&](const ImportEntry& entry) {
    return samePath(archivePathOf(entry), path);
  });
}

// A path already named, in any case or with either separator, leaves the list unchanged; otherwise
// the stored path gets backslashes but keeps its case.
void addImport(ImportList& list, std::string_view path) {
  if (importListNames(list, path)) return;
  list.entries.push_back({kCustomPathFlag, toArchivePath(path)});
}

}  // namespace kelvaro::map
