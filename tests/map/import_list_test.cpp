/*
 * Checks the map's import list format: a 32-bit version and entry count, then one flag byte and
 * one NUL-terminated path per entry. Lists are built byte by byte with listBytes, parsed, and
 * encoded back so the bytes can be compared exactly. Every damaged list must fail with
 * ImportListDamaged. archivePathOf is checked for how a flag turns an entry's path into its path
 * inside the archive, and addImport for adding a path only when no entry already names it.
 */
#include "map/import_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map_fixture.h"

namespace kelvaro::map {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the value lowest byte first, so 1 becomes 01 00 00 00.
void append32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(value >> shift));
}

// A list's bytes spelled out: version, count, then flag and path per entry.
Bytes listBytes(std::uint32_t version, std::uint32_t count,
                const std::vector<std::pair<std::uint8_t, std::string>>& entries) {
  // The count is written as given and not taken from entries, so lists whose count disagrees with
  // their entries can be built.
  Bytes out;
  append32(out, version);
  append32(out, count);
  for (const auto& [flag, path] : entries) {
    out.push_back(flag);
    out.insert(out.end(), path.begin(), path.end());
    out.push_back(0);
  }
  return out;
}

TEST(ImportList, ReadsTheFixtureMapsList) {
  const auto files = testing::standardMapFiles();
  const auto imp = std::find_if(files.begin(), files.end(),
                                [](const auto& f) { return f.name == kImportListName; });
  ASSERT_NE(imp, files.end());
  const auto list = parseImportList(imp->bytes);
  ASSERT_TRUE(list.ok()) << list.error().detail;
  ASSERT_EQ(list->entries.size(), 1u);
  EXPECT_EQ(list->entries[0].flag, 13);
  EXPECT_EQ(list->entries[0].path, testing::kOldImport);
}

TEST(ImportList, EncodesWhatItParsesForEveryFlag) {
  // Every accepted flag appears, with a path holding bytes above 0x7F and an empty path, which is
  // just the flag byte and its NUL.
  const Bytes bytes = listBytes(1, 5,
                                {{5, "a.blp"},
                                 {8, "b.mdx"},
                                 {10, "Textures\\c.blp"},
                                 {13, "war3mapImported\\\xC4\xE3.blp"},
                                 {13, ""}});
  const auto list = parseImportList(bytes);
  ASSERT_TRUE(list.ok()) << list.error().detail;
  ASSERT_EQ(list->entries.size(), 5u);
  EXPECT_EQ(list->entries[1].flag, 8);
  EXPECT_EQ(list->entries[2].path, "Textures\\c.blp");
  // Encoding the parsed list must give back the very bytes it came from.
  EXPECT_EQ(encodeImportList(*list), bytes);
  // An empty list encodes as version 1 and count 0, eight bytes in all.
  EXPECT_EQ(encodeImportList(ImportList{}), listBytes(1, 0, {}));
}

TEST(ImportList, RefusesDamagedLists) {
  // One extra byte after the last entry's terminator.
  Bytes withTrailing = listBytes(1, 1, {{13, "a.blp"}});
  withTrailing.push_back(0);
  // The last entry loses its terminating NUL.
  Bytes unterminated = listBytes(1, 1, {{13, "a.blp"}});
  unterminated.pop_back();
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"short header", Bytes(7, 0)},
      {"version 0", listBytes(0, 0, {})},
      {"version 2", listBytes(2, 1, {{13, "a.blp"}})},
      {"count larger than bytes", listBytes(1, 100, {{13, "a"}})},
      {"count near 2^32", listBytes(1, 0xFFFFFFFF, {{13, "a"}})},
      {"count one more than entries", listBytes(1, 2, {{13, "a.blp"}})},
      {"unknown flag", listBytes(1, 1, {{7, "a.blp"}})},
      {"flag 0", listBytes(1, 1, {{0, "a.blp"}})},
      {"missing terminator", unterminated},
      {"trailing bytes", withTrailing},
      {"more entries than count", listBytes(1, 1, {{13, "a"}, {13, "b"}})},
  };
  for (const auto& c : cases) {
    const auto list = parseImportList(c.bytes);
    ASSERT_FALSE(list.ok()) << c.what;
    EXPECT_EQ(list.error().code, MapErrorCode::ImportListDamaged) << c.what;
  }
}

TEST(ImportList, StandardEntriesNameAPathUnderTheImportFolder) {
  // Flags 5 and 8 place the path under war3mapImported, while 10 and 13 use the path as written.
  EXPECT_EQ(archivePathOf({5, "x.blp"}), "war3mapImported\\x.blp");
  EXPECT_EQ(archivePathOf({8, "x.blp"}), "war3mapImported\\x.blp");
  EXPECT_EQ(archivePathOf({10, "A\\x.blp"}), "A\\x.blp");
  EXPECT_EQ(archivePathOf({13, "x.blp"}), "x.blp");
}

TEST(ImportList, AddImportNeverListsAPathTwice) {
  ImportList list;
  // The flag 5 entry names war3mapImported\Std.blp inside the archive, not Std.blp.
  list.entries = {{5, "Std.blp"}, {13, "ReplaceableTextures\\CommandButtons\\BTNA.blp"}};
  const std::vector<std::string> alreadyNamed = {
      "war3mapImported\\Std.blp",
      "WAR3MAPIMPORTED/std.BLP",
      "ReplaceableTextures\\CommandButtons\\BTNA.blp",
      "replaceabletextures/commandbuttons/btna.blp",
  };
  // Each path matches an entry's archive path once case and slash direction are ignored, so none
  // is added.
  for (const std::string& path : alreadyNamed) {
    addImport(list, path);
    EXPECT_EQ(list.entries.size(), 2u) << path;
  }
  // A bare name is not the standard entry's path.
  addImport(list, "Std.blp");
  // A new path is stored with backslashes; the next line names it again in another case with other
  // slashes and adds nothing, so the count goes from 2 to 4.
  addImport(list, "ReplaceableTextures/PassiveButtons/PASBTNB.blp");
  addImport(list, "replaceableTextures\\passiveButtons\\pasbtnb.blp");
  ASSERT_EQ(list.entries.size(), 4u);
  EXPECT_EQ(list.entries[2].flag, kCustomPathFlag);
  EXPECT_EQ(list.entries[2].path, "Std.blp");
  EXPECT_EQ(list.entries[3].path, "ReplaceableTextures\\PassiveButtons\\PASBTNB.blp");
  EXPECT_EQ(list.entries[0].path, "Std.blp");  // entries already there stay as they were
  EXPECT_EQ(list.entries[0].flag, 5);
}

}  // namespace
}  // namespace kelvaro::map
