// Writes the seeds of fuzz_map into a folder: the fixture map stored each
// way, and copies with one field of the header, the tables or a file's
// sector offsets changed. Usage: map_fuzz_seeds <folder>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "map_fixture.h"
#include "mpq_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvaro::testing;

// The archive starts this many bytes into the map file; withSectorShift and the sector edits below
// add it to archive-relative offsets.
constexpr std::size_t kArchiveAt = 512;

// Little-endian 32-bit read: bytes 01 02 00 00 at `at` give 0x201; the caller keeps at + 3 inside
// b.
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
// Writes v low byte first, the inverse of get32.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The sector size shift is the header's 16-bit word at 14; the hash table's
// offset follows it at 16.
Bytes withSectorShift(Bytes map, std::uint16_t shift) {
  // Low byte then high byte, the same little-endian order: 0x1F becomes 1F 00.
  map[kArchiveAt + 14] = std::uint8_t(shift);
  map[kArchiveAt + 15] = std::uint8_t(shift >> 8);
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  // Any other argument count prints the usage and exits with 2.
  if (argc != 2) {
    std::cerr << "usage: map_fuzz_seeds <folder>\n";
    return 2;
  }
  const fs::path folder = argv[1];
  fs::create_directories(folder);
  const std::vector<MapFile> files = standardMapFiles();
  std::vector<std::pair<std::string, Bytes>> seeds = {
      {"standard", buildArchiveMap(files)},
      {"plain", buildArchiveMap(files, {.storage = Storage::Plain})},
      {"single-unit", buildArchiveMap(files, {.singleUnit = true})},
      {"encrypted", buildArchiveMap(files, {.encrypted = true, .keyAdjusted = true})},
      {"no-listfile", buildArchiveMap(files, {.listfile = false})},
      {"full-hash-table",
       buildArchiveMap(files, {.listfile = false, .attributes = false, .hashTableSize = 4})},
      {"full-with-listfile", buildArchiveMap(files, {.hashTableSize = 8})},
  };
  // Every mutation below starts from this unchanged standard map.
  const Bytes base = buildArchiveMap(files);
  // Index of kOldImport's entry in base's block table; the optional is dereferenced unchecked, so
  // the standard map must hold that file.
  const std::uint32_t oldBlock = *openMpq(base)->findBlock(kOldImport);
  // Header mutations name a byte offset in the header (8, 16, 20, 24, 28); block mutations name
  // one of the old import's four block-entry words by index 0 to 3, each changing a single word.
  const std::vector<std::pair<std::string, Bytes>> mutations = {
      {"header-archive-size-huge", withHeaderWord(base, 8, 0xFFFFFFF0)},
      {"header-sector-shift-31", withSectorShift(base, 0x1F)},
      {"header-hash-offset-past-end", withHeaderWord(base, 16, 0x7FFFFFF0)},
      {"header-hash-offset-minus-1", withHeaderWord(base, 16, headerWord(base, 16) - 1)},
      {"header-block-offset-past-end", withHeaderWord(base, 20, 0x7FFFFFF0)},
      {"header-block-offset-in-hash", withHeaderWord(base, 20, headerWord(base, 16))},
      {"header-hash-count-3", withHeaderWord(base, 24, 3)},
      {"header-hash-count-huge", withHeaderWord(base, 24, 0x10000000)},
      {"header-block-count-huge", withHeaderWord(base, 28, 0x0FFFFFFF)},
      {"header-block-count-0", withHeaderWord(base, 28, 0)},
      {"block-offset-past-end", withBlockWord(base, oldBlock, 0, 0x7FFFFFF0)},
      {"block-compressed-size-huge", withBlockWord(base, oldBlock, 1, 0xFFFFFFF0)},
      {"block-file-size-huge", withBlockWord(base, oldBlock, 2, 0xFFFFFFF0)},
      {"block-file-size-double",
       withBlockWord(base, oldBlock, 2, std::uint32_t(files[3].bytes.size() * 2))},
      {"block-flags-imploded", withBlockWord(base, oldBlock, 3, kMpqExists | kMpqImploded)},
      {"block-flags-encrypted",
       withBlockWord(base, oldBlock, 3, kMpqExists | kMpqCompressed | kMpqEncrypted)},
      {"block-flags-sector-crc",
       withBlockWord(base, oldBlock, 3, kMpqExists | kMpqCompressed | kMpqSectorCrc)},
      {"block-flags-single-unit",
       withBlockWord(base, oldBlock, 3, kMpqExists | kMpqCompressed | kMpqSingleUnit)},
      {"block-flags-deleted", withBlockWord(base, oldBlock, 3, kMpqCompressed)},
      {"hash-block-index-huge", withHashWord(base, 0, 3, 0x00FFFFFF)},
      {"hash-entry-deleted", withHashWord(base, 0, 3, kMpqHashDeleted)},
  };
  seeds.insert(seeds.end(), mutations.begin(), mutations.end());
  // The old import's sector offsets: the first past the file, and two out of order.
  const MpqBlockEntry block = openMpq(base)->blockTable[oldBlock];
  // The block's offset counts from the archive's start, so kArchiveAt turns it into the file
  // position of the sector offset table.
  const std::size_t sectors = kArchiveAt + block.offset;
  Bytes pastEnd = base, outOfOrder = base;
  // The word at +4 is pushed far past the end of the file.
  put32(pastEnd, sectors + 4, 0x7FFFFFF0);
  // Both reads come from base, so swapping the words at +4 and +8 never reads a half-written
  // value.
  put32(outOfOrder, sectors + 4, get32(base, sectors + 8));
  put32(outOfOrder, sectors + 8, get32(base, sectors + 4));
  seeds.push_back({"sector-offset-past-end", pastEnd});
  seeds.push_back({"sector-offsets-out-of-order", outOfOrder});
  // Each seed is written as <name>.w3x; two seeds of the same name would leave only the later one.
  for (const auto& [name, bytes] : seeds) writeFileBytes(folder / (name + ".w3x"), bytes);
  std::cout << seeds.size() << " seeds in " << folder << "\n";
  return 0;
}
