// The check of a map's tables before StormLib sees them: each table field
// that StormLib trusts to allocate or to abort on, changed alone.
#include "map/archive_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "map_fixture.h"
#include "mpq_reader.h"

namespace kelvaro::map {
namespace {

using testing::Bytes;

std::optional<MapErrorCode> codeOf(const Bytes& map) {
  const std::optional<MapError> error = checkArchiveTables(map);
  return error ? std::optional(error->code) : std::nullopt;
}

// The map with the first word of a block's data (a compressed file's first
// sector offset) changed.
Bytes withFirstSectorOffset(Bytes map, std::uint32_t block, std::uint32_t value) {
  const auto view = testing::openMpq(map);
  const std::size_t at = view->headerOffset + view->blockTable.at(block).offset;
  for (std::size_t i = 0; i < 4; ++i) map.at(at + i) = std::uint8_t(value >> (8 * i));
  return map;
}

Bytes withSectorShift(Bytes map, std::uint16_t shift) {
  map.at(512 + 14) = std::uint8_t(shift);
  map.at(512 + 15) = std::uint8_t(shift >> 8);
  return map;
}

// The same in an encrypted file, through its key.
Bytes withEncryptedFirstSectorOffset(Bytes map, std::string_view name, std::uint32_t value) {
  const auto view = testing::openMpq(map);
  const auto& block = view->blockTable.at(*view->findBlock(name));
  const std::uint32_t key = testing::mpqFileKey(name, block.offset, block.fileSize, block.flags);
  const std::span<std::uint8_t> table(map.data() + view->headerOffset + block.offset, 4);
  testing::mpqDecrypt(table, key - 1);
  for (std::size_t i = 0; i < 4; ++i) table[i] = std::uint8_t(value >> (8 * i));
  testing::mpqEncrypt(table, key - 1);
  return map;
}

TEST(ArchiveCheck, PassesSoundArchivesStoredEveryWay) {
  const auto files = testing::standardMapFiles();
  const testing::ArchiveOptions options[] = {
      {},
      {.mapHeader = false},
      {.storage = testing::Storage::Plain},
      {.singleUnit = true},
      {.encrypted = true, .keyAdjusted = true},
      {.listfile = false, .attributes = false, .hashTableSize = 4},
      {.hashTableSize = 1024},
  };
  for (const auto& o : options) EXPECT_EQ(codeOf(testing::buildArchiveMap(files, o)), std::nullopt);
}

TEST(ArchiveCheck, RefusesTablesStormLibWouldTrust) {
  const auto files = testing::standardMapFiles();
  const Bytes map = testing::buildArchiveMap(files);
  const auto view = testing::openMpq(map);
  ASSERT_TRUE(view);
  const std::uint32_t old = *view->findBlock(testing::kOldImport);
  const std::uint32_t usedEntry =
      std::uint32_t(std::find_if(view->hashTable.begin(), view->hashTable.end(),
                                 [](const auto& e) { return e.blockIndex < 0xFFFFFFFE; }) -
                    view->hashTable.begin());
  const std::uint32_t otherEntry =
      std::uint32_t(std::find_if(view->hashTable.begin(), view->hashTable.end(),
                                 [&](const auto& e) {
                                   return e.blockIndex < 0xFFFFFFFE && e.blockIndex != old;
                                 }) -
                    view->hashTable.begin());
  const std::uint32_t oldEntry =
      std::uint32_t(std::find_if(view->hashTable.begin(), view->hashTable.end(),
                                 [&](const auto& e) { return e.blockIndex == old; }) -
                    view->hashTable.begin());
  const std::uint32_t hashOffset = testing::headerWord(map, 16);
  using Code = MapErrorCode;
  const struct {
    const char* what;
    Bytes map;
    std::optional<Code> code;
  } cases[] = {
      // Allocations StormLib makes from the counts alone.
      {"block count 2^28 - 1", testing::withHeaderWord(map, 28, 0x0FFFFFFF), Code::ArchiveDamaged},
      {"hash count 2^28", testing::withHeaderWord(map, 24, 0x10000000), Code::ArchiveDamaged},
      // Sectors of 512 << 253 bytes, 0 in 32 bits: StormLib divides by it.
      {"sector size shift 253", withSectorShift(map, 253), Code::ArchiveDamaged},
      {"sector size shift 17", withSectorShift(map, 17), Code::ArchiveDamaged},
      {"sector size shift 16", withSectorShift(map, 16), std::nullopt},
      // Adding a file aborts StormLib on an assertion.
      {"block count 0", testing::withHeaderWord(map, 28, 0), Code::CannotRewrite},
      {"block table over the hash table", testing::withHeaderWord(map, 20, hashOffset),
       Code::CannotRewrite},
      {"hash entry past the block table", testing::withHashWord(map, usedEntry, 3, 0x00FFFFFF),
       Code::CannotRewrite},
      {"hash entry naming a block that does not exist", testing::withBlockWord(map, old, 3, 0x200),
       Code::CannotRewrite},
      // Irregular, refused for writing.
      {"hash table past the end", testing::withHeaderWord(map, 16, 0x7FFFFFF0),
       Code::CannotRewrite},
      {"block table past the end", testing::withHeaderWord(map, 20, 0x7FFFFFF0),
       Code::CannotRewrite},
      {"hash count 3", testing::withHeaderWord(map, 24, 3), Code::CannotRewrite},
      {"file data past the end", testing::withBlockWord(map, old, 0, 0x7FFFFFF0),
       Code::CannotRewrite},
      {"compressed size past the end", testing::withBlockWord(map, old, 1, 0xFFFFFFF0),
       Code::CannotRewrite},
      // StormLib reads the first sector offset's bytes into a table of whole words.
      {"first sector offset 45", withFirstSectorOffset(map, old, 45), Code::ArchiveDamaged},
      {"first sector offset 9 and a hash entry past the block table",
       testing::withHashWord(withFirstSectorOffset(map, old, 9), otherEntry, 3, 0x00FFFFFF),
       Code::ArchiveDamaged},
      {"first sector offset 47 of a block no hash entry names",
       testing::withHashWord(withFirstSectorOffset(map, old, 47), oldEntry, 3, 0xFFFFFFFE),
       Code::ArchiveDamaged},
      {"first sector offset 45 and a hash table reaching past the end",
       testing::withHeaderWord(withFirstSectorOffset(map, old, 45), 24, 272), Code::ArchiveDamaged},
      {"first sector offset 48", withFirstSectorOffset(map, old, 48), std::nullopt},
      // What a file holds is the reader's business.
      {"file size huge", testing::withBlockWord(map, old, 2, 0xFFFFFFF0), std::nullopt},
      {"deleted entry", testing::withHashWord(map, usedEntry, 3, 0xFFFFFFFE), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(codeOf(c.map), c.code) << c.what;
}

// StormLib reads the listfile and the attributes at open, with the keys of
// their names.
TEST(ArchiveCheck, LooksAtTheSectorTablesOfEncryptedFilesItKnowsTheNamesOf) {
  const Bytes map = testing::buildArchiveMap(testing::standardMapFiles(),
                                             {.encrypted = true, .keyAdjusted = true});
  EXPECT_EQ(codeOf(map), std::nullopt);
  for (const char* name : {"(listfile)", "(attributes)"}) {
    EXPECT_EQ(codeOf(withEncryptedFirstSectorOffset(map, name, 45)), MapErrorCode::ArchiveDamaged)
        << name;
    EXPECT_EQ(codeOf(withEncryptedFirstSectorOffset(map, name, 48)), std::nullopt) << name;
  }
  // Other files' keys come from the names the caller knows.
  const Bytes badImport = withEncryptedFirstSectorOffset(map, testing::kOldImport, 45);
  EXPECT_EQ(codeOf(badImport), std::nullopt);
  const std::vector<std::string> names = {"war3map.j", testing::kOldImport};
  const std::optional<MapError> error = checkArchiveTables(badImport, names);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, MapErrorCode::ArchiveDamaged);
}

TEST(ArchiveCheck, FindsTheHeaderOnlyAtMultiplesOf512) {
  const Bytes map = testing::buildArchiveMap(testing::standardMapFiles());
  EXPECT_EQ(codeOf(testing::noiseBytes(2048, 1)), MapErrorCode::ArchiveDamaged);
  EXPECT_EQ(codeOf({}), MapErrorCode::ArchiveDamaged);
  // The archive moved by 4 bytes: its header is no longer where one is looked for.
  Bytes shifted(map.begin(), map.begin() + 512);
  shifted.insert(shifted.end(), 4, 0);
  shifted.insert(shifted.end(), map.begin() + 512, map.end());
  EXPECT_EQ(codeOf(shifted), MapErrorCode::ArchiveDamaged);
  // Cut short: in the header, in the tables.
  for (std::size_t cut : {std::size_t{512 + 31}, map.size() - 1, map.size() - 200}) {
    const auto code = codeOf(Bytes(map.begin(), map.begin() + std::ptrdiff_t(cut)));
    EXPECT_TRUE(code.has_value()) << cut;
  }
}

}  // namespace
}  // namespace kelvaro::map
