#include "map/archive_check.h"

#include <array>
#include <vector>

namespace kelvaro::map {
namespace {

constexpr std::size_t kHeaderStep = 512;
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kEntryBytes = 16;
// Sectors of 32 MB; maps use 4 KB (a shift of 3).
constexpr std::uint32_t kMaxSectorShift = 16;
// The tables' keys: the hashes of "(hash table)" and "(block table)".
constexpr std::uint32_t kHashTableKey = 0xC3AF3770;
constexpr std::uint32_t kBlockTableKey = 0xEC83B3A3;
constexpr std::uint32_t kFreeEntry = 0xFFFFFFFF;
constexpr std::uint32_t kDeletedEntry = 0xFFFFFFFE;
constexpr std::uint32_t kBlockExists = 0x80000000;
constexpr std::uint32_t kBlockCompressed = 0x100 | 0x200;  // imploded or compressed
constexpr std::uint32_t kBlockEncrypted = 0x10000;
constexpr std::uint32_t kBlockSingleUnit = 0x1000000;

std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// Rule: the cipher's table is row 4 of the format's crypt table, whose words
// come from seed = (seed * 125 + 3) mod 0x2AAAAB, two steps a word, five
// rows a column.
const std::array<std::uint32_t, 256>& decryptionRow() {
  static const std::array<std::uint32_t, 256> row = [] {
    std::array<std::uint32_t, 256> r{};
    std::uint32_t seed = 0x00100001;
    for (std::size_t column = 0; column < 256; ++column) {
      for (int line = 0; line < 5; ++line) {
        seed = (seed * 125 + 3) % 0x2AAAAB;
        const std::uint32_t high = (seed & 0xFFFF) << 16;
        seed = (seed * 125 + 3) % 0x2AAAAB;
        if (line == 4) r[column] = high | (seed & 0xFFFF);
      }
    }
    return r;
  }();
  return row;
}

// Rule: the format's stream cipher over little-endian words.
std::vector<std::uint32_t> decryptedTable(std::span<const std::uint8_t> bytes, std::uint32_t key) {
  std::vector<std::uint32_t> words(bytes.size() / 4);
  std::uint32_t seed = 0xEEEEEEEE;
  for (std::size_t i = 0; i < words.size(); ++i) {
    seed += decryptionRow()[key & 0xFF];
    words[i] = word(bytes, 4 * i) ^ (key + seed);
    key = ((~key << 0x15) + 0x11111111) | (key >> 0x0B);
    seed = words[i] + seed + (seed << 5) + 3;
  }
  return words;
}

std::optional<std::size_t> archiveHeaderAt(std::span<const std::uint8_t> file) {
  for (std::size_t at = 0; file.size() >= kHeaderBytes && at <= file.size() - kHeaderBytes;
       at += kHeaderStep) {
    if (file[at] == 'M' && file[at + 1] == 'P' && file[at + 2] == 'Q' && file[at + 3] == 0x1A)
      return at;
  }
  return std::nullopt;
}

struct Table {
  std::uint32_t offset, entries;
};

// Whether `entries` entries from `offset` (from the archive header) lie in the file.
bool insideFile(const Table& table, std::size_t archiveBytes) {
  return table.offset <= archiveBytes &&
         std::uint64_t{table.entries} * kEntryBytes <= archiveBytes - table.offset;
}

std::optional<MapError> problem(MapErrorCode code, const char* why) {
  return MapError{code, why};
}

// Rule: StormLib takes the first sector offset of a compressed file as the
// size of its sector offset table; one that is not a whole number of words
// makes it read up to 3 bytes past the table it allocated.
bool overrunsSectorTable(std::span<const std::uint8_t> archive, std::uint32_t offset,
                         std::uint32_t stored, std::uint32_t fileSize, std::uint32_t flags) {
  const bool sectored = (flags & kBlockCompressed) && !(flags & kBlockSingleUnit);
  if (!sectored || (flags & kBlockEncrypted) || fileSize == 0 || stored < 4) return false;
  return word(archive, offset) % 4 != 0;
}

// Every hash entry in use names a block of the table that exists and whose
// data lies in the file, and no block's sector table is one StormLib
// overruns. Damage that makes reading unsafe wins over what only writing
// needs.
std::optional<MapError> checkEntries(std::span<const std::uint8_t> archive, const Table& hashes,
                                     const Table& blocks) {
  const std::vector<std::uint32_t> hashWords =
      decryptedTable(archive.subspan(hashes.offset, hashes.entries * kEntryBytes), kHashTableKey);
  const std::vector<std::uint32_t> blockWords =
      decryptedTable(archive.subspan(blocks.offset, blocks.entries * kEntryBytes), kBlockTableKey);
  std::optional<MapError> writeProblem;
  for (std::size_t entry = 0; entry < hashes.entries; ++entry) {
    const std::uint32_t block = hashWords[entry * 4 + 3];
    if (block == kFreeEntry || block == kDeletedEntry) continue;
    if (block >= blocks.entries) {
      if (!writeProblem)
        writeProblem = problem(MapErrorCode::CannotRewrite, "a hash entry past the block table");
      continue;
    }
    const std::uint32_t offset = blockWords[block * 4], stored = blockWords[block * 4 + 1];
    const std::uint32_t flags = blockWords[block * 4 + 3];
    if (!(flags & kBlockExists)) {
      if (!writeProblem)
        writeProblem = problem(MapErrorCode::CannotRewrite, "a hash entry naming a free block");
      continue;
    }
    if ((offset > archive.size() || stored > archive.size() - offset) && !writeProblem)
      writeProblem = problem(MapErrorCode::CannotRewrite, "a file's data outside the archive");
  }
  // StormLib lists (and reads) every block that exists, named by the hash
  // table or not.
  for (std::size_t block = 0; block < blocks.entries; ++block) {
    const std::uint32_t offset = blockWords[block * 4], stored = blockWords[block * 4 + 1];
    const std::uint32_t fileSize = blockWords[block * 4 + 2], flags = blockWords[block * 4 + 3];
    const bool inside = offset <= archive.size() && stored <= archive.size() - offset;
    if ((flags & kBlockExists) && inside &&
        overrunsSectorTable(archive, offset, stored, fileSize, flags))
      return problem(MapErrorCode::ArchiveDamaged, "a sector offset table of a broken size");
  }
  return writeProblem;
}

}  // namespace

std::optional<MapError> checkArchiveTables(std::span<const std::uint8_t> wholeFile) {
  const std::optional<std::size_t> headerAt = archiveHeaderAt(wholeFile);
  if (!headerAt) return problem(MapErrorCode::ArchiveDamaged, "no archive header");
  const std::span<const std::uint8_t> archive = wholeFile.subspan(*headerAt);
  // Rule: sectors of 512 << shift bytes; StormLib shifts in 32 bits, so a
  // large shift gives sectors of 0 bytes, which it divides by.
  const std::uint32_t sectorShift = std::uint32_t{archive[14]} | std::uint32_t{archive[15]} << 8;
  if (sectorShift > kMaxSectorShift)
    return problem(MapErrorCode::ArchiveDamaged, "a sector size too large");
  const Table hashes{word(archive, 16), word(archive, 24)};
  const Table blocks{word(archive, 20), word(archive, 28)};
  // A table cannot hold more entries than the bytes that could hold them.
  const std::size_t capacity = archive.size() / kEntryBytes;
  if (hashes.entries > capacity || blocks.entries > capacity)
    return problem(MapErrorCode::ArchiveDamaged, "a table larger than the archive");
  if (!insideFile(hashes, archive.size()) || !insideFile(blocks, archive.size()))
    return problem(MapErrorCode::CannotRewrite, "a table outside the file");
  std::optional<MapError> entries = checkEntries(archive, hashes, blocks);
  if (entries && entries->code == MapErrorCode::ArchiveDamaged) return entries;
  if (hashes.entries == 0 || (hashes.entries & (hashes.entries - 1)) != 0)
    return problem(MapErrorCode::CannotRewrite, "a hash table size not a power of two");
  return entries;
}

}  // namespace kelvaro::map
