// The archive through StormLib. StormLib keeps its error in a thread-local
// "last error" as Windows does; each failure here is turned into a MapError
// at once, with StormLib's code in the detail.
#include "map/archive.h"

#include <StormLib.h>

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "map/archive_check.h"
#include "map/game_paths.h"

namespace kelvaro::map {
namespace {

Failure<MapError> failed(MapErrorCode code, std::string_view what) {
  return fail(MapError{
      code, std::string(what) + " (StormLib error " + std::to_string(GetLastError()) + ")"});
}

// The names a listfile gives: separated by ';', CR or LF.
std::unordered_set<std::string> listfileNames(std::span<const std::uint8_t> bytes) {
  std::unordered_set<std::string> names;
  std::string name;
  for (std::uint8_t byte : bytes) {
    if (byte == ';' || byte == '\r' || byte == '\n' || byte == 0) {
      if (!name.empty()) names.insert(foldedPath(name));
      name.clear();
    } else {
      name.push_back(char(byte));
    }
  }
  if (!name.empty()) names.insert(foldedPath(name));
  return names;
}

std::optional<DWORD> archiveNumber(HANDLE archive, SFileInfoClass what) {
  DWORD value = 0;
  if (!SFileGetFileInfo(archive, what, &value, sizeof value, nullptr)) return std::nullopt;
  return value;
}

}  // namespace

bool archivesSupported() {
  return true;
}

struct Archive::State {
  HANDLE handle = nullptr;
  std::filesystem::path file;
  std::size_t headerAt = 0;  // the archive header's place in the file
  std::vector<std::string> names;
  bool allNamesKnown = true;
  std::optional<SingleUnitFiles> singleUnit;

  ~State() {
    if (handle) SFileCloseArchive(handle);
  }
  Result<Bytes, MapError> readFile(std::string_view name) const;
  void learnNames();
  bool isNamed(std::string_view path) const;
  bool createFile(const std::string& path, std::size_t size, HANDLE* file);
};

Result<Bytes, MapError> Archive::State::readFile(std::string_view name) const {
  const std::string wanted = toArchivePath(name);
  if (singleUnit && singleUnit->contains(wanted))
    return fail(MapError{MapErrorCode::FileDamaged, wanted + " (stored in one unit)"});
  HANDLE file = nullptr;
  if (!SFileOpenFileEx(handle, wanted.c_str(), SFILE_OPEN_FROM_MPQ, &file))
    return failed(MapErrorCode::FileDamaged, wanted);
  DWORD high = 0;
  const DWORD size = SFileGetFileSize(file, &high);
  if (size == SFILE_INVALID_SIZE || high != 0 || size > kMaxFileBytes) {
    SFileCloseFile(file);
    return fail(MapError{
        size == SFILE_INVALID_SIZE ? MapErrorCode::FileDamaged : MapErrorCode::FileTooLarge,
        wanted});
  }
  Bytes bytes(size);
  DWORD got = 0;
  const bool read = size == 0 || SFileReadFile(file, bytes.data(), size, &got, nullptr);
  SFileCloseFile(file);
  if (!read || (size != 0 && got != size)) return failed(MapErrorCode::FileDamaged, wanted);
  return bytes;
}

// Rule: a file is named when the listfile names it; StormLib gives the others
// made-up names, which we neither list nor write back.
void Archive::State::learnNames() {
  std::unordered_set<std::string> listed;
  if (SFileHasFile(handle, std::string(kListfileName).c_str())) {
    Result<Bytes, MapError> listfile = readFile(kListfileName);
    if (listfile) listed = listfileNames(*listfile);
  }
  SFILE_FIND_DATA found{};
  HANDLE search = SFileFindFirstFile(handle, "*", &found, nullptr);
  if (!search) return;
  do {
    const std::string name(found.cFileName);
    if (isArchivesOwnFile(name)) continue;
    if (listed.contains(foldedPath(name))) {
      names.push_back(name);
    } else {
      allNamesKnown = false;
    }
  } while (SFileFindNextFile(search, &found));
  SFileFindClose(search);
}

bool Archive::State::createFile(const std::string& path, std::size_t size, HANDLE* file) {
  return SFileCreateFile(handle, path.c_str(), 0, DWORD(size), 0,
                         MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING, file);
}

bool Archive::State::isNamed(std::string_view path) const {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return samePath(name, path); });
}

Result<Archive, MapError> Archive::open(const std::filesystem::path& file, Access access) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return fail(MapError{MapErrorCode::NotFound, {}});
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
  if (sizeError) return fail(MapError{MapErrorCode::NotFound, {}});
  if (size > kMaxMapBytes) return fail(MapError{MapErrorCode::MapTooLarge, {}});
  // In one read; what a failing read leaves out is checked as a cut file.
  Bytes bytes(size);
  stream.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
  bytes.resize(std::size_t(stream.gcount()));
  if (!hasMapHeader(bytes)) return fail(MapError{MapErrorCode::NotAMap, {}});
  stream.close();
  // Tables that StormLib would trust to exhaust memory or to abort on.
  if (std::optional<MapError> unsafe = checkArchiveTables(bytes)) {
    if (unsafe->code == MapErrorCode::ArchiveDamaged || access == Access::Write)
      return fail(*unsafe);
  }

  auto state = std::make_unique<State>();
  state->file = file;
  state->headerAt = archiveHeaderOffset(bytes).value_or(0);  // checked above
  state->singleUnit.emplace(bytes);
  const DWORD flags = access == Access::Read ? MPQ_OPEN_READ_ONLY : 0;
  if (!SFileOpenArchive(file.c_str(), 0, flags, &state->handle)) {
    state->handle = nullptr;
    return failed(MapErrorCode::ArchiveDamaged, "open");
  }
  if (access == Access::Write) {
    // StormLib opens what it finds malformed (a protector's work) read-only.
    const std::optional<DWORD> mpqFlags = archiveNumber(state->handle, SFileMpqFlags);
    if (!mpqFlags || (*mpqFlags & (MPQ_FLAG_READ_ONLY | MPQ_FLAG_MALFORMED)))
      return fail(MapError{MapErrorCode::CannotRewrite, "malformed tables"});
  }
  state->learnNames();
  // Encrypted files' sector tables, with the keys of the names now known.
  if (std::optional<MapError> unsafe = checkArchiveTables(bytes, state->names)) {
    if (unsafe->code == MapErrorCode::ArchiveDamaged) return fail(*unsafe);
  }
  return Archive(std::move(state));
}

Archive::Archive(std::unique_ptr<State> state) : state_(std::move(state)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

const std::vector<std::string>& Archive::names() const {
  return state_->names;
}
bool Archive::allNamesKnown() const {
  return state_->allNamesKnown;
}

// StormLib hashes '/' and '\' apart; the game reads both as '\'.
bool Archive::has(std::string_view name) const {
  return SFileHasFile(state_->handle, toArchivePath(name).c_str());
}

Result<Bytes, MapError> Archive::read(std::string_view name) const {
  return state_->readFile(name);
}

Result<Done, MapError> Archive::put(std::string_view name, std::span<const std::uint8_t> bytes) {
  const std::string path = toArchivePath(name);
  if (!isUsableArchivePath(path)) return fail(MapError{MapErrorCode::BadPath, path});
  if (bytes.size() > kMaxFileBytes) return fail(MapError{MapErrorCode::FileTooLarge, path});
  const bool known = has(path);
  // StormLib replaces only a file whose name it knows (it aborts on an
  // assertion otherwise), and a name it does not know is one the listfile
  // leaves out.
  if (known && !state_->isNamed(path))
    return fail(
        MapError{MapErrorCode::CannotRewrite, "replacing a file the listfile does not name"});
  // A new file needs a free entry in the hash table, and StormLib keeps
  // entries free for the listfile and the attributes it writes at the close:
  // it says the table is full (ERROR_DISK_FULL) before every entry is used.
  // Growing the table rehashes every file, which needs every name known.
  const std::optional<DWORD> used = archiveNumber(state_->handle, SFileMpqNumberOfFiles);
  const bool full = used && *used + 1 >= SFileGetMaxFileCount(state_->handle);
  HANDLE file = nullptr;
  bool created = false;
  if (known || !full) created = state_->createFile(path, bytes.size(), &file);
  if (!created && !known && (full || GetLastError() == ERROR_DISK_FULL)) {
    if (!state_->allNamesKnown)
      return fail(MapError{MapErrorCode::CannotRewrite, "full hash table with unknown names"});
    const DWORD capacity = SFileGetMaxFileCount(state_->handle);
    if (!SFileSetMaxFileCount(state_->handle, std::max<DWORD>(capacity * 2, 16)))
      return failed(MapErrorCode::CannotRewrite, "grow hash table");
    created = state_->createFile(path, bytes.size(), &file);
  }
  if (!created) {
    return failed(GetLastError() == ERROR_ACCESS_DENIED ? MapErrorCode::CannotRewrite
                                                        : MapErrorCode::WriteFailed,
                  path);
  }
  const bool written = bytes.empty() || SFileWriteFile(file, bytes.data(), DWORD(bytes.size()),
                                                       MPQ_COMPRESSION_ZLIB);
  const bool finished = SFileFinishFile(file);
  if (!written || !finished) return failed(MapErrorCode::WriteFailed, path);
  if (!known) state_->names.push_back(path);
  return Done{};
}

namespace {

// Every file's hash entry as Blizzard's tools and StormLib 9.40 write it
// (see hashTableWithEntryFlagsCleared): the same map on every system. Reads
// the header and the table only; StormLib keeps the archive where it was.
Result<Done, MapError> clearEntryFlags(const std::filesystem::path& file, std::size_t headerAt) {
  std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
  Bytes header(32);
  stream.seekg(std::streamoff(headerAt));
  stream.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()));
  std::error_code sizeError;
  const std::uintmax_t fileSize = std::filesystem::file_size(file, sizeError);
  const HashTablePlace place = hashTablePlace(headerAt, header);
  if (!stream || sizeError || place.offset > fileSize || place.bytes > fileSize - place.offset)
    return fail(MapError{MapErrorCode::WriteFailed, "hash table"});
  Bytes table(place.bytes);
  stream.seekg(std::streamoff(place.offset));
  stream.read(reinterpret_cast<char*>(table.data()), std::streamsize(table.size()));
  const Bytes cleared = hashTableWithEntryFlagsCleared(table);
  stream.seekp(std::streamoff(place.offset));
  stream.write(reinterpret_cast<const char*>(cleared.data()), std::streamsize(cleared.size()));
  stream.flush();
  if (!stream) return fail(MapError{MapErrorCode::WriteFailed, "hash table"});
  return Done{};
}

}  // namespace

Result<Done, MapError> Archive::close() {
  const bool flushed = SFileFlushArchive(state_->handle);
  const bool closed = SFileCloseArchive(state_->handle);
  state_->handle = nullptr;
  if (!flushed || !closed) return failed(MapErrorCode::WriteFailed, "close");
  return clearEntryFlags(state_->file, state_->headerAt);
}

}  // namespace kelvaro::map
