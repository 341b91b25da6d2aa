// Why a map could not be read or written. One enum for the map library; the
// words for the user are in system/error_texts.
#pragma once

#include <string>

namespace kelvaro::map {

enum class MapErrorCode {
  NotFound,           // nothing at the map's path
  NotAMap,            // neither an archive behind the map header nor a map folder
  ArchiveDamaged,     // the archive's header or tables cannot be read
  FileDamaged,        // a file inside the map cannot be read back (detail: its name)
  FileTooLarge,       // a file inside is larger than we read (detail: its name)
  CannotRewrite,      // a protected archive that cannot be rewritten safely
  ImportListDamaged,  // war3map.imp is not an import list we can read
  NoArchiveSupport,   // this build reads and writes folder maps only
  ReadOnly,           // the map or its folder cannot be written
  Locked,             // another program holds the map
  WriteFailed,        // writing the new map failed (a full disk, say)
  ReadBackFailed,     // the new map did not read back as written: the old one was kept
  UnsafeName,         // a name inside would land outside the target (detail: the name)
  AlreadyExists,      // an extracted file is there already (detail: its path)
  BadPath,            // a path to put into the map that the game cannot use (detail: it)
  Stopped,            // the user stopped the write before the map was replaced
  MapTooLarge,        // a map file larger than kMaxMapBytes
};

struct MapError {
  MapErrorCode code;
  // A name inside the map, a file, or the system's reason; never the map
  // itself, which the caller names.
  std::string detail;
};

// The developers' words for a code, for logs and test failures.
const char* toString(MapErrorCode code);

}  // namespace kelvaro::map
