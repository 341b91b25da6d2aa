// A check of a map's archive tables over its bytes, before StormLib sees
// them. StormLib 9.22 allocates what a table's entry count says before it
// looks at the file (a count of 2^28 asks for gigabytes); aborts the process
// on an assertion when a file is added to an archive whose hash table names
// blocks past its block table or blocks that do not exist; and reads past a
// buffer when a compressed file's first sector offset is not a multiple of 4;
// and divides by zero for a sector size shift that overflows 32 bits.
// Reads format version 1 tables and the first word of each file; of the
// encrypted files, whose key comes from their name, the listfile's and the
// attributes' (which StormLib reads at open) and those of `names`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "map/map_error.h"

namespace kelvaro::map {

// Rule: the archive header is the first "MPQ\x1A" at a multiple of 512 with
// room for its 32 bytes, and
// - ArchiveDamaged: no such header, a sector size shift above 16 (from 23 on
//   StormLib's sector size is 0 and it divides by it), a table with more
//   entries than the archive's bytes could hold, or a compressed file (see
//   above for encrypted ones) whose first sector offset is not a multiple of
//   4 (nothing can be read safely);
// - CannotRewrite: a table outside the file, a hash table whose size is not a
//   power of two, or an entry in use that names a block past the block table,
//   a block without its exists flag or a block whose data lies outside the
//   file (reading is safe, adding a file is not);
// - nothing otherwise.
std::optional<MapError> checkArchiveTables(std::span<const std::uint8_t> wholeFile,
                                           std::span<const std::string> names = {});

// Rule: the files that are compressed and flagged as stored in one unit. The
// game reads a map's files by sectors whatever that flag says, and StormLib's
// releases disagree (9.22 honours the flag, 9.40 reads such a file as the
// game does), so the same map would read one way on Linux and another on
// Windows: the map library reads such a file neither way. (Stored plainly, a
// file reads the same either way.) Known by the hash of its name, so that it
// is found whether the listfile names it or not.
class SingleUnitFiles {
 public:
  explicit SingleUnitFiles(std::span<const std::uint8_t> wholeFile);
  // `name` as the archive spells it, with '\'.
  bool contains(std::string_view name) const;

 private:
  std::unordered_set<std::uint64_t> nameChecks_;
};

// Rule: the archive header is the first "MPQ\x1A" at a multiple of 512 with
// room for its 32 bytes; its place in the file.
std::optional<std::size_t> archiveHeaderOffset(std::span<const std::uint8_t> wholeFile);

// Where the hash table lies in the file, from the archive header's place and
// its 32 bytes.
struct HashTablePlace {
  std::uint64_t offset = 0;
  std::uint64_t bytes = 0;
};
HashTablePlace hashTablePlace(std::size_t headerAt, std::span<const std::uint8_t> header);

// Rule: a hash entry's third word is the file's locale (its low 16 bits),
// its platform and a flags byte (the top 8 bits), which no reader looks at.
// StormLib 9.22 leaves that byte of an entry it fills at the free entry's
// 0xFF, 9.40 writes 0. The (encrypted) hash table with that byte at 0 in
// every entry in use, so that a map comes out the same whichever StormLib
// wrote it.
std::vector<std::uint8_t> hashTableWithEntryFlagsCleared(std::span<const std::uint8_t> hashTable);

}  // namespace kelvaro::map
