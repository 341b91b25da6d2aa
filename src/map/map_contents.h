// What a map holds, for reading: the files of an archive map or of a folder
// map, under the names the game uses ('\' between folders).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/archive.h"

namespace kelvaro::map {

enum class MapKind { Archive, Folder };

// The map's description, which every map has: a folder holding it is a folder map.
inline constexpr std::string_view kDescriptionName = "war3map.w3i";

// Rule: a file that starts with the map header is an archive map; a folder
// holding war3map.w3i (the map's description, which every map has) is a
// folder map; anything else is NotAMap, and nothing there NotFound.
Result<MapKind, MapError> mapKindAt(const std::filesystem::path& path);

// The map's name for a file of a folder map ('\' between folders), and the
// file under `folder` that a name inside the map means: each part matched
// whatever its case to what is there, the rest as written.
std::string nameInFolderMap(const std::filesystem::path& relative);
std::filesystem::path fileInFolderMap(const std::filesystem::path& folder, std::string_view name);

class MapContents {
 public:
  virtual ~MapContents() = default;
  virtual MapKind kind() const = 0;
  // The files with known names, internal files left out.
  virtual const std::vector<std::string>& names() const = 0;
  // Whether every file has a known name (an archive without a complete
  // listfile hides some).
  virtual bool allNamesKnown() const = 0;
  virtual Result<Bytes, MapError> read(std::string_view name) const = 0;
};

// Opens a map for reading. A folder map's symbolic links are not followed
// and its files are never read past kMaxFileBytes.
Result<std::unique_ptr<MapContents>, MapError> openMap(const std::filesystem::path& path);

}  // namespace kelvaro::map
