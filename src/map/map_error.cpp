/*
 * Gives each MapErrorCode a short fixed English phrase for logs and test failures. The switch
 * names every enumerator and has no default branch. The final return is reached only by a value
 * that matches none of the listed codes. Each returned text is a string literal, valid for the
 * whole program and never to be freed.
 */
#include "map/map_error.h"

namespace kelvaro::map {

const char* toString(MapErrorCode code) {
  switch (code) {
    case MapErrorCode::NotFound:
      return "no such map";
    case MapErrorCode::NotAMap:
      return "not a map";
    case MapErrorCode::ArchiveDamaged:
      return "archive damaged";
    case MapErrorCode::FileDamaged:
      return "file in the map damaged";
    case MapErrorCode::FileTooLarge:
      return "file in the map too large";
    case MapErrorCode::CannotRewrite:
      return "archive cannot be rewritten safely";
    case MapErrorCode::ImportListDamaged:
      return "import list damaged";
    case MapErrorCode::NoArchiveSupport:
      return "no archive support in this build";
    case MapErrorCode::ReadOnly:
      return "map is read-only";
    case MapErrorCode::Locked:
      return "map is locked";
    case MapErrorCode::WriteFailed:
      return "write failed";
    case MapErrorCode::ReadBackFailed:
      return "new map did not read back";
    case MapErrorCode::UnsafeName:
      return "unsafe name";
    case MapErrorCode::AlreadyExists:
      return "file exists";
    case MapErrorCode::BadPath:
      return "path unusable in a map";
    case MapErrorCode::Stopped:
      return "stopped";
    case MapErrorCode::MapTooLarge:
      return "map too large";
  }
  return "unknown map error";
}

}  // namespace kelvaro::map
