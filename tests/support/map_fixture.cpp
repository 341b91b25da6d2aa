/*
 * Builds test maps in memory and on disk: an archive, optionally preceded by a 512-byte map
 * header, or a plain folder of files. buildArchiveMap adds the optional (listfile) and
 * (attributes) entries and reserves a 32-byte archive header. It then lays out each file through
 * storeFile, writes the encrypted hash table and then the encrypted block table, and finally
 * copies the finished header over the reserved bytes. Every offset in the header and the tables
 * counts from the archive's start, not the file's. The headerWord, withBlockWord and withHashWord
 * helpers read or patch those words, assuming the map header is present.
 */
#include "map_fixture.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

namespace kelvaro::testing {
namespace {

// Every header and table offset below is read relative to this 512-byte header, so those helpers
// need maps built with the map header.
constexpr std::size_t kMapHeaderSize = 512;
constexpr std::uint32_t kArchiveHeaderSize = 32;

// Writes little-endian, lowest byte first; append16 does the same for two bytes.
void append32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}
void append16(Bytes& out, std::uint16_t value) {
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}
void appendText(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// A sector as the archive stores it: the mask byte and zlib's stream when
// that is smaller, the data itself otherwise.
Bytes compressedSector(std::span<const std::uint8_t> data) {
  // compressBound gives the worst case, and compress2 then lowers `length` to the stream's real
  // size at level 9.
  uLongf length = compressBound(uLong(data.size()));
  Bytes out(1 + length);
  out[0] = kMpqZlib;
  if (compress2(out.data() + 1, &length, data.data(), uLong(data.size()), 9) != Z_OK)
    throw std::logic_error("zlib failed");
  out.resize(1 + length);
  // When the mask byte plus stream is not strictly shorter than the data (equal sizes included),
  // the raw bytes are stored instead, with no mask byte.
  if (out.size() >= data.size()) return Bytes(data.begin(), data.end());
  return out;
}

// The bytes as laid out in the archive, paired with the block-table entry that describes them.
struct StoredFile {
  Bytes bytes;
  MpqBlockEntry block;
};

// Rule: in sectors, a compressed file starts with its sector offset table
// (encrypted with key - 1), each sector encrypted with key + its index.
StoredFile storeFile(const MapFile& file, std::uint32_t offset, const ArchiveOptions& options) {
  const std::uint32_t size = std::uint32_t(file.bytes.size());
  // With a sectorShift of 3, for example, sectors are 512 << 3 = 4096 bytes.
  const std::uint32_t sectorSize = 512u << options.sectorShift;
  const bool zlib = options.storage == Storage::Zlib;
  std::uint32_t flags = kMpqExists;
  if (zlib) flags |= kMpqCompressed;
  if (options.singleUnit) flags |= kMpqSingleUnit;
  // The key-adjusted flag is only ever set together with encryption.
  if (options.encrypted) flags |= kMpqEncrypted | (options.keyAdjusted ? kMpqKeyAdjusted : 0);
  // The key is computed once from name, offset, size and flags, so these must be final before it
  // is used.
  const std::uint32_t key = mpqFileKey(file.name, offset, size, flags);

  StoredFile stored;
  // Single unit: the whole file is one piece, compressed when zlib and then encrypted with the
  // plain key.
  if (options.singleUnit) {
    stored.bytes = zlib ? compressedSector(file.bytes) : file.bytes;
    if (options.encrypted) mpqEncrypt(stored.bytes, key);
  } else if (!zlib) {
    stored.bytes = file.bytes;
    // Uncompressed sectors are encrypted in place with key + index; the last one may be short,
    // e.g. 5000 bytes in 4096-byte sectors gives 4096 then 904.
    for (std::size_t at = 0, i = 0; options.encrypted && at < size; at += sectorSize, ++i) {
      const std::size_t length = std::min<std::size_t>(sectorSize, size - at);
      mpqEncrypt(std::span(stored.bytes).subspan(at, length), key + std::uint32_t(i));
    }
  } else {
    // Rounds up. An empty file gets no sectors and a table holding the single word 4.
    const std::size_t sectors = (std::size_t(size) + sectorSize - 1) / sectorSize;
    Bytes table, data;
    for (std::size_t i = 0; i < sectors; ++i) {
      // Offsets count from the start of the stored file, and the table holds sectors + 1 words, so
      // with 3 sectors the first one starts at 16.
      append32(table, std::uint32_t((sectors + 1) * 4 + data.size()));
      const std::size_t at = i * sectorSize;
      Bytes sector = compressedSector(
          std::span(file.bytes).subspan(at, std::min<std::size_t>(sectorSize, size - at)));
      if (options.encrypted) mpqEncrypt(sector, key + std::uint32_t(i));
      data.insert(data.end(), sector.begin(), sector.end());
    }
    // The extra last word marks where the final sector ends, which is the stored file's whole
    // length.
    append32(table, std::uint32_t((sectors + 1) * 4 + data.size()));
    // The table is encrypted only after all its words are written.
    if (options.encrypted) mpqEncrypt(table, key - 1);
    stored.bytes = std::move(table);
    stored.bytes.insert(stored.bytes.end(), data.begin(), data.end());
  }
  // The offset, the stored length, the original length and the flags.
  stored.block = {offset, std::uint32_t(stored.bytes.size()), size, flags};
  return stored;
}

// One name per line, each ending in CRLF, listing only the caller's files and never (listfile) or
// (attributes).
Bytes listfileBytes(const std::vector<MapFile>& files) {
  Bytes out;
  for (const MapFile& file : files) {
    appendText(out, file.name);
    appendText(out, "\r\n");
  }
  return out;
}

// (attributes) with CRC32s only; its own entry, the last block, holds 0.
Bytes attributesBytes(const std::vector<MapFile>& files) {
  // After the two fixed leading words comes one CRC32 per file in `all`, which by then includes
  // (listfile) when present. The closing 0 stands for (attributes) itself.
  Bytes out;
  append32(out, 100);
  append32(out, 1);
  for (const MapFile& file : files)
    append32(out, std::uint32_t(crc32(0, file.bytes.data(), uInt(file.bytes.size()))));
  append32(out, 0);
  return out;
}

// Rule: a name goes to the first entry from its TableIndex hash on that holds
// no file, wrapping round.
void insertName(std::vector<MpqHashEntry>& table, std::string_view name, std::uint32_t block) {
  // Masking works as a modulus only because buildArchiveMap insists on a power-of-two size.
  const std::uint32_t mask = std::uint32_t(table.size() - 1);
  const std::uint32_t start = mpqHash(name, MpqHash::TableIndex) & mask;
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    MpqHashEntry& entry = table[(start + i) & mask];
    // A slot is free while its block index is kMpqHashFree; a duplicate name simply takes a later
    // free slot.
    if (entry.blockIndex != kMpqHashFree) continue;
    entry = {mpqHash(name, MpqHash::NameA), mpqHash(name, MpqHash::NameB), 0, 0, block};
    return;
  }
  // buildArchiveMap's size check leaves at least one slot per file, so this is reached only when
  // the table is filled some other way.
  throw std::logic_error("hash table full");
}

// The key is the FileKey hash of the table's own name; the caller's bytes are left untouched.
Bytes encryptedTable(const Bytes& plain, std::string_view keyName) {
  Bytes table = plain;
  mpqEncrypt(table, mpqHash(keyName, MpqHash::FileKey));
  return table;
}

}  // namespace

// A 512-byte map header: magic, a zero word, the NUL-ended name, two words, then filler where each
// byte is 0xA5 xor the low byte of its index.
Bytes mapHeaderBytes() {
  Bytes header;
  appendText(header, "HM3W");
  append32(header, 0);
  appendText(header, "Kelvaro test map");
  header.push_back(0);
  append32(header, 0x0000C014);  // flags
  append32(header, 2);           // players
  for (std::size_t i = header.size(); i < kMapHeaderSize; ++i)
    header.push_back(std::uint8_t(0xA5 ^ i));
  return header;
}

Bytes buildArchiveMap(const std::vector<MapFile>& files, const ArchiveOptions& options) {
  std::vector<MapFile> all = files;
  // The listfile is added before the attributes, so the attributes' CRCs cover the listfile as
  // well.
  if (options.listfile) all.push_back({"(listfile)", listfileBytes(files)});
  if (options.attributes) all.push_back({"(attributes)", attributesBytes(all)});
  const std::uint32_t hashSize = options.hashTableSize;
  // x & (x - 1) is zero only for powers of two; zero is rejected separately.
  if (hashSize == 0 || (hashSize & (hashSize - 1)) != 0 || hashSize < all.size())
    throw std::logic_error("hash table size not a power of two at least the file count");

  Bytes out = options.mapHeader ? mapHeaderBytes() : Bytes{};
  const std::size_t archiveStart = out.size();
  // The header is left as zeros here, because the table offsets are known only after every file is
  // laid out.
  out.resize(archiveStart + kArchiveHeaderSize);
  // Every slot starts free, with both name hashes and the block index at kMpqHashFree and locale
  // and platform at 0xFFFF.
  std::vector<MpqHashEntry> hashTable(hashSize,
                                      {kMpqHashFree, kMpqHashFree, 0xFFFF, 0xFFFF, kMpqHashFree});
  Bytes blockTable;
  for (std::uint32_t i = 0; i < all.size(); ++i) {
    const StoredFile stored = storeFile(all[i], std::uint32_t(out.size() - archiveStart), options);
    out.insert(out.end(), stored.bytes.begin(), stored.bytes.end());
    for (std::uint32_t word : {stored.block.offset, stored.block.compressedSize,
                               stored.block.fileSize, stored.block.flags})
      append32(blockTable, word);
    // Each file's block index is its position in `all`.
    insertName(hashTable, all[i].name, i);
  }
  Bytes hashBytes;
  for (const MpqHashEntry& entry : hashTable) {
    append32(hashBytes, entry.nameA);
    append32(hashBytes, entry.nameB);
    append16(hashBytes, entry.locale);
    append16(hashBytes, entry.platform);
    append32(hashBytes, entry.blockIndex);
  }
  const std::uint32_t hashOffset = std::uint32_t(out.size() - archiveStart);
  const Bytes hashEncrypted = encryptedTable(hashBytes, "(hash table)");
  out.insert(out.end(), hashEncrypted.begin(), hashEncrypted.end());
  const std::uint32_t blockOffset = std::uint32_t(out.size() - archiveStart);
  const Bytes blockEncrypted = encryptedTable(blockTable, "(block table)");
  out.insert(out.end(), blockEncrypted.begin(), blockEncrypted.end());

  Bytes header;
  appendText(header, "MPQ\x1A");
  append32(header, kArchiveHeaderSize);
  // The archive size runs from archiveStart to the current end, with both tables included.
  append32(header, std::uint32_t(out.size() - archiveStart));
  append16(header, 0);  // format version 1
  append16(header, options.sectorShift);
  append32(header, hashOffset);
  append32(header, blockOffset);
  append32(header, hashSize);
  append32(header, std::uint32_t(all.size()));
  // Copies the finished header over the reserved zeros.
  std::copy(header.begin(), header.end(), out.begin() + std::ptrdiff_t(archiveStart));
  return out;
}

void makeArchiveMap(const std::filesystem::path& path, const std::vector<MapFile>& files,
                    const ArchiveOptions& options) {
  writeFileBytes(path, buildArchiveMap(files, options));
}

// Backslashes in names become folders, e.g. "a\b.blp" is written to folder/a/b.blp after creating
// folder/a.
void makeFolderMap(const std::filesystem::path& folder, const std::vector<MapFile>& files) {
  for (const MapFile& file : files) {
    std::string relative = file.name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path target = folder / relative;
    std::filesystem::create_directories(target.parent_path());
    writeFileBytes(target, file.bytes);
  }
}

// `field` is a byte offset inside the archive header. map.at throws std::out_of_range when the map
// is too short.
std::uint32_t headerWord(const Bytes& map, std::size_t field) {
  const std::size_t at = kMapHeaderSize + field;
  return std::uint32_t{map.at(at)} | std::uint32_t{map.at(at + 1)} << 8 |
         std::uint32_t{map.at(at + 2)} << 16 | std::uint32_t{map.at(at + 3)} << 24;
}

// Takes the map by value and returns the changed copy.
Bytes withHeaderWord(Bytes map, std::size_t field, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    map.at(kMapHeaderSize + field + i) = std::uint8_t(value >> (8 * i));
  return map;
}

namespace {

// Word `word` of entry `entry` of the table whose offset and entry count the
// header holds at `offsetField` and `countField`.
Bytes withTableWord(Bytes map, std::size_t offsetField, std::size_t countField,
                    std::string_view keyName, std::size_t entry, std::size_t word,
                    std::uint32_t value) {
  const std::size_t at = kMapHeaderSize + headerWord(map, offsetField);
  // Hash and block entries are both 16 bytes: the hash entry is 4+4+2+2+4 and the block entry is
  // four words.
  const std::size_t length = std::size_t(headerWord(map, countField)) * 16;
  // Refuses a table that runs past the map, or a word beyond the table's last entry.
  if (at + length > map.size() || (entry * 16 + word * 4 + 4) > length)
    throw std::logic_error("no such table entry");
  const std::span<std::uint8_t> table(map.data() + at, length);
  const std::uint32_t key = mpqHash(keyName, MpqHash::FileKey);
  // Decrypting and re-encrypting the whole table with the same key keeps every other entry as it
  // was.
  mpqDecrypt(table, key);
  for (std::size_t i = 0; i < 4; ++i)
    table[entry * 16 + word * 4 + i] = std::uint8_t(value >> (8 * i));
  mpqEncrypt(table, key);
  return map;
}

}  // namespace

Bytes withBlockWord(Bytes map, std::size_t block, std::size_t word, std::uint32_t value) {
  // Header fields 20 and 28 hold the block table's offset and entry count, as buildArchiveMap
  // writes them.
  return withTableWord(std::move(map), 20, 28, "(block table)", block, word, value);
}

Bytes withHashWord(Bytes map, std::size_t entry, std::size_t word, std::uint32_t value) {
  // Header fields 16 and 24 hold the hash table's offset and size.
  return withTableWord(std::move(map), 16, 24, "(hash table)", entry, word, value);
}

// The same seed always yields the same bytes; each byte is the top eight bits of the next state.
Bytes noiseBytes(std::size_t size, std::uint32_t seed) {
  Bytes out(size);
  for (std::uint8_t& byte : out) {
    seed = seed * 1664525u + 1013904223u;  // a linear congruential step
    byte = std::uint8_t(seed >> 24);
  }
  return out;
}

std::vector<MapFile> standardMapFiles() {
  // Import list: two words, the byte 13, the old import's name and a NUL.
  Bytes importList;
  append32(importList, 1);  // version
  append32(importList, 1);  // one entry
  importList.push_back(13);
  appendText(importList, kOldImport);
  importList.push_back(0);

  Bytes info;
  append32(info, 25);  // the info file's version
  appendText(info, "Kelvaro test map");
  info.push_back(0);
  Bytes script;
  appendText(script, "function main takes nothing returns nothing\nendfunction\n");

  // A texture's worth: a repeating start that compresses, noise that does not.
  Bytes old;
  // 4 + 3000 + 7000 = 10004 bytes in all.
  appendText(old, "BLP1");
  for (int i = 0; i < 3000; ++i) old.push_back(std::uint8_t(i % 7));
  const Bytes noise = noiseBytes(7000, 12345);
  old.insert(old.end(), noise.begin(), noise.end());
  return {
      {"war3map.w3i", info}, {"war3map.j", script}, {"war3map.imp", importList}, {kOldImport, old}};
}

void makeStandardMap(const std::filesystem::path& path) {
  // Uses makeArchiveMap's default options.
  makeArchiveMap(path, standardMapFiles());
}

Bytes readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Throws when the file cannot be opened; otherwise returns every byte.
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // Truncates any existing file, and a failed write is reported only after writing.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvaro::testing
