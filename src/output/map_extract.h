// Files out of a map into a folder, each at its path inside the map (its
// folders made below the target folder). The window's "Extract from map"
// and `kelvaro-cli extract` call it.
//
// What it promises: the names inside a map are outside input, so each is
// checked (map::safeRelativeParts) before anything is written, and a name
// that would land outside the target folder, or name a device, is refused
// and never written; an existing file is replaced only when asked; the map
// is only read.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "map/map_error.h"
#include "system/files.h"

namespace kelvaro::output {

// Why one file of the map was not extracted: refused (UnsafeName,
// AlreadyExists), unreadable in the map, or not written (the system's error).
using ExtractError = std::variant<map::MapError, runtime::FileError>;

struct ExtractFailure {
  std::string name;  // as the map names it
  ExtractError error;
};

struct ExtractReport {
  std::optional<map::MapError> mapError;          // the map could not be opened: nothing was done
  std::optional<runtime::FileError> folderError;  // the target folder could not be made
  bool stopped = false;          // stopped between files: the rest were not extracted
  std::vector<QString> written;  // the files written, '/' between folders
  std::vector<ExtractFailure> failures;
  std::vector<std::string> unmatched;  // patterns that matched no file of the map
  bool allNamesKnown = true;           // false: the map holds files whose names are unknown

  bool failed() const {
    return mapError.has_value() || folderError.has_value() || stopped || !failures.empty() ||
           !unmatched.empty();
  }
};

struct ExtractSettings {
  std::vector<std::string> patterns;    // map::matchesPattern; none: every named file
  bool replace = false;                 // replace files already in the target folder
  std::function<bool()> stopRequested;  // asked between files; empty: never stops
};

// Rule: every named file of the map that matches a pattern goes to
// `folder`/<its parts>, in the map's order; `folder` is made when missing
// (and removed again when nothing came into it).
ExtractReport extractFromMap(const QString& mapPath, const QString& folder,
                             const ExtractSettings& settings);

}  // namespace kelvaro::output
