// Files into maps, and the maps that must come out unchanged: each refusal
// leaves the map's bytes as they were and nothing beside it.
#include "output/map_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "map/import_list.h"
#include "map/map_contents.h"
#include "system/files.h"

#ifdef KELVARO_ARCHIVE_MAPS
#include <StormLib.h>
#endif

namespace kelvaro::output {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The text's bytes as they are, with no terminating NUL.
Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A failed open is reported but the test goes on, and no bytes come back.
Bytes readAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

// Makes the file's parent folders first, since folder maps put files several folders deep; the
// ASSERT below only ends this helper, not the test.
void writeAll(const QString& path, const Bytes& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

map::ImportList earlierImports() {
  map::ImportList list;
  list.entries.push_back({13, "war3mapImported\\old.blp"});
  list.entries.push_back({8, "sound.wav"});
  return list;
}

// What every test map holds before we write into it.
std::vector<std::pair<std::string, Bytes>> mapFiles() {
  // war3map.imp comes last, which the refusal test relies on when it replaces contents.back().
  return {{"war3map.j", bytesOf("function main takes nothing returns nothing\nendfunction\n")},
          {"war3map.w3i", Bytes(300, 7)},
          {"war3mapImported\\old.blp", Bytes(2000, 42)},
          {"war3map.imp", map::encodeImportList(earlierImports())}};
}

// Hidden .part files in the map's folder, the kind of leftover the killed-run test plants.
QStringList leftoversBeside(const QString& path) {
  return QDir(QFileInfo(path).absolutePath())
      .entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// Each entry as flag, colon and path with a trailing space, so a whole list compares as one
// string.
std::string namesOf(const std::vector<map::ImportEntry>& entries) {
  std::string out;
  for (const auto& entry : entries) out += std::to_string(entry.flag) + ":" + entry.path + " ";
  return out;
}

class MapSinkTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;

  // Writes every map file under Folder.w3x, with backslashes in names turned into folder levels.
  QString folderMap() {
    const QString folder = dir.filePath(QStringLiteral("Folder.w3x"));
    for (const auto& [name, bytes] : mapFiles())
      writeAll(folder + '/' + QString::fromStdString(name).replace('\\', '/'), bytes);
    return folder;
  }

#ifdef KELVARO_ARCHIVE_MAPS
  // An archive as the editor leaves one: the header, then the MPQ with its
  // listfile and attributes.
  QString archiveMap(const std::vector<std::pair<std::string, Bytes>>& files = mapFiles()) {
    // StormLib builds the bare MPQ in a separate file with a 16-entry hash table, a listfile and
    // attributes; each file is stored zlib compressed.
    const QString raw = dir.filePath(QStringLiteral("raw.mpq"));
    HANDLE archive = nullptr;
    EXPECT_TRUE(SFileCreateArchive(raw.toUtf8().constData(),
                                   MPQ_CREATE_LISTFILE | MPQ_CREATE_ATTRIBUTES, 16, &archive));
    for (const auto& [name, bytes] : files) {
      HANDLE file = nullptr;
      EXPECT_TRUE(SFileCreateFile(archive, name.c_str(), 0, DWORD(bytes.size()), 0,
                                  MPQ_FILE_COMPRESS, &file));
      SFileWriteFile(file, bytes.data(), DWORD(bytes.size()), MPQ_COMPRESSION_ZLIB);
      SFileFinishFile(file);
    }
    SFileCloseArchive(archive);
    // The 512-byte header goes in front of the MPQ, and the separate file is then removed.
    Bytes whole = headerBytes();
    const Bytes body = readAll(raw);
    whole.insert(whole.end(), body.begin(), body.end());
    QFile::remove(raw);
    // Every call writes the same Map.w3x, replacing what was there.
    const QString path = dir.filePath(QStringLiteral("Map.w3x"));
    writeAll(path, whole);
    return path;
  }
#endif

  // The i * 7 + 3 pattern, wrapping past 255, makes the 512 bytes differ among themselves, so a
  // moved or rewritten header does not compare equal; the first four bytes then hold HM3W.
  static Bytes headerBytes() {
    Bytes header(512);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = std::uint8_t(i * 7 + 3);
    std::copy_n("HM3W", 4, header.begin());
    return header;
  }
};

// Two new icons, one given with forward slashes, and new bytes for the map's existing
// war3mapImported\old.blp; fill keeps each call's bytes apart.
std::vector<MapFile> icons(std::uint8_t fill) {
  return {{"ReplaceableTextures/CommandButtons/BTNHero.blp", Bytes(5000, fill)},
          {"ReplaceableTextures\\CommandButtonsDisabled\\DISBTNHero.blp", Bytes(4000, fill + 1)},
          {"war3mapImported\\old.blp", Bytes(100, fill + 2)}};
}

// Each file at its path with its bytes, the map's other files as they were,
// each path listed once (the earlier imports kept as they were).
void expectWritten(const QString& mapPath, const std::vector<MapFile>& files) {
  // Reads back through openMap, whichever kind of map it is.
  auto opened = map::openMap(runtime::toPath(mapPath));
  ASSERT_TRUE(opened) << map::toString(opened.error().code);
  const map::MapContents& contents = **opened;
  for (const MapFile& file : files) {
    auto bytes = contents.read(file.path);
    ASSERT_TRUE(bytes) << file.path;
    EXPECT_EQ(*bytes, file.bytes) << file.path;
  }
  for (const auto& [name, bytes] : mapFiles()) {
    // The sink rewrites both of these, so they are checked separately.
    if (name == "war3map.imp" || name == "war3mapImported\\old.blp") continue;
    EXPECT_EQ(*contents.read(name), bytes) << name;
  }
  auto list = map::parseImportList(*contents.read("war3map.imp"));
  ASSERT_TRUE(list);
  // The earlier entries stay first and unchanged, the new paths follow with flag 13 and
  // backslashes, and old.blp, already listed, is not listed again.
  EXPECT_EQ(namesOf(list->entries),
            "13:war3mapImported\\old.blp 8:sound.wav "
            "13:ReplaceableTextures\\CommandButtons\\BTNHero.blp "
            "13:ReplaceableTextures\\CommandButtonsDisabled\\DISBTNHero.blp ");
  EXPECT_TRUE(leftoversBeside(mapPath).isEmpty());
}

#ifdef KELVARO_ARCHIVE_MAPS
TEST_F(MapSinkTest, WritesIntoAnArchiveTwiceListingEachPathOnceAndKeepingTheHeader) {
  const QString mapPath = archiveMap();
  // The second run replaces the first run's files and must not list them a second time.
  for (std::uint8_t fill : {10, 20}) {
    auto written = writeIntoMap(mapPath, icons(fill));
    ASSERT_TRUE(written) << map::toString(written.error().code) << written.error().detail;
    EXPECT_EQ(written->kind, map::MapKind::Archive);
    expectWritten(mapPath, icons(fill));
    const Bytes now = readAll(mapPath);
    // The header's bytes survive the rewrite.
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + 512, headerBytes().begin()));
  }
}

TEST_F(MapSinkTest, ALinkToTheMapStaysALinkAndTheMapItLeadsToIsWritten) {
  const QString mapPath = archiveMap();
  const QString link = dir.filePath(QStringLiteral("Link.w3x"));
  ASSERT_TRUE(QFile::link(mapPath, link));
  ASSERT_TRUE(writeIntoMap(link, icons(1)));
  // The link itself is not replaced by a regular file.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  expectWritten(mapPath, icons(1));
}

// Stopped at each step in turn (Ctrl+C in the command line): the map stays
// as it was until the step that replaces it.
TEST_F(MapSinkTest, AStopBeforeTheMapIsReplacedLeavesItAsItWas) {
  // Each pass uses a new map and stops on a later call of the callback: first, second, then third.
  for (int stopAt = 1; stopAt <= 3; ++stopAt) {
    SCOPED_TRACE(stopAt);
    const QString mapPath = archiveMap();
    const Bytes before = readAll(mapPath);
    int asks = 0;
    // The callback returns true only on its stopAt-th call.
    auto written = writeIntoMap(mapPath, icons(4), [&] { return ++asks == stopAt; });
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, map::MapErrorCode::Stopped);
    EXPECT_EQ(readAll(mapPath), before);
    EXPECT_TRUE(leftoversBeside(mapPath).isEmpty());
  }
}

TEST_F(MapSinkTest, RemovesWhatAKilledRunLeftBesideTheMap) {
  const QString mapPath = archiveMap();
  // Named like a temporary file a run that did not finish left beside the map.
  writeAll(dir.filePath(QStringLiteral(".Map.w3x.a1b2c3.part")), Bytes(10, 1));
  ASSERT_TRUE(writeIntoMap(mapPath, icons(1)));
  EXPECT_TRUE(leftoversBeside(mapPath).isEmpty());
}

struct Refusal {
  const char* name;
  map::MapErrorCode expected;
};

// Each case spoils one thing about a good map; the map must come out as it
// went in, with nothing left beside it.
TEST_F(MapSinkTest, RefusalsLeaveTheMapAsItWasAndNothingBesideIt) {
  const Refusal cases[] = {
      {"not a map", map::MapErrorCode::NotAMap},
      {"header without archive", map::MapErrorCode::ArchiveDamaged},
      {"read-only map", map::MapErrorCode::ReadOnly},
      {"read-only folder", map::MapErrorCode::ReadOnly},
      {"locked", map::MapErrorCode::Locked},
      {"damaged import list", map::MapErrorCode::ImportListDamaged},
      {"path out of the map", map::MapErrorCode::BadPath},
      {"the import list as a file", map::MapErrorCode::BadPath},
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.name);
    const std::string name = refusal.name;
    auto contents = mapFiles();
    // The last of the map's files is war3map.imp.
    if (name == "damaged import list") contents.back().second = bytesOf("junk");
    QString mapPath = archiveMap(contents);
    std::vector<MapFile> files = icons(3);
    int held = -1;
    // Overwrites the map with bytes that are not an archive.
    if (name == "not a map") writeAll(mapPath, bytesOf("\x89PNG\r\n\x1a\n not a map"));
    // The header alone, with no MPQ after it.
    if (name == "header without archive") writeAll(mapPath, headerBytes());
    if (name == "read-only map") ::chmod(QFile::encodeName(mapPath), 0444);
    // A folder without write permission lets no new file be made beside the map.
    if (name == "read-only folder") ::chmod(QFile::encodeName(dir.path()), 0555);
    if (name == "locked") {
      // This process holds an exclusive flock on a descriptor of its own, so the map is held
      // locked while the sink runs.
      held = ::open(QFile::encodeName(mapPath), O_RDONLY);
      ::flock(held, LOCK_EX);
    }
    // The backslashes climb two levels out of the map.
    if (name == "path out of the map") files.push_back({"..\\..\\evil.blp", Bytes(3, 1)});
    // Differs from the import list's own name only in case.
    if (name == "the import list as a file") files.push_back({"War3Map.imp", Bytes(3, 1)});
    // Taken after the damage, so the check below is that the sink changed nothing further.
    const Bytes before = readAll(mapPath);

    auto written = writeIntoMap(mapPath, files);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, refusal.expected) << map::toString(written.error().code);
    EXPECT_EQ(readAll(mapPath), before);
    EXPECT_TRUE(leftoversBeside(mapPath).isEmpty());

    // Releases the lock and restores permissions so the next case can build its map in the same
    // folder and the temporary folder can be removed.
    if (held >= 0) ::close(held);
    ::chmod(QFile::encodeName(dir.path()), 0755);
    ::chmod(QFile::encodeName(mapPath), 0644);
  }
}
#endif

TEST_F(MapSinkTest, WritesIntoAFolderMapThroughTheFoldersThatAreThereWhateverTheirCase) {
  const QString folder = folderMap();
  // Lowercase folders that the new icon's path matches once case is ignored.
  QDir().mkpath(folder + QStringLiteral("/replaceabletextures/commandbuttons"));
  for (std::uint8_t fill : {10, 20}) {
    auto written = writeIntoMap(folder, icons(fill));
    ASSERT_TRUE(written) << map::toString(written.error().code) << written.error().detail;
    EXPECT_EQ(written->kind, map::MapKind::Folder);
    expectWritten(folder, icons(fill));
  }
  // The icon went into the existing lowercase folders, and no second folder with the given case
  // was made beside them.
  EXPECT_TRUE(QFile::exists(folder + "/replaceabletextures/commandbuttons/BTNHero.blp"));
  EXPECT_FALSE(QDir(folder + "/ReplaceableTextures/CommandButtons").exists());
}

TEST_F(MapSinkTest, AFolderMapThatFailsMidwayGetsBackWhatWasReplaced) {
  const QString folder = folderMap();
  // The second file's place is taken by a folder: the write fails there.
  QDir().mkpath(folder + "/ReplaceableTextures/CommandButtonsDisabled/DISBTNHero.blp");
  const Bytes oldImport = readAll(folder + "/war3mapImported/old.blp");
  const Bytes oldList = readAll(folder + "/war3map.imp");
  auto files = icons(5);
  // After the swap the files go old.blp, the disabled icon, then BTNHero.
  std::swap(files[0], files[2]);  // the earlier import is replaced first

  auto written = writeIntoMap(folder, files);
  ASSERT_FALSE(written);
  // old.blp was replaced before the failure and must have its old bytes back; the list is
  // unchanged and BTNHero was never written.
  EXPECT_EQ(readAll(folder + "/war3mapImported/old.blp"), oldImport);
  EXPECT_EQ(readAll(folder + "/war3map.imp"), oldList);
  EXPECT_FALSE(QFile::exists(folder + "/ReplaceableTextures/CommandButtons/BTNHero.blp"));
  // No temporary file is left in the map's top folder.
  EXPECT_TRUE(leftoversBeside(folder + "/war3map.imp").isEmpty());
}

TEST_F(MapSinkTest, AFolderMapStoppedMidwayGetsBackWhatWasReplaced) {
  const QString folder = folderMap();
  const Bytes oldImport = readAll(folder + "/war3mapImported/old.blp");
  auto files = icons(6);
  std::swap(files[0], files[2]);  // the earlier import is replaced first
  int asks = 0;
  // The second call of the callback stops the run partway through the files.
  auto written = writeIntoMap(folder, files, [&] { return ++asks == 2; });
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, map::MapErrorCode::Stopped);
  EXPECT_EQ(readAll(folder + "/war3mapImported/old.blp"), oldImport);
  // The folder for the new icons is not left behind.
  EXPECT_FALSE(QDir(folder + "/ReplaceableTextures").exists());
}

TEST_F(MapSinkTest, AFolderWithoutTheMapsDescriptionIsNotAMap) {
  const QString folder = dir.filePath(QStringLiteral("photos"));
  QDir().mkpath(folder);
  auto written = writeIntoMap(folder, icons(1));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, map::MapErrorCode::NotAMap);
  // A refused folder gets nothing written into it.
  EXPECT_TRUE(QDir(folder).isEmpty());
}

}  // namespace
}  // namespace kelvaro::output
