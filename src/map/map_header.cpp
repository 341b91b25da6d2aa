/*
 * Holds two checks used by the archive code: whether a file begins with the four map-header bytes,
 * and whether a name is one of the archive's own bookkeeping files.
 */
#include "map/archive.h"
#include "map/game_paths.h"

namespace kelvaro::map {

bool hasMapHeader(std::span<const std::uint8_t> firstBytes) {
  return firstBytes.size() >= 4 && firstBytes[0] == 'H' && firstBytes[1] == 'M' &&
         firstBytes[2] == '3' && firstBytes[3] == 'W';
}

bool isArchivesOwnFile(std::string_view name) {
  return samePath(name, kListfileName) || samePath(name, kAttributesName) ||
         samePath(name, kSignatureName);
}

}  // namespace kelvaro::map
