/*
 * Reads version 1 MPQ archives for tests. openMpq looks for the header at 512-byte steps, then
 * reads and decrypts the hash and block tables into an MpqView that keeps a span of the caller's
 * bytes. MpqView::read finds a name through findBlock, copies the block's stored bytes and derives
 * the file key when the block is encrypted. It then hands the bytes to the single-unit,
 * compressed-sector or plain-sector reader, chosen by the block flags. Hashing and the cipher
 * share one crypt table built on first use. Failures return nothing and, when a string is given,
 * leave the reason in it.
 */
#include "mpq_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace kelvaro::testing {
namespace {

// Version 1 headers hold 32 bytes; openMpq reads its fields from offsets 4 to 28 of this span.
constexpr std::uint32_t kHeaderSize = 32;
// The header is looked for only at multiples of this step, so a 512-byte map header in front is
// stepped over.
constexpr std::uint32_t kHeaderStep = 512;
// Larger tables or files than these are damage, not maps.
constexpr std::uint32_t kMaxTableEntries = 1u << 20;
// read refuses blocks whose fileSize is above this before copying or inflating anything.
constexpr std::uint32_t kMaxFileBytes = 256u << 20;
// With the largest shift, 512 << 16 is 32 MiB, which still fits the uint32 sectorSize.
constexpr std::uint16_t kMaxSectorShift = 16;

// Rule: 0x500 words from the seed 0x00100001, each half from two steps of
// seed = (seed * 125 + 3) mod 0x2AAAAB, filled column by column.
const std::array<std::uint32_t, 0x500>& cryptTable() {
  // A function-local static, so the table is built once, on the first call from hashing or the
  // cipher.
  static const std::array<std::uint32_t, 0x500> table = [] {
    std::array<std::uint32_t, 0x500> t{};
    std::uint32_t seed = 0x00100001;
    for (std::uint32_t column = 0; column < 0x100; ++column) {
      for (std::uint32_t row = 0; row < 5; ++row) {
        seed = (seed * 125 + 3) % 0x2AAAAB;
        const std::uint32_t high = (seed & 0xFFFF) << 16;
        seed = (seed * 125 + 3) % 0x2AAAAB;
        // Row r of the table is the 256-word part used by hash kind r; row 4 (from 0x400) feeds
        // the cipher's seed.
        t[row * 0x100 + column] = high | (seed & 0xFFFF);
      }
    }
    return t;
  }();
  return table;
}

// Bounds are not checked here; callers check sizes before reading.
std::uint32_t little32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
std::uint16_t little16(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The bytes promote to int before the shift, so the high byte is not lost.
  return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}
void putLittle32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// One cipher for both directions: `plainOf` picks the plain word that feeds
// the next step (the input when decrypting, the output when encrypting).
template <bool kEncrypt>
void cipher(std::span<std::uint8_t> bytes, std::uint32_t key) {
  const auto& table = cryptTable();
  std::uint32_t seed = 0xEEEEEEEE;
  // Stops once fewer than 4 bytes remain, so a trailing 1 to 3 bytes are left as they were.
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    seed += table[0x400 + (key & 0xFF)];
    const std::uint32_t in = little32(bytes, at);
    const std::uint32_t out = in ^ (key + seed);
    // Feeding the plain word in both directions keeps the key and seed schedules the same, so
    // decrypting with the same key undoes encrypting.
    const std::uint32_t plain = kEncrypt ? in : out;
    key = ((~key << 0x15) + 0x11111111) | (key >> 0x0B);
    seed = plain + seed + (seed << 5) + 3;
    putLittle32(bytes, at, out);
  }
}

// Lets callers write `return fail(why, ...)` from bool functions; `why` may be null.
bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// Same as fail, for functions returning std::optional.
std::nullopt_t missing(std::string* why, std::string text) {
  fail(why, std::move(text));
  return std::nullopt;
}

// Rule: a sector whose stored size is below its real size starts with a
// compression mask byte; only zlib (0x02) is read here.
bool inflateSector(std::span<const std::uint8_t> stored, std::size_t expected, Bytes& out,
                   std::string* why) {
  if (stored.empty()) return fail(why, "empty compressed sector");
  if (stored[0] != kMpqZlib)
    return fail(why, "compression mask " + std::to_string(stored[0]) + " not read");
  // Appends after what `out` already holds, because readCompressedSectors builds the file sector
  // by sector into one buffer.
  const std::size_t start = out.size();
  out.resize(start + expected);
  uLongf length = uLongf(expected);
  // Skips the mask byte at stored[0]; the rest must be a zlib stream.
  const int status =
      uncompress(out.data() + start, &length, stored.data() + 1, uLong(stored.size() - 1));
  // The inflated length must equal the expected size exactly; a short stream counts as damage as
  // much as a bad one.
  if (status != Z_OK || length != expected) return fail(why, "zlib data damaged");
  return true;
}

// Rule: stored at its size, a sector is the data itself; smaller, compressed.
bool appendSector(std::span<const std::uint8_t> stored, std::size_t expected, Bytes& out,
                  std::string* why) {
  // A sector that would not shrink under compression is stored raw at its full size, so equal
  // sizes mean no mask byte.
  if (stored.size() == expected) {
    out.insert(out.end(), stored.begin(), stored.end());
    return true;
  }
  if (stored.size() > expected) return fail(why, "sector larger than its data");
  return inflateSector(stored, expected, out, why);
}

// `stored` is taken by value, so decryption works on this copy; the whole unit is decrypted with
// the file key, with no sector index added.
bool readSingleUnit(Bytes stored, const MpqBlockEntry& block, std::optional<std::uint32_t> key,
                    Bytes& out, std::string* why) {
  if (key) mpqDecrypt(stored, *key);
  // Uncompressed, or stored at least as large as the file: the data is the bytes themselves, cut
  // to fileSize.
  if (!(block.flags & kMpqCompressed) || stored.size() >= block.fileSize) {
    if (stored.size() < block.fileSize) return fail(why, "single unit shorter than its file");
    out.assign(stored.begin(), stored.begin() + std::ptrdiff_t(block.fileSize));
    return true;
  }
  // Otherwise the whole file is one masked zlib unit.
  return inflateSector(stored, block.fileSize, out, why);
}

bool readPlainSectors(Bytes stored, const MpqBlockEntry& block, std::uint32_t sectorSize,
                      std::optional<std::uint32_t> key, Bytes& out, std::string* why) {
  if (stored.size() < block.fileSize) return fail(why, "file data shorter than its size");
  // Trimmed before decryption, so the last sector's length comes from the file size and not from
  // compressedSize.
  stored.resize(block.fileSize);
  if (key) {
    // Sector i is decrypted with key + i; for example, with fileSize 5000 and sectorSize 4096,
    // bytes 0..4095 use key and the last 904 bytes use key + 1.
    for (std::size_t at = 0, i = 0; at < stored.size(); at += sectorSize, ++i) {
      const std::size_t length = std::min<std::size_t>(sectorSize, stored.size() - at);
      mpqDecrypt(std::span(stored).subspan(at, length), *key + std::uint32_t(i));
    }
  }
  out = std::move(stored);
  return true;
}

// Rule: a compressed file in sectors starts with sector count + 1 offsets
// (relative to the file's start, encrypted with key - 1); sector i lies
// between offsets i and i + 1 and is encrypted with key + i.
bool readCompressedSectors(Bytes stored, const MpqBlockEntry& block, std::uint32_t sectorSize,
                           std::optional<std::uint32_t> key, Bytes& out, std::string* why) {
  // Rounds up: fileSize 10000 with 4096-byte sectors gives 3 sectors and (3 + 1) * 4 = 16 table
  // bytes.
  const std::size_t sectors = (std::size_t(block.fileSize) + sectorSize - 1) / sectorSize;
  const std::size_t tableBytes = (sectors + 1) * 4;
  if (stored.size() < tableBytes) return fail(why, "sector offset table cut short");
  // The table is decrypted in its own copy, so the sector bytes in `stored` are not touched by its
  // key.
  Bytes table(stored.begin(), stored.begin() + std::ptrdiff_t(tableBytes));
  if (key) mpqDecrypt(table, *key - 1);
  std::vector<std::uint32_t> offsets(sectors + 1);
  for (std::size_t i = 0; i <= sectors; ++i) offsets[i] = little32(table, i * 4);
  // Offsets count from the start of the file's data, so the first sector must begin at or after
  // the table's end.
  if (offsets[0] < tableBytes) return fail(why, "first sector inside the offset table");
  for (std::size_t i = 0; i < sectors; ++i) {
    // Each offset is checked against the next and against the stored size before any subspan is
    // taken.
    if (offsets[i + 1] < offsets[i] || offsets[i + 1] > stored.size())
      return fail(why, "sector offset out of order or past the file");
  }
  out.clear();
  out.reserve(block.fileSize);
  for (std::size_t i = 0; i < sectors; ++i) {
    std::span<std::uint8_t> sector =
        std::span(stored).subspan(offsets[i], offsets[i + 1] - offsets[i]);
    // Decrypts in place inside `stored`, each sector with its own index added to the key.
    if (key) mpqDecrypt(sector, *key + std::uint32_t(i));
    // Every sector but the last holds sectorSize bytes; in the 10000-byte example the last holds
    // 10000 - 2 * 4096 = 1808.
    const std::size_t expected = std::min<std::size_t>(sectorSize, block.fileSize - i * sectorSize);
    if (!appendSector(sector, expected, out, why)) return false;
  }
  return true;
}

// Splits on ';', CR, LF and NUL, dropping empty pieces, so "a;;b\r\n" gives {"a", "b"}.
std::vector<std::string> splitNames(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> names;
  std::string name;
  for (std::uint8_t byte : bytes) {
    if (byte == ';' || byte == '\r' || byte == '\n' || byte == 0) {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.push_back(char(byte));
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

bool isPowerOfTwo(std::uint32_t n) {
  // n & (n - 1) clears the lowest set bit, so it is zero only when a single bit is set; zero
  // itself is ruled out first.
  return n != 0 && (n & (n - 1)) == 0;
}

// Reads and decrypts a table of `entries` entries of 16 bytes at `offset`
// (relative to the archive header).
std::optional<Bytes> readTable(std::span<const std::uint8_t> file, std::uint32_t headerOffset,
                               std::uint32_t offset, std::uint32_t entries,
                               std::string_view keyName, std::string* why) {
  // 64-bit sums, so a large offset plus the header offset cannot wrap round.
  const std::uint64_t start = std::uint64_t{headerOffset} + offset;
  const std::uint64_t length = std::uint64_t{entries} * 16;
  // start is checked first so that file.size() - start cannot underflow.
  if (start > file.size() || length > file.size() - start) {
    return missing(why, std::string(keyName) + " past the end of the file");
  }
  Bytes table(file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(start + length));
  // The table's key is the FileKey hash of its name, "(hash table)" or "(block table)".
  mpqDecrypt(table, mpqHash(keyName, MpqHash::FileKey));
  return table;
}

}  // namespace

std::uint32_t mpqHash(std::string_view name, MpqHash kind) {
  const auto& table = cryptTable();
  std::uint32_t seed1 = 0x7FED7FED, seed2 = 0xEEEEEEEE;
  for (char c : name) {
    std::uint32_t ch = static_cast<unsigned char>(c);
    // Only ASCII letters are upper-cased; bytes above 0x7F are left as they are.
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    if (ch == '/') ch = '\\';
    // The kind picks the table's 256-word part: FileKey, for example, reads from 0x300 + ch.
    seed1 = table[std::uint32_t(kind) * 0x100 + ch] ^ (seed1 + seed2);
    seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
  }
  return seed1;
}

std::uint32_t mpqFileKey(std::string_view name, std::uint32_t blockOffset, std::uint32_t fileSize,
                         std::uint32_t flags) {
  // The key uses only the name after its last separator, so "war3mapImported\old.blp" is keyed as
  // "old.blp".
  const std::size_t cut = name.find_last_of("\\/");
  const std::string_view bare = cut == std::string_view::npos ? name : name.substr(cut + 1);
  std::uint32_t key = mpqHash(bare, MpqHash::FileKey);
  // With the key adjusted, the same name stored at another offset or size gets another key.
  if (flags & kMpqKeyAdjusted) key = (key + blockOffset) ^ fileSize;
  return key;
}

void mpqEncrypt(std::span<std::uint8_t> bytes, std::uint32_t key) {
  cipher<true>(bytes, key);
}
void mpqDecrypt(std::span<std::uint8_t> bytes, std::uint32_t key) {
  cipher<false>(bytes, key);
}

std::optional<std::uint32_t> MpqView::findBlock(std::string_view name) const {
  if (hashTable.empty()) return std::nullopt;
  // The hash table's size is a power of two (openMpq requires it), so masking wraps indices: with
  // 16 entries, start 14 and i = 3 give entry 1.
  const std::uint32_t mask = std::uint32_t(hashTable.size() - 1);
  const std::uint32_t start = mpqHash(name, MpqHash::TableIndex) & mask;
  // An entry matches only when both name hashes agree, so a collision on the index alone is
  // stepped past.
  const std::uint32_t a = mpqHash(name, MpqHash::NameA), b = mpqHash(name, MpqHash::NameB);
  // A full table has no free entry to stop at: look at each entry once.
  for (std::uint32_t i = 0; i < hashTable.size(); ++i) {
    const MpqHashEntry& entry = hashTable[(start + i) & mask];
    // A never-used entry ends the probe chain; a deleted one does not, and probing goes on past
    // it.
    if (entry.blockIndex == kMpqHashFree) return std::nullopt;
    // Block indices past the block table are treated as no match, so blockTable[*index] in read
    // stays in range.
    if (entry.blockIndex != kMpqHashDeleted && entry.nameA == a && entry.nameB == b &&
        entry.blockIndex < blockTable.size())
      return entry.blockIndex;
  }
  return std::nullopt;
}

std::optional<Bytes> MpqView::read(std::string_view name, std::string* why) const {
  const std::optional<std::uint32_t> index = findBlock(name);
  if (!index) return missing(why, "no file " + std::string(name));
  const MpqBlockEntry& block = blockTable[*index];
  if (!(block.flags & kMpqExists)) return missing(why, "block marked deleted");
  if (block.flags & kMpqImploded) return missing(why, "imploded files not read");
  if (block.fileSize > kMaxFileBytes) return missing(why, "file too large");
  // 64-bit sum and a subtraction after the start check, as in readTable, so neither can wrap.
  const std::uint64_t start = std::uint64_t{headerOffset} + block.offset;
  if (start > wholeFile.size() || block.compressedSize > wholeFile.size() - start)
    return missing(why, "file data past the end of the archive");
  Bytes stored(wholeFile.begin() + std::ptrdiff_t(start),
               wholeFile.begin() + std::ptrdiff_t(start + block.compressedSize));
  std::optional<std::uint32_t> key;
  // The key needs the name as it was asked for, since it is derived from the name rather than
  // stored.
  if (block.flags & kMpqEncrypted)
    key = mpqFileKey(name, block.offset, block.fileSize, block.flags);

  Bytes out;
  bool ok = true;
  // An empty file reads as empty bytes whatever its flags, before any reader looks at its data.
  if (block.fileSize == 0) {
    ok = true;
  } else if (block.flags & kMpqSingleUnit) {
    ok = readSingleUnit(std::move(stored), block, key, out, why);
  } else if (block.flags & kMpqCompressed) {
    ok = readCompressedSectors(std::move(stored), block, sectorSize, key, out, why);
  } else {
    ok = readPlainSectors(std::move(stored), block, sectorSize, key, out, why);
  }
  if (!ok) return std::nullopt;
  return out;
}

std::vector<std::string> MpqView::listfile() const {
  // No reason string is passed, so a missing or unreadable listfile gives an empty list.
  const std::optional<Bytes> bytes = read("(listfile)");
  return bytes ? splitNames(*bytes) : std::vector<std::string>{};
}

// Rule: (attributes) is a version (100), a flags word (1: CRC32s, 2: file
// times, 4: MD5s), then the arrays in that order, one element per block.
std::optional<std::vector<std::uint32_t>> MpqView::attributeCrcs(std::string* why) const {
  const std::optional<Bytes> bytes = read("(attributes)", why);
  if (!bytes) return std::nullopt;
  // The first 8 bytes are the version and flags words; anything shorter, or another version, is
  // refused.
  if (bytes->size() < 8 || little32(*bytes, 0) != 100)
    return missing(why, "attributes header damaged");
  if (!(little32(*bytes, 4) & 1)) return missing(why, "attributes hold no CRC32");
  // The CRC array comes first after the header, so its size check needs only 4 bytes per block;
  // later arrays are not read.
  if (bytes->size() < 8 + 4 * blockTable.size())
    return missing(why, "attributes shorter than the block table");
  std::vector<std::uint32_t> crcs(blockTable.size());
  for (std::size_t i = 0; i < crcs.size(); ++i) crcs[i] = little32(*bytes, 8 + 4 * i);
  return crcs;
}

std::optional<MpqView> openMpq(std::span<const std::uint8_t> wholeFile, std::string* why) {
  std::size_t at = 0;
  // The 'M' 'P' 'Q' 0x1A magic is looked for only at offsets 0, 512, 1024 and so on.
  while (at + kHeaderSize <= wholeFile.size() &&
         !(wholeFile[at] == 'M' && wholeFile[at + 1] == 'P' && wholeFile[at + 2] == 'Q' &&
           wholeFile[at + 3] == 0x1A))
    at += kHeaderStep;
  if (at + kHeaderSize > wholeFile.size())
    return missing(why, "no archive header at a multiple of 512");
  // headerOffset is stored in 32 bits, so larger offsets are refused.
  if (at > UINT32_MAX) return missing(why, "archive header too far");

  MpqView view;
  view.wholeFile = wholeFile;
  view.headerOffset = std::uint32_t(at);
  const std::span<const std::uint8_t> header = wholeFile.subspan(at, kHeaderSize);
  const std::uint32_t headerSize = little32(header, 4);
  const std::uint16_t version = little16(header, 12);
  const std::uint16_t shift = little16(header, 14);
  // headerSize may exceed 32, but only the first 32 bytes are read; version 0 in the file is
  // format version 1.
  if (headerSize < kHeaderSize || version != 0) return missing(why, "not a version 1 header");
  if (shift > kMaxSectorShift) return missing(why, "sector size shift too large");
  // Shift 3 gives 512 << 3 = 4096-byte sectors.
  view.sectorSize = 512u << shift;
  const std::uint32_t hashOffset = little32(header, 16), blockOffset = little32(header, 20);
  const std::uint32_t hashEntries = little32(header, 24), blockEntries = little32(header, 28);
  if (!isPowerOfTwo(hashEntries) || hashEntries > kMaxTableEntries)
    return missing(why, "hash table size not a power of two");
  if (blockEntries > kMaxTableEntries) return missing(why, "block table too large");

  const std::optional<Bytes> hashes =
      readTable(wholeFile, view.headerOffset, hashOffset, hashEntries, "(hash table)", why);
  // The block table is read only after the hash table, so `why` holds the first failure.
  const std::optional<Bytes> blocks = hashes ? readTable(wholeFile, view.headerOffset, blockOffset,
                                                         blockEntries, "(block table)", why)
                                             : std::nullopt;
  if (!blocks) return std::nullopt;
  for (std::size_t i = 0; i < hashEntries; ++i) {
    const std::size_t e = i * 16;
    // Field order follows MpqHashEntry: nameA, nameB, locale, platform, blockIndex.
    view.hashTable.push_back({little32(*hashes, e), little32(*hashes, e + 4),
                              little16(*hashes, e + 8), little16(*hashes, e + 10),
                              little32(*hashes, e + 12)});
  }
  for (std::size_t i = 0; i < blockEntries; ++i) {
    const std::size_t e = i * 16;
    // Field order follows MpqBlockEntry: offset, compressedSize, fileSize, flags.
    view.blockTable.push_back({little32(*blocks, e), little32(*blocks, e + 4),
                               little32(*blocks, e + 8), little32(*blocks, e + 12)});
  }
  return view;
}

}  // namespace kelvaro::testing
