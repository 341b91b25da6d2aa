// Files into a map, archive or folder, as the editor's import manager would
// put them: each at its path inside the map and named in war3map.imp.
//
// What it promises: the user's map is never changed in place. An archive map
// is changed on a copy beside it, the copy read back (it opens, its import
// list names every new file, every new file reads back identical, every
// other file and the 512-byte header are as they were), then renamed over
// the map in one step: a failure or a kill at any moment leaves the old map
// or the new one, whole, and a failure leaves no temporary file. A folder
// map gets each file by the same write-then-rename, war3map.imp last, and a
// failure puts back what it had replaced.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "map/map_contents.h"
#include "map/map_error.h"

namespace kelvaro::output {

struct MapFile {
  std::string path;  // inside the map: '\' or '/' between folders
  std::vector<std::uint8_t> bytes;
};

struct MapWrite {
  map::MapKind kind = map::MapKind::Archive;
  std::vector<std::string> written;  // the paths inside the map, '\' between folders
};

// Writes `files` into the map at `mapPath`, replacing files of the same
// paths and listing each once in the import list. Refuses, changing
// nothing: NotFound, NotAMap, ArchiveDamaged, CannotRewrite (a protected
// archive), ImportListDamaged, ReadOnly (the map or its folder is
// read-only), Locked (another program holds the map), BadPath.
// `stopRequested` is asked between the steps, the last time just before the
// new map takes the old one's place: true there ends the write with Stopped,
// the map as it was.
using MapStopCheck = std::function<bool()>;
Result<MapWrite, map::MapError> writeIntoMap(const QString& mapPath, std::span<const MapFile> files,
                                             const MapStopCheck& stopRequested = {});

}  // namespace kelvaro::output
