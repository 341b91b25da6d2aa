#include "map/archive_check.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/little_endian.h"
#include "map/archive.h"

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
constexpr std::uint32_t kBlockKeyAdjusted = 0x20000;
constexpr std::uint32_t kBlockSingleUnit = 0x1000000;

// Rule: the format's crypt table, 5 rows of 256 words from
// seed = (seed * 125 + 3) mod 0x2AAAAB, two steps a word, column by column.
const std::array<std::uint32_t, 0x500>& cryptTable() {
  static const std::array<std::uint32_t, 0x500> table = [] {
    std::array<std::uint32_t, 0x500> t{};
    std::uint32_t seed = 0x00100001;
    for (std::size_t column = 0; column < 256; ++column) {
      for (std::size_t row = 0; row < 5; ++row) {
        seed = (seed * 125 + 3) % 0x2AAAAB;
        const std::uint32_t high = (seed & 0xFFFF) << 16;
        seed = (seed * 125 + 3) % 0x2AAAAB;
        t[row * 256 + column] = high | (seed & 0xFFFF);
      }
    }
    return t;
  }();
  return table;
}

// Rule: a name hashed with row `kind` (0 table index, 1 and 2 the name's
// two checks, 3 its file key), letters in upper case.
std::uint32_t nameHash(std::string_view name, std::uint32_t kind) {
  std::uint32_t seed1 = 0x7FED7FED, seed2 = 0xEEEEEEEE;
  for (char c : name) {
    std::uint32_t ch = static_cast<unsigned char>(c);
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    seed1 = cryptTable()[kind * 256 + ch] ^ (seed1 + seed2);
    seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
  }
  return seed1;
}

// Rule: the format's stream cipher over little-endian words.
std::vector<std::uint32_t> decryptedTable(std::span<const std::uint8_t> bytes, std::uint32_t key) {
  std::vector<std::uint32_t> words(bytes.size() / 4);
  std::uint32_t seed = 0xEEEEEEEE;
  for (std::size_t i = 0; i < words.size(); ++i) {
    seed += cryptTable()[0x400 + (key & 0xFF)];
    words[i] = littleEndian32(bytes, 4 * i) ^ (key + seed);
    key = ((~key << 0x15) + 0x11111111) | (key >> 0x0B);
    seed = words[i] + seed + (seed << 5) + 3;
  }
  return words;
}

// Rule: the stream cipher's other way: the seed follows the plain words.
std::vector<std::uint8_t> encryptedTable(std::span<const std::uint32_t> words, std::uint32_t key) {
  std::vector<std::uint8_t> bytes(words.size() * 4);
  std::uint32_t seed = 0xEEEEEEEE;
  for (std::size_t i = 0; i < words.size(); ++i) {
    seed += cryptTable()[0x400 + (key & 0xFF)];
    putLittleEndian32(bytes, 4 * i, words[i] ^ (key + seed));
    key = ((~key << 0x15) + 0x11111111) | (key >> 0x0B);
    seed = words[i] + seed + (seed << 5) + 3;
  }
  return bytes;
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

struct Block {
  std::uint32_t offset, stored, fileSize, flags;
};

// Whether `entries` entries from `offset` (from the archive header) lie in the file.
bool insideFile(const Table& table, std::size_t archiveBytes) {
  return table.offset <= archiveBytes &&
         std::uint64_t{table.entries} * kEntryBytes <= archiveBytes - table.offset;
}

// The entries of `table` that lie in the file.
Table partInside(const Table& table, std::size_t archiveBytes) {
  if (table.offset > archiveBytes) return {table.offset, 0};
  const std::size_t fit = (archiveBytes - table.offset) / kEntryBytes;
  return {table.offset, std::uint32_t(std::min<std::size_t>(table.entries, fit))};
}

// The words of a table's entries that lie in the file, decrypted.
std::vector<std::uint32_t> tableWords(std::span<const std::uint8_t> archive, const Table& table,
                                      std::uint32_t key) {
  return decryptedTable(archive.subspan(table.offset, table.entries * kEntryBytes), key);
}

// The hash and block tables as the archive header places them.
Table hashTableOf(std::span<const std::uint8_t> archive) {
  return {littleEndian32(archive, 16), littleEndian32(archive, 24)};
}
Table blockTableOf(std::span<const std::uint8_t> archive) {
  return {littleEndian32(archive, 20), littleEndian32(archive, 28)};
}

// A name's two checks, as one hash entry holds them.
std::uint64_t nameChecks(std::string_view name) {
  return std::uint64_t{nameHash(name, 1)} << 32 | nameHash(name, 2);
}

std::optional<MapError> problem(MapErrorCode code, const char* why) {
  return MapError{code, why};
}

// Rule: StormLib takes the first sector offset of a compressed file as the
// size of its sector offset table; one that is not a whole number of words
// makes it read up to 3 bytes past the table it allocated. The offsets of an
// encrypted file are encrypted with its key - 1 (`key`, when known).
bool overrunsSectorTable(std::span<const std::uint8_t> archive, const Block& block,
                         std::optional<std::uint32_t> key) {
  const bool sectored = (block.flags & kBlockCompressed) && !(block.flags & kBlockSingleUnit);
  if (!sectored || block.fileSize == 0 || block.stored < 4) return false;
  std::uint32_t first = littleEndian32(archive, block.offset);
  if (block.flags & kBlockEncrypted) {
    if (!key) return false;
    first = decryptedTable(archive.subspan(block.offset, 4), *key - 1)[0];
  }
  return first % 4 != 0;
}

// The files StormLib reads at open, whose keys come from their known names.
constexpr std::array<std::string_view, 2> kInternalNames = {kListfileName, kAttributesName};

// Rule: a file's key is the hash of its name after the last '\'; with the
// key adjusted, (key + its offset) ^ its size.
std::uint32_t fileKey(std::string_view name, const Block& block) {
  const std::size_t cut = name.find_last_of("\\/");
  std::uint32_t key = nameHash(cut == std::string_view::npos ? name : name.substr(cut + 1), 3);
  if (block.flags & kBlockKeyAdjusted) key = (key + block.offset) ^ block.fileSize;
  return key;
}

// The names' blocks, from the hash table's entries (the locale ignored).
std::unordered_map<std::uint32_t, std::string_view> namedBlocks(
    const std::vector<std::uint32_t>& hashWords, std::span<const std::string> names) {
  std::unordered_map<std::uint64_t, std::uint32_t> blockOfHashes;
  for (std::size_t entry = 0; entry + 3 < hashWords.size(); entry += 4)
    blockOfHashes.emplace(std::uint64_t{hashWords[entry]} << 32 | hashWords[entry + 1],
                          hashWords[entry + 3]);
  std::unordered_map<std::uint32_t, std::string_view> named;
  auto learn = [&](std::string_view name) {
    const auto found = blockOfHashes.find(nameChecks(name));
    if (found != blockOfHashes.end()) named.emplace(found->second, name);
  };
  for (std::string_view name : kInternalNames) learn(name);
  for (const std::string& name : names) learn(name);
  return named;
}

// Every hash entry in use names a block of the table that exists and whose
// data lies in the file, and no block's sector table is one StormLib
// overruns. Damage that makes reading unsafe wins over what only writing
// needs.
std::optional<MapError> checkEntries(std::span<const std::uint8_t> archive, const Table& hashes,
                                     const Table& blocks, std::span<const std::string> names) {
  const std::vector<std::uint32_t> hashWords = tableWords(archive, hashes, kHashTableKey);
  const std::vector<std::uint32_t> blockWords = tableWords(archive, blocks, kBlockTableKey);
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
  const auto named = namedBlocks(hashWords, names);
  for (std::uint32_t index = 0; index < blocks.entries; ++index) {
    const Block block{blockWords[index * 4], blockWords[index * 4 + 1], blockWords[index * 4 + 2],
                      blockWords[index * 4 + 3]};
    const bool inside =
        block.offset <= archive.size() && block.stored <= archive.size() - block.offset;
    const auto name = named.find(index);
    const std::optional<std::uint32_t> key =
        name == named.end() ? std::nullopt : std::optional(fileKey(name->second, block));
    if ((block.flags & kBlockExists) && inside && overrunsSectorTable(archive, block, key))
      return problem(MapErrorCode::ArchiveDamaged, "a sector offset table of a broken size");
  }
  return writeProblem;
}

}  // namespace

std::optional<MapError> checkArchiveTables(std::span<const std::uint8_t> wholeFile,
                                           std::span<const std::string> names) {
  const std::optional<std::size_t> headerAt = archiveHeaderAt(wholeFile);
  if (!headerAt) return problem(MapErrorCode::ArchiveDamaged, "no archive header");
  const std::span<const std::uint8_t> archive = wholeFile.subspan(*headerAt);
  // Rule: sectors of 512 << shift bytes; StormLib shifts in 32 bits, so a
  // large shift gives sectors of 0 bytes, which it divides by.
  const std::uint32_t sectorShift = std::uint32_t{archive[14]} | std::uint32_t{archive[15]} << 8;
  if (sectorShift > kMaxSectorShift)
    return problem(MapErrorCode::ArchiveDamaged, "a sector size too large");
  const Table hashes = hashTableOf(archive);
  const Table blocks = blockTableOf(archive);
  // A table cannot hold more entries than the bytes that could hold them.
  const std::size_t capacity = archive.size() / kEntryBytes;
  if (hashes.entries > capacity || blocks.entries > capacity)
    return problem(MapErrorCode::ArchiveDamaged, "a table larger than the archive");
  // StormLib reads the part of a table that the file holds.
  std::optional<MapError> entries = checkEntries(archive, partInside(hashes, archive.size()),
                                                 partInside(blocks, archive.size()), names);
  if (entries && entries->code == MapErrorCode::ArchiveDamaged) return entries;
  if (!insideFile(hashes, archive.size()) || !insideFile(blocks, archive.size()))
    return problem(MapErrorCode::CannotRewrite, "a table outside the file");
  if (hashes.entries == 0 || (hashes.entries & (hashes.entries - 1)) != 0)
    return problem(MapErrorCode::CannotRewrite, "a hash table size not a power of two");
  return entries;
}

std::optional<std::size_t> archiveHeaderOffset(std::span<const std::uint8_t> wholeFile) {
  return archiveHeaderAt(wholeFile);
}

HashTablePlace hashTablePlace(std::size_t headerAt, std::span<const std::uint8_t> header) {
  const Table hashes = hashTableOf(header);
  return {std::uint64_t{headerAt} + hashes.offset, std::uint64_t{hashes.entries} * kEntryBytes};
}

std::vector<std::uint8_t> hashTableWithEntryFlagsCleared(std::span<const std::uint8_t> hashTable) {
  std::vector<std::uint32_t> words = decryptedTable(hashTable, kHashTableKey);
  for (std::size_t entry = 0; entry + 3 < words.size(); entry += 4) {
    const std::uint32_t block = words[entry + 3];
    if (block != kFreeEntry && block != kDeletedEntry) words[entry + 2] &= 0x00FFFFFF;
  }
  return encryptedTable(words, kHashTableKey);
}

SingleUnitFiles::SingleUnitFiles(std::span<const std::uint8_t> wholeFile) {
  const std::optional<std::size_t> headerAt = archiveHeaderAt(wholeFile);
  if (!headerAt) return;
  const std::span<const std::uint8_t> archive = wholeFile.subspan(*headerAt);
  const Table hashes = partInside(hashTableOf(archive), archive.size());
  const Table blocks = partInside(blockTableOf(archive), archive.size());
  const std::vector<std::uint32_t> hashWords = tableWords(archive, hashes, kHashTableKey);
  const std::vector<std::uint32_t> blockWords = tableWords(archive, blocks, kBlockTableKey);
  for (std::size_t entry = 0; entry + 3 < hashWords.size(); entry += 4) {
    const std::uint32_t block = hashWords[entry + 3];
    if (block >= blocks.entries) continue;  // free, deleted or past the table
    const std::uint32_t flags = blockWords[block * 4 + 3];
    if ((flags & kBlockSingleUnit) && (flags & kBlockCompressed))
      nameChecks_.insert(std::uint64_t{hashWords[entry]} << 32 | hashWords[entry + 1]);
  }
}

bool SingleUnitFiles::contains(std::string_view name) const {
  return nameChecks_.contains(nameChecks(name));
}

}  // namespace kelvaro::map
