// Files into a folder map (the newer editor's maps): each file written beside
// its place and renamed over it, war3map.imp last, so the editor lists a
// file only once it is whole; on a failure, what was replaced is put back.
#pragma once

#include <QString>
#include <span>

#include "output/map_sink.h"

namespace kelvaro::output {

// `files` are checked already: usable paths, '\' between folders, each once.
// A stop asked for before a file puts back what the earlier ones replaced.
Result<MapWrite, map::MapError> writeIntoFolderMap(const QString& folder,
                                                   std::span<const MapFile> files,
                                                   const MapStopCheck& stopRequested);

}  // namespace kelvaro::output
