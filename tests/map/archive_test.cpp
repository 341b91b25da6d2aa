// The map archive through StormLib, checked from outside: fixture maps made by
// the tests' own writer, and what the library writes read back with the
// tests' own reader.
#include "map/archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "map_fixture.h"
#include "mpq_reader.h"

namespace kelvaro::map {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveOptions;
using testing::MapFile;
using testing::Storage;

// A folder of the test's own, removed afterwards.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / ("kelvaro-map-" + std::string(info->name()) + "-" +
                                           std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path makeMap(const std::vector<MapFile>& files, const ArchiveOptions& options = {}) {
    const fs::path path = folder_ / ("map" + std::to_string(++count_) + ".w3x");
    testing::makeArchiveMap(path, files, options);
    return path;
  }

  fs::path folder_;
  int count_ = 0;
};

using Contents = std::map<std::string, testing::Bytes>;

Contents contentsOf(const std::vector<MapFile>& files) {
  Contents contents;
  for (const MapFile& file : files) contents[file.name] = file.bytes;
  return contents;
}

// Reads a written map with the tests' own reader and checks every file, the
// map header, the listfile and the attributes' CRC32s.
void expectMapHolds(const fs::path& path, const Contents& expected, const std::string& what) {
  const testing::Bytes bytes = testing::readFileBytes(path);
  ASSERT_GE(bytes.size(), 512u) << what;
  EXPECT_EQ(testing::Bytes(bytes.begin(), bytes.begin() + 512), testing::mapHeaderBytes()) << what;
  std::string why;
  const std::optional<testing::MpqView> view = testing::openMpq(bytes, &why);
  ASSERT_TRUE(view) << what << ": " << why;
  EXPECT_EQ(view->headerOffset, 512u) << what;
  for (const auto& [name, content] : expected) {
    const std::optional<testing::Bytes> read = view->read(name, &why);
    ASSERT_TRUE(read) << what << ", " << name << ": " << why;
    EXPECT_EQ(*read, content) << what << ", " << name;
  }
  std::set<std::string> listed;
  for (const std::string& name : view->listfile()) listed.insert(name);
  for (const auto& [name, content] : expected)
    EXPECT_TRUE(listed.contains(name)) << what << ", " << name;
  const auto crcs = view->attributeCrcs(&why);
  ASSERT_TRUE(crcs) << what << ": " << why;
  for (const auto& [name, content] : expected) {
    EXPECT_EQ((*crcs)[*view->findBlock(name)], crc32(0, content.data(), uInt(content.size())))
        << what << ", " << name;
  }
}

// The ways a map's files are stored that StormLib reads behind the map
// header. Not here: compressed single-unit files, which are not read at all
// (see CompressedSingleUnitFiles...), and 512-byte sectors, which StormLib
// 9.22 refuses as a bad format.
const ArchiveOptions kStorages[] = {
    {},
    {.storage = Storage::Plain},
    {.storage = Storage::Plain, .singleUnit = true},
    {.encrypted = true},
    {.encrypted = true, .keyAdjusted = true},
    {.storage = Storage::Plain, .encrypted = true, .keyAdjusted = true},
    {.sectorShift = 1},
};

TEST_F(ArchiveTest, ReadsTheStandardMapStoredEveryWay) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  for (const ArchiveOptions& options : kStorages) {
    const fs::path path = makeMap(files, options);
    auto archive = Archive::open(path, Archive::Access::Read);
    ASSERT_TRUE(archive.ok()) << path << ": " << archive.error().detail;
    EXPECT_TRUE(archive->allNamesKnown());
    std::set<std::string> names(archive->names().begin(), archive->names().end());
    EXPECT_EQ(names, (std::set<std::string>{"war3map.w3i", "war3map.j", "war3map.imp",
                                            testing::kOldImport}));
    for (const MapFile& file : files) {
      auto read = archive->read(file.name);
      ASSERT_TRUE(read.ok()) << file.name << ": " << read.error().detail;
      EXPECT_EQ(*read, file.bytes) << path << ", " << file.name;
    }
  }
}

TEST_F(ArchiveTest, FindsFilesWhateverTheCaseAndSlashes) {
  const fs::path path = folder_ / "standard.w3x";
  testing::makeStandardMap(path);
  auto archive = Archive::open(path, Archive::Access::Read);
  ASSERT_TRUE(archive.ok());
  EXPECT_TRUE(archive->has("WAR3MAP.J"));
  EXPECT_TRUE(archive->has("War3mapImported\\OLD.blp"));
  EXPECT_TRUE(archive->has("war3mapImported/old.blp"));
  EXPECT_FALSE(archive->has("war3map.wts"));
  auto missing = archive->read("war3map.wts");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, MapErrorCode::FileDamaged);
}

TEST_F(ArchiveTest, PutAndCloseWriteWhatOurReaderReadsBack) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  const testing::Bytes icon = testing::noiseBytes(9000, 21);
  const testing::Bytes list = {1, 0, 0, 0, 2, 0, 0, 0, 13, 'a', 0, 13, 'b', 0};
  const testing::Bytes newOld = testing::noiseBytes(300, 22);
  for (const ArchiveOptions& options : kStorages) {
    const fs::path path = makeMap(files, options);
    const std::string what = path.filename().string();
    {
      auto archive = Archive::open(path, Archive::Access::Write);
      ASSERT_TRUE(archive.ok()) << what << ": " << archive.error().detail;
      for (const auto& [name, bytes] :
           {std::pair{"ReplaceableTextures/CommandButtons/BTNNew.blp", icon},
            std::pair{"war3map.imp", list}, std::pair{"WAR3MAPIMPORTED\\old.blp", newOld}}) {
        auto put = archive->put(name, bytes);
        ASSERT_TRUE(put.ok()) << what << ", " << name << ": " << put.error().detail;
      }
      auto closed = archive->close();
      ASSERT_TRUE(closed.ok()) << what << ": " << closed.error().detail;
    }
    Contents expected = contentsOf(files);
    expected["ReplaceableTextures\\CommandButtons\\BTNNew.blp"] = icon;
    expected["war3map.imp"] = list;
    expected[testing::kOldImport] = newOld;
    expectMapHolds(path, expected, what);
    // Every hash entry in use as Blizzard's tools write it, whichever StormLib
    // wrote the map: platform and flags 0 (StormLib 9.22 leaves flags at 0xFF).
    const testing::Bytes written = testing::readFileBytes(path);
    std::string why;
    const std::optional<testing::MpqView> view = testing::openMpq(written, &why);
    ASSERT_TRUE(view) << what << ": " << why;
    for (const testing::MpqHashEntry& entry : view->hashTable) {
      if (entry.blockIndex < view->blockCount()) {
        EXPECT_EQ(entry.platform, 0) << what;
      }
    }

    auto reopened = Archive::open(path, Archive::Access::Read);
    ASSERT_TRUE(reopened.ok()) << what;
    EXPECT_EQ(reopened->names().size(), 5u) << what;
    EXPECT_TRUE(reopened->has("ReplaceableTextures\\CommandButtons\\BTNNew.blp")) << what;
  }
}

TEST_F(ArchiveTest, FullHashTableWithoutListfileCannotTakeANewFile) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  const fs::path path =
      makeMap(files, {.listfile = false, .attributes = false, .hashTableSize = 4});
  const testing::Bytes before = testing::readFileBytes(path);
  {
    auto archive = Archive::open(path, Archive::Access::Write);
    ASSERT_TRUE(archive.ok()) << archive.error().detail;
    EXPECT_FALSE(archive->allNamesKnown());
    EXPECT_TRUE(archive->names().empty());
    auto put = archive->put("ReplaceableTextures\\CommandButtons\\BTNNew.blp", {});
    ASSERT_FALSE(put.ok());
    EXPECT_EQ(put.error().code, MapErrorCode::CannotRewrite);
    // The files stay readable by name.
    for (const MapFile& file : files) {
      auto read = archive->read(file.name);
      ASSERT_TRUE(read.ok()) << file.name;
      EXPECT_EQ(*read, file.bytes) << file.name;
    }
  }
  // Nothing was written: the archive closed without a change is as it was.
  EXPECT_EQ(testing::readFileBytes(path), before);
}

// The game reads compressed files by sectors whatever their one-unit flag
// says, and StormLib 9.22 (Linux) and 9.40 (Windows) read them apart: such a
// file is refused as damaged everywhere, never read one way here and another
// there (9.40 read this map's import list as zeros).
TEST_F(ArchiveTest, CompressedSingleUnitFilesAreNotRead) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  auto archive = Archive::open(makeMap(files, {.singleUnit = true}), Archive::Access::Read);
  ASSERT_TRUE(archive.ok()) << archive.error().detail;
  for (const MapFile& file : files) {
    auto read = archive->read(file.name);
    ASSERT_FALSE(read.ok()) << file.name;
    EXPECT_EQ(read.error().code, MapErrorCode::FileDamaged) << file.name;
  }
}

// Without a listfile StormLib knows no name: replacing a file would abort the
// process on StormLib's assertion, and growing the table would lose files.
// A new file in a free entry keeps every other file as it was.
TEST_F(ArchiveTest, UnnamedFilesAreNeverReplacedAndNeverLost) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  const fs::path path = makeMap(files, {.listfile = false, .attributes = false});
  const testing::Bytes icon = testing::noiseBytes(800, 9);
  {
    auto archive = Archive::open(path, Archive::Access::Write);
    ASSERT_TRUE(archive.ok()) << archive.error().detail;
    for (const char* unnamed : {"war3map.imp", "WAR3MAP.J", "war3mapImported/old.blp"}) {
      auto put = archive->put(unnamed, testing::Bytes{1, 2, 3});
      ASSERT_FALSE(put.ok()) << unnamed;
      EXPECT_EQ(put.error().code, MapErrorCode::CannotRewrite) << unnamed;
    }
    auto put = archive->put("ReplaceableTextures\\CommandButtons\\BTNNew.blp", icon);
    ASSERT_TRUE(put.ok()) << put.error().detail;
    ASSERT_TRUE(archive->close().ok());
  }
  const testing::Bytes bytes = testing::readFileBytes(path);
  const auto view = testing::openMpq(bytes);
  ASSERT_TRUE(view);
  Contents expected = contentsOf(files);
  expected["ReplaceableTextures\\CommandButtons\\BTNNew.blp"] = icon;
  for (const auto& [name, content] : expected) {
    std::string why;
    const auto read = view->read(name, &why);
    ASSERT_TRUE(read) << name << ": " << why;
    EXPECT_EQ(*read, content) << name;
  }
}

TEST_F(ArchiveTest, FullHashTableWithListfileGrows) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  const fs::path path = makeMap(files, {.hashTableSize = 8});
  std::vector<MapFile> added;
  for (int i = 0; i < 6; ++i)
    added.push_back({"ReplaceableTextures\\CommandButtons\\BTN" + std::to_string(i) + ".blp",
                     testing::noiseBytes(700 + std::size_t(i), std::uint32_t(i))});
  {
    auto archive = Archive::open(path, Archive::Access::Write);
    ASSERT_TRUE(archive.ok()) << archive.error().detail;
    for (const MapFile& file : added) {
      auto put = archive->put(file.name, file.bytes);
      ASSERT_TRUE(put.ok()) << file.name << ": " << put.error().detail;
    }
    ASSERT_TRUE(archive->close().ok());
  }
  Contents expected = contentsOf(files);
  for (const MapFile& file : added) expected[file.name] = file.bytes;
  expectMapHolds(path, expected, "grown");
  const auto view = testing::openMpq(testing::readFileBytes(path));
  ASSERT_TRUE(view);
  EXPECT_GT(view->hashTableSize(), 8u);
}

TEST_F(ArchiveTest, RefusesWhatIsNotAMap) {
  const fs::path noise = folder_ / "noise.w3x";
  testing::writeFileBytes(noise, testing::noiseBytes(4096, 5));
  const fs::path bareArchive = makeMap(testing::standardMapFiles(), {.mapHeader = false});
  const fs::path empty = folder_ / "empty.w3x";
  testing::writeFileBytes(empty, {});
  testing::Bytes headerOnly = testing::mapHeaderBytes();
  const fs::path headerThenNoise = folder_ / "header-noise.w3x";
  const testing::Bytes tail = testing::noiseBytes(4096, 6);
  headerOnly.insert(headerOnly.end(), tail.begin(), tail.end());
  testing::writeFileBytes(headerThenNoise, headerOnly);
  // Sparse: the size of a huge map without its bytes on the disk.
  const fs::path huge = folder_ / "huge.w3x";
  testing::writeFileBytes(huge, testing::mapHeaderBytes());
  fs::resize_file(huge, kMaxMapBytes + 1);
  const struct {
    fs::path path;
    MapErrorCode code;
  } cases[] = {
      {noise, MapErrorCode::NotAMap},
      {bareArchive, MapErrorCode::NotAMap},
      {empty, MapErrorCode::NotAMap},
      {folder_ / "absent.w3x", MapErrorCode::NotFound},
      {headerThenNoise, MapErrorCode::ArchiveDamaged},
      {huge, MapErrorCode::MapTooLarge},
  };
  for (const auto& c : cases) {
    for (auto access : {Archive::Access::Read, Archive::Access::Write}) {
      auto archive = Archive::open(c.path, access);
      ASSERT_FALSE(archive.ok()) << c.path;
      EXPECT_EQ(archive.error().code, c.code) << c.path << ": " << archive.error().detail;
    }
  }
}

// A map cut short anywhere gives an error or the files it still holds whole,
// never other bytes, never a crash.
TEST_F(ArchiveTest, TruncatedMapsGiveAnErrorOrTheirFilesWhole) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  const testing::Bytes whole = testing::buildArchiveMap(files);
  // In the header, in the data, in the hash table, in the block table.
  const std::size_t tables = 16 * 16 + 16 * (files.size() + 2);
  const std::size_t cuts[] = {4,
                              511,
                              512,
                              520,
                              544,
                              2000,
                              whole.size() / 2,
                              whole.size() - tables + 8,
                              whole.size() - 17,
                              whole.size() - 1};
  for (std::size_t cut : cuts) {
    const fs::path path = folder_ / ("cut" + std::to_string(cut) + ".w3x");
    testing::writeFileBytes(path, std::span(whole).first(cut));
    for (auto access : {Archive::Access::Read, Archive::Access::Write}) {
      auto archive = Archive::open(path, access);
      if (!archive.ok()) {
        EXPECT_TRUE(archive.error().code == MapErrorCode::ArchiveDamaged ||
                    archive.error().code == MapErrorCode::CannotRewrite)
            << cut << ": " << toString(archive.error().code);
        continue;
      }
      for (const MapFile& file : files) {
        auto read = archive->read(file.name);
        if (read.ok()) {
          EXPECT_EQ(*read, file.bytes) << "cut " << cut << ", " << file.name;
        } else {
          EXPECT_EQ(read.error().code, MapErrorCode::FileDamaged) << cut << ", " << file.name;
        }
      }
    }
  }
}

// Found by fuzzing: a block count of 0 under a hash table that names files
// made StormLib abort the process when a file was added; a block count of
// 2^28 - 1 made it ask for 17 GB.
TEST_F(ArchiveTest, TablesStormLibWouldTrustAreRefusedBeforeIt) {
  const std::vector<MapFile> files = testing::standardMapFiles();
  const testing::Bytes map = testing::buildArchiveMap(files);
  const fs::path noBlocks = folder_ / "no-blocks.w3x";
  testing::writeFileBytes(noBlocks, testing::withHeaderWord(map, 28, 0));
  const fs::path hugeBlocks = folder_ / "huge-blocks.w3x";
  testing::writeFileBytes(hugeBlocks, testing::withHeaderWord(map, 28, 0x0FFFFFFF));

  auto write = Archive::open(noBlocks, Archive::Access::Write);
  ASSERT_FALSE(write.ok());
  EXPECT_EQ(write.error().code, MapErrorCode::CannotRewrite);
  auto read = Archive::open(noBlocks, Archive::Access::Read);
  ASSERT_TRUE(read.ok()) << read.error().detail;
  EXPECT_TRUE(read->names().empty());
  for (auto access : {Archive::Access::Read, Archive::Access::Write}) {
    auto archive = Archive::open(hugeBlocks, access);
    ASSERT_FALSE(archive.ok());
    EXPECT_EQ(archive.error().code, MapErrorCode::ArchiveDamaged);
  }
}

// Found by fuzzing: StormLib reads a compressed file's first sector offset
// of bytes into a table of whole words, past its end for 45. In an encrypted
// file the key comes from the name the listfile gives.
TEST_F(ArchiveTest, SectorTablesStormLibWouldOverrunAreRefused) {
  const fs::path regression = fs::path(KELVARO_SOURCE_DIR) / "fuzz/map/corpus";
  for (const char* name :
       {"regression-first-sector-offset-47.w3x", "regression-encrypted-first-sector-offset-45.w3x",
        "regression-encrypted-listfile-first-sector-offset.w3x"}) {
    auto archive = Archive::open(regression / name, Archive::Access::Read);
    ASSERT_FALSE(archive.ok()) << name;
    EXPECT_EQ(archive.error().code, MapErrorCode::ArchiveDamaged) << name;
  }
}

TEST_F(ArchiveTest, PutRefusesPathsTheGameCannotUse) {
  auto archive = Archive::open(makeMap(testing::standardMapFiles()), Archive::Access::Write);
  ASSERT_TRUE(archive.ok());
  for (const char* bad : {"", "\\abs.blp", "..\\up.blp", "c:x.blp", "dir\\"}) {
    auto put = archive->put(bad, testing::Bytes{1, 2, 3});
    ASSERT_FALSE(put.ok()) << bad;
    EXPECT_EQ(put.error().code, MapErrorCode::BadPath) << bad;
  }
}

}  // namespace
}  // namespace kelvaro::map
