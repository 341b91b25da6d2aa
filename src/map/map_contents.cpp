/*
 * Decides what kind of map a path is and opens it behind the MapContents interface. openMap calls
 * mapKindAt first, then wraps either an Archive, to which ArchiveContents forwards every call, or
 * a folder. FolderContents lists the folder once when it is built and reads files one by one on
 * request. nameInFolderMap and fileInFolderMap translate between file-system paths and the map's
 * backslash names; the second matches each part to an existing entry whatever its case.
 */
#include "map/map_contents.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "map/game_paths.h"

namespace kelvaro::map {
namespace {

namespace fs = std::filesystem;


// Names inside a map are UTF-8. A folder map's files are named as the file
// system names them: the same bytes on Linux, UTF-16 on Windows.
fs::path pathOfName(std::string_view name) {
#ifdef _WIN32
  // Through u8string the name's bytes are taken as UTF-8; a narrow std::string would be read in
  // the ANSI code page on Windows.
  return fs::path(std::u8string(name.begin(), name.end()));
#else
  return fs::path(std::string(name));
#endif
}

std::string nameOfPath(const fs::path& path) {
#ifdef _WIN32
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
#else
  return path.string();
#endif
}

// Only the entry's last component is compared, by samePath's case and separator rule.
bool sameName(const fs::path& entry, std::string_view name) {
  return samePath(nameOfPath(entry.filename()), name);
}

class ArchiveContents final : public MapContents {
 public:
  explicit ArchiveContents(Archive archive) : archive_(std::move(archive)) {}
  MapKind kind() const override { return MapKind::Archive; }
  const std::vector<std::string>& names() const override { return archive_.names(); }
  bool allNamesKnown() const override { return archive_.allNamesKnown(); }
  Result<Bytes, MapError> read(std::string_view name) const override { return archive_.read(name); }

 private:
  Archive archive_;
};

class FolderContents final : public MapContents {
 public:
  // The names are taken once, here; files added or removed later are not seen by names().
  explicit FolderContents(fs::path folder) : folder_(std::move(folder)) {
    std::error_code error;
    // An error from opening or advancing the walk ends it, keeping what was listed so far; a
    // folder that cannot be read gives no names.
    for (auto it = fs::recursive_directory_iterator(folder_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      // Symbolic links are neither listed nor descended into, so the walk stays inside the folder.
      if (it->is_symlink(error)) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file(error))
        names_.push_back(nameInFolderMap(it->path().lexically_relative(folder_)));
    }
    // In one order, whatever order the file system lists them in.
    std::sort(names_.begin(), names_.end());
  }
  MapKind kind() const override { return MapKind::Folder; }
  const std::vector<std::string>& names() const override { return names_; }
  bool allNamesKnown() const override { return true; }
  Result<Bytes, MapError> read(std::string_view name) const override;

 private:
  fs::path folder_;
  std::vector<std::string> names_;
};

// The name is resolved through fileInFolderMap, so its case and separators need not match the
// disk. Links, things that are not regular files, and sizes that cannot be read all give
// FileDamaged with the name. A file above kMaxFileBytes is refused before any byte is read.
Result<Bytes, MapError> FolderContents::read(std::string_view name) const {
  const fs::path file = fileInFolderMap(folder_, name);
  std::error_code error;
  if (fs::is_symlink(file, error) || !fs::is_regular_file(file, error))
    return fail(MapError{MapErrorCode::FileDamaged, std::string(name)});
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return fail(MapError{MapErrorCode::FileDamaged, std::string(name)});
  if (size > kMaxFileBytes) return fail(MapError{MapErrorCode::FileTooLarge, std::string(name)});
  std::ifstream stream(file, std::ios::binary);
  Bytes bytes(size);
  stream.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
  // A file that shrank after its size was taken yields fewer bytes and fails here, rather than
  // returning a zero-filled tail.
  if (!stream || stream.gcount() != std::streamsize(size))
    return fail(MapError{MapErrorCode::FileDamaged, std::string(name)});
  return bytes;
}

}  // namespace

Result<MapKind, MapError> mapKindAt(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A status that cannot be read leaves the type unknown, which exists() treats as absent, so it
  // is reported as NotFound.
  if (!fs::exists(status)) return fail(MapError{MapErrorCode::NotFound, {}});
  // A folder is a map only if war3map.w3i sits directly in it as a regular file, in any case; a
  // folder that cannot be listed is NotAMap.
  if (fs::is_directory(status)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
      if (sameName(entry.path(), kDescriptionName) && entry.is_regular_file(error))
        return MapKind::Folder;
    }
    return fail(MapError{MapErrorCode::NotAMap, {}});
  }
  // A file that cannot be opened or is shorter than four bytes fails the read and is NotAMap.
  std::ifstream stream(path, std::ios::binary);
  std::uint8_t first[4] = {};
  stream.read(reinterpret_cast<char*>(first), sizeof first);
  if (!stream || !hasMapHeader(first)) return fail(MapError{MapErrorCode::NotAMap, {}});
  return MapKind::Archive;
}

// Example: the relative path "Units/Icons/a.blp" gives "Units\Icons\a.blp". Each component goes
// through nameOfPath, so the name is UTF-8 on every platform.
std::string nameInFolderMap(const fs::path& relative) {
  std::string name;
  for (const fs::path& part : relative) {
    if (!name.empty()) name += '\\';
    name += nameOfPath(part);
  }
  return name;
}

// A part that exists as written is used as is. Otherwise the current folder is scanned for an
// entry matching it whatever its case, and if none matches, the part is kept as written, so the
// result may name a missing file. Empty parts from doubled or leading separators are skipped.
// Example: "Units\ICON.blp" under a folder holding units/icon.blp resolves to units/icon.blp.
fs::path fileInFolderMap(const fs::path& folder, std::string_view name) {
  fs::path at = folder;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    fs::path next = at / pathOfName(part);
    std::error_code error;
    if (!fs::exists(next, error) && fs::is_directory(at, error)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(at, error)) {
        if (sameName(entry.path(), part)) {
          next = entry.path();
          break;
        }
      }
    }
    at = std::move(next);
  }
  return at;
}

// Errors from mapKindAt and from Archive::open, such as NoArchiveSupport, are passed on unchanged.
Result<std::unique_ptr<MapContents>, MapError> openMap(const fs::path& path) {
  Result<MapKind, MapError> kind = mapKindAt(path);
  if (!kind) return fail(kind.error());
  if (*kind == MapKind::Folder) return std::unique_ptr<MapContents>(new FolderContents(path));
  Result<Archive, MapError> archive = Archive::open(path, Archive::Access::Read);
  if (!archive) return fail(archive.error());
  return std::unique_ptr<MapContents>(new ArchiveContents(std::move(*archive)));
}

}  // namespace kelvaro::map
