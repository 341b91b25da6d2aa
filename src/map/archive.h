// A map's MPQ archive through StormLib: open, list, read, and add or replace
// files. The archive is always a file of our own (a copy beside the user's
// map, see output/map_sink.h); nothing here touches the user's map when
// writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "map/map_error.h"

namespace kelvaro::map {

using Bytes = std::vector<std::uint8_t>;
using Done = std::monostate;

// The editor's maps start with this header; the archive follows at 512.
inline constexpr std::size_t kMapHeaderSize = 512;
// Rule: a map file starts with "HM3W".
bool hasMapHeader(std::span<const std::uint8_t> firstBytes);

// Files we read out of a map are never larger (a map's largest files, its
// terrain and models, stay far below it).
inline constexpr std::uint32_t kMaxFileBytes = 256u << 20;
// A map file is read whole to check its tables before StormLib sees them;
// no map the editor writes comes near this.
inline constexpr std::uintmax_t kMaxMapBytes = std::uintmax_t{1} << 30;

// Whether this build can open archives (folder maps always work).
bool archivesSupported();

// The archive's own files, which StormLib writes itself: the listfile, the
// attributes and the signature.
inline constexpr std::string_view kListfileName = "(listfile)";
inline constexpr std::string_view kAttributesName = "(attributes)";
inline constexpr std::string_view kSignatureName = "(signature)";
bool isArchivesOwnFile(std::string_view name);

class Archive {
 public:
  enum class Access { Read, Write };

  // Opens the archive of a map file. Read opens the user's file as it is;
  // Write opens a file that is ours to change.
  static Result<Archive, MapError> open(const std::filesystem::path& file, Access access);

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  ~Archive();

  // The names the archive's listfile gives for files that are there, in the
  // archive's order, the internal files ((listfile), (attributes)) left out.
  const std::vector<std::string>& names() const;
  // Whether every file the archive holds has a known name.
  bool allNamesKnown() const;
  // Names with '/' between folders mean the same as with '\'.
  bool has(std::string_view name) const;
  // The whole file, or FileDamaged / FileTooLarge naming it.
  Result<Bytes, MapError> read(std::string_view name) const;

  // Adds `bytes` under `name`, compressed with zlib, replacing a file of that
  // name. Grows the archive's hash table when it is full, which needs every
  // name known: otherwise CannotRewrite.
  Result<Done, MapError> put(std::string_view name, std::span<const std::uint8_t> bytes);
  // Writes the tables, the listfile and the attributes, and closes.
  Result<Done, MapError> close();

 private:
  struct State;
  explicit Archive(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kelvaro::map
