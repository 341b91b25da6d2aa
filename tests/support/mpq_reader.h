// An MPQ reader of the tests' own, written from the format description and
// independent of StormLib, so that tests can check what the map library
// writes. Reads format version 1 archives (the maps' kind): the hash and block
// tables, files stored plainly, in sectors or as a single unit, compressed
// with zlib or not, encrypted with or without the key adjusted by the block's
// offset. Not read: imploded files and the other compressions (bzip2, LZMA,
// Huffman, ADPCM), the extended tables of versions 2 to 4, signatures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::testing {

using Bytes = std::vector<std::uint8_t>;

// Block flags.
inline constexpr std::uint32_t kMpqImploded = 0x100;
inline constexpr std::uint32_t kMpqCompressed = 0x200;
inline constexpr std::uint32_t kMpqEncrypted = 0x10000;
inline constexpr std::uint32_t kMpqKeyAdjusted = 0x20000;
inline constexpr std::uint32_t kMpqSingleUnit = 0x1000000;
inline constexpr std::uint32_t kMpqSectorCrc = 0x4000000;
inline constexpr std::uint32_t kMpqExists = 0x80000000;
// Hash table entries that hold no file: never used, and deleted.
inline constexpr std::uint32_t kMpqHashFree = 0xFFFFFFFF;
inline constexpr std::uint32_t kMpqHashDeleted = 0xFFFFFFFE;
// The compression mask byte of zlib.
inline constexpr std::uint8_t kMpqZlib = 0x02;

// The four ways a name is hashed.
enum class MpqHash : std::uint32_t { TableIndex = 0, NameA = 1, NameB = 2, FileKey = 3 };
// Rule: the name's bytes, ASCII letters in upper case and '/' read as '\',
// stirred through the crypt table's part for `kind`.
std::uint32_t mpqHash(std::string_view name, MpqHash kind);
// Rule: a file's key is the FileKey hash of its name after the last '\';
// with the key adjusted, (key + block offset) ^ file size.
std::uint32_t mpqFileKey(std::string_view name, std::uint32_t blockOffset, std::uint32_t fileSize,
                         std::uint32_t flags);
// The stream cipher over little-endian 32-bit words; a trailing part of
// fewer than 4 bytes stays as it is.
void mpqEncrypt(std::span<std::uint8_t> bytes, std::uint32_t key);
void mpqDecrypt(std::span<std::uint8_t> bytes, std::uint32_t key);

struct MpqHashEntry {
  std::uint32_t nameA = 0, nameB = 0;
  std::uint16_t locale = 0, platform = 0;
  std::uint32_t blockIndex = kMpqHashFree;
};
struct MpqBlockEntry {
  std::uint32_t offset = 0, compressedSize = 0, fileSize = 0, flags = 0;
};

// A view of an archive inside the bytes it was opened from; the bytes must
// outlive it.
struct MpqView {
  std::span<const std::uint8_t> wholeFile;
  std::uint32_t headerOffset = 0;  // where "MPQ\x1A" starts in the file
  std::uint32_t sectorSize = 0;
  std::vector<MpqHashEntry> hashTable;
  std::vector<MpqBlockEntry> blockTable;

  std::size_t hashTableSize() const { return hashTable.size(); }
  std::size_t blockCount() const { return blockTable.size(); }

  // The block a name's hash entry points at, the locale ignored.
  std::optional<std::uint32_t> findBlock(std::string_view name) const;
  // The whole file, or nothing with the reason in `why`.
  std::optional<Bytes> read(std::string_view name, std::string* why = nullptr) const;
  // The names (listfile) gives, in its order; empty without one.
  std::vector<std::string> listfile() const;
  // The CRC32 per block that (attributes) holds, if it holds them.
  std::optional<std::vector<std::uint32_t>> attributeCrcs(std::string* why = nullptr) const;
};

// Finds the archive header at a multiple of 512 bytes (so a map's 512-byte
// header is skipped) and reads the tables. Checks every offset and size
// against the file.
std::optional<MpqView> openMpq(std::span<const std::uint8_t> wholeFile, std::string* why = nullptr);

}  // namespace kelvaro::testing
