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

}  // namespace kelvaro::map
