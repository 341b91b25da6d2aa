// war3map.imp, the editor's list of imported files: a 32-bit version (1), a
// 32-bit count, then per file a flag byte and a zero-terminated path. The
// editor drops imported files that this list does not name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "map/map_error.h"

namespace kelvaro::map {

inline constexpr std::string_view kImportListName = "war3map.imp";
// Where the editor puts an import that has no path of its own.
inline constexpr std::string_view kStandardImportFolder = "war3mapImported\\";

// Flags: 5 and 8 name a file under kStandardImportFolder by its bare name;
// 10 and 13 give the whole path. We write 13, as the current editor does.
inline constexpr std::uint8_t kCustomPathFlag = 13;

struct ImportEntry {
  std::uint8_t flag = kCustomPathFlag;
  std::string path;  // as stored: a bare name or a whole path, backslashes
};

struct ImportList {
  std::uint32_t version = 1;
  std::vector<ImportEntry> entries;
};

// Rule: version 1, a count no larger than the bytes could hold, every entry a
// known flag and a terminated path, nothing after the last entry.
Result<ImportList, MapError> parseImportList(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeImportList(const ImportList& list);

// The path inside the map that an entry names.
std::string archivePathOf(const ImportEntry& entry);
// Whether an entry names `path` (see samePath).
bool importListNames(const ImportList& list, std::string_view path);
// The list with `path` named once: an entry that already names it stays as it
// is, otherwise one with the custom-path flag is added at the end.
void addImport(ImportList& list, std::string_view path);

}  // namespace kelvaro::map
