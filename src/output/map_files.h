// What the archive and the folder sinks share about the user's files.
#pragma once

#include <QString>

#include "map/map_error.h"
#include "system/files.h"

namespace kelvaro::output {

// Rule: a file or folder without write permission for its owner is the
// user's "read-only", respected even by an administrator the system would
// let through.
bool isReadOnly(const QString& path);

// A failed file operation as a map error: the file and the system's reason.
map::MapError fileOperationError(map::MapErrorCode code, const QString& file,
                                 const runtime::FileError& error);

}  // namespace kelvaro::output
