// The tests' own MPQ reader and writer, which the archive tests trust: the
// format's published keys, every way of storing a file read back, and damaged
// archives refused without reading outside the bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "map_fixture.h"
#include "mpq_reader.h"

namespace kelvaro::testing {
namespace {

TEST(MpqSupport, HashesGiveTheFormatsTableKeys) {
  // The file-key hash of each table's name must give that table's key; the name hashes must ignore
  // case and slash direction, and the two name hash kinds must differ.
  EXPECT_EQ(mpqHash("(hash table)", MpqHash::FileKey), 0xC3AF3770u);
  EXPECT_EQ(mpqHash("(block table)", MpqHash::FileKey), 0xEC83B3A3u);
  EXPECT_EQ(mpqHash("war3map.j", MpqHash::NameA), mpqHash("WAR3MAP.J", MpqHash::NameA));
  EXPECT_EQ(mpqHash("a/b", MpqHash::NameB), mpqHash("A\\B", MpqHash::NameB));
  EXPECT_NE(mpqHash("war3map.j", MpqHash::NameA), mpqHash("war3map.j", MpqHash::NameB));
}

TEST(MpqSupport, EncryptionRoundTripsAndLeavesAShortTailAlone) {
  // 39 bytes are nine whole 32-bit words and three bytes over; encryption works on whole words, so
  // those three come out unchanged while the rest change.
  const Bytes plain = noiseBytes(4 * 9 + 3, 7);
  Bytes bytes = plain;
  mpqEncrypt(bytes, 0x12345678);
  EXPECT_NE(Bytes(bytes.begin(), bytes.end() - 3), Bytes(plain.begin(), plain.end() - 3));
  EXPECT_EQ(Bytes(bytes.end() - 3, bytes.end()), Bytes(plain.end() - 3, plain.end()));
  mpqDecrypt(bytes, 0x12345678);
  EXPECT_EQ(bytes, plain);
}

// Every storage this writer makes, read back by name.
TEST(MpqSupport, ReaderReadsEveryStorageTheWriterMakes) {
  // Beside the standard files, an empty file and a 20000-byte file in a subfolder, which spans
  // many sectors even at the 512-byte size of one case.
  std::vector<MapFile> files = standardMapFiles();
  files.push_back({"empty.txt", {}});
  files.push_back({"Sub\\noise.bin", noiseBytes(20000, 3)});
  const struct {
    const char* what;
    ArchiveOptions options;
  } cases[] = {
      {"zlib sectors", {}},
      {"plain sectors", {.storage = Storage::Plain}},
      {"zlib single unit", {.singleUnit = true}},
      {"plain single unit", {.storage = Storage::Plain, .singleUnit = true}},
      {"encrypted zlib", {.encrypted = true}},
      {"encrypted zlib, key adjusted", {.encrypted = true, .keyAdjusted = true}},
      {"encrypted plain, key adjusted",
       {.storage = Storage::Plain, .encrypted = true, .keyAdjusted = true}},
      {"encrypted single unit", {.singleUnit = true, .encrypted = true, .keyAdjusted = true}},
      {"512-byte sectors", {.sectorShift = 0}},
      {"no map header", {.mapHeader = false}},
      {"full hash table", {.listfile = false, .attributes = false, .hashTableSize = 8}},
  };
  for (const auto& c : cases) {
    const Bytes map = buildArchiveMap(files, c.options);
    std::string why;
    const std::optional<MpqView> view = openMpq(map, &why);
    ASSERT_TRUE(view) << c.what << ": " << why;
    // With the map header the archive starts 512 bytes in; without it, at 0.
    EXPECT_EQ(view->headerOffset, c.options.mapHeader ? 512u : 0u) << c.what;
    for (const MapFile& file : files) {
      // Each file must read back byte for byte under every set of options.
      const std::optional<Bytes> read = view->read(file.name, &why);
      ASSERT_TRUE(read) << c.what << ", " << file.name << ": " << why;
      EXPECT_EQ(*read, file.bytes) << c.what << ", " << file.name;
    }
    // A name with no entry gives no value, which is distinct from the empty file read back above.
    EXPECT_FALSE(view->read("not there")) << c.what;
  }
}

TEST(MpqSupport, ListfileAndAttributesDescribeTheFiles) {
  const std::vector<MapFile> files = standardMapFiles();
  const Bytes map = buildArchiveMap(files);
  const std::optional<MpqView> view = openMpq(map);
  ASSERT_TRUE(view);
  // Two blocks more than the files, for the listfile and the attributes the writer adds by
  // default.
  EXPECT_EQ(view->blockCount(), files.size() + 2);
  EXPECT_EQ(view->hashTableSize(), 16u);
  std::vector<std::string> names;
  for (const MapFile& file : files) names.push_back(file.name);
  // The listfile names every file in the order the files were given.
  EXPECT_EQ(view->listfile(), names);
  const auto crcs = view->attributeCrcs();
  ASSERT_TRUE(crcs);
  // The attributes hold each file's zlib CRC-32 at its block's index.
  for (const MapFile& file : files) {
    const std::uint32_t block = *view->findBlock(file.name);
    EXPECT_EQ((*crcs)[block], crc32(0, file.bytes.data(), uInt(file.bytes.size()))) << file.name;
  }
  // The first 512 bytes are the map header as written.
  EXPECT_EQ(Bytes(map.begin(), map.begin() + 512), mapHeaderBytes());
}

// Overwrites four bytes at the offset, lowest first; the offset and the three bytes after it must
// already lie inside the bytes.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// Damage in the header or the tables is refused at open or at read; each
// case here is run under the sanitizers by the fuzzing build too.
TEST(MpqSupport, DamagedArchivesAreRefused) {
  const Bytes good = buildArchiveMap(standardMapFiles());
  const std::size_t header = 512;
  struct Case {
    const char* what;
    std::size_t field;
    std::uint32_t value;
  };
  // Offsets count from the MPQ header at 512: 12 format version, 16 hash table position, 20 block
  // table position, 24 hash table size, 28 block count.
  const Case headerCases[] = {
      {"hash table size not a power of two", header + 24, 12},
      {"hash table size zero", header + 24, 0},
      {"hash table past the end", header + 16, 0xFFFFFF00},
      {"block table past the end", header + 20, 0xFFFFFFF0},
      {"block count huge", header + 28, 0x10000000},
      {"format version 2", header + 12, 2},
  };
  for (const Case& c : headerCases) {
    // Each case damages a fresh copy of the good map, so only one field is wrong at a time.
    Bytes bad = good;
    put32(bad, c.field, c.value);
    EXPECT_FALSE(openMpq(bad)) << c.what;
  }
  // Cut to nothing, to inside the map header, to one byte short of the header fields up to the
  // block count, and to one byte short of the whole map.
  for (std::size_t cut : {std::size_t{0}, std::size_t{100}, header + 31, good.size() - 1}) {
    EXPECT_FALSE(openMpq(std::span(good).first(cut))) << "cut at " << cut;
  }
  // A file's data cut away under its tables: the read fails, the others work.
  const std::optional<MpqView> view = openMpq(good);
  ASSERT_TRUE(view);
  // A copy whose block table can be altered while view keeps the good entries to restore from.
  MpqView damaged = *view;
  const std::uint32_t block = *damaged.findBlock(kOldImport);
  // A compressed size reaching far past the end of the archive.
  damaged.blockTable[block].compressedSize = 0xFFFFFF00;
  std::string why;
  EXPECT_FALSE(damaged.read(kOldImport, &why));
  EXPECT_FALSE(why.empty());
  damaged.blockTable[block] = view->blockTable[block];
  // Twice the real size, which the stored data does not match.
  damaged.blockTable[block].fileSize *= 2;
  EXPECT_FALSE(damaged.read(kOldImport));
  // Other files still read from the same damaged view.
  EXPECT_TRUE(damaged.read("war3map.j"));
}

}  // namespace
}  // namespace kelvaro::testing
