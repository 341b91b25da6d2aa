// kelvaro-cli with maps, run as the real program on fixture maps made by the
// tests' own MPQ writer and read back by the tests' own MPQ reader: make and
// convert into archive and folder maps, info of a map, extract out of a map.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>

#include "cli_harness.h"
#include "map/archive.h"
#include "map_fixture.h"
#include "mpq_reader.h"

using kelvaro::testing::readAll;
using kelvaro::testing::runCli;
namespace fixture = kelvaro::testing;

namespace {

enum class Kind { Archive, Folder };

QString writePicture(const QString& path, int side, int seed) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x)
      image.setPixel(x, y,
                     qRgb((x * 5 + seed * 40) % 256, (y * 3 + seed * 70) % 256,
                          ((x + y) % 24 < 12) ? 60 : 190));
  }
  return image.save(path) ? path : QString();
}

fixture::Bytes bytesOf(const QByteArray& data) {
  return fixture::Bytes(data.begin(), data.end());
}

std::string nameOf(const QString& path) {
  return QString(path).replace('/', '\\').toStdString();
}

// The files of a map as the tests' own reader sees them: name to bytes.
// An archive is read with its listfile's names; a folder walked.
std::map<std::string, fixture::Bytes> filesInMap(const QString& map) {
  std::map<std::string, fixture::Bytes> files;
  if (QFileInfo(map).isDir()) {
    QDirIterator it(map, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      files[nameOf(QDir(map).relativeFilePath(file))] = bytesOf(readAll(file));
    }
    return files;
  }
  const fixture::Bytes whole = bytesOf(readAll(map));  // the view reads from it
  const auto view = fixture::openMpq(whole);
  EXPECT_TRUE(view.has_value()) << map.toStdString();
  if (!view) return files;
  for (const std::string& name : view->listfile()) {
    auto bytes = view->read(name);
    EXPECT_TRUE(bytes.has_value()) << name;
    if (bytes) files[name] = std::move(*bytes);
  }
  return files;
}

// war3map.imp read here: version 1, a count, then a flag and a path each.
std::vector<std::pair<int, std::string>> importsOf(const fixture::Bytes& list) {
  std::vector<std::pair<int, std::string>> entries;
  if (list.size() < 8) return entries;
  std::size_t at = 8;
  while (at < list.size()) {
    const int flag = list[at++];
    std::string path;
    while (at < list.size() && list[at] != 0) path.push_back(char(list[at++]));
    ++at;
    entries.emplace_back(flag, path);
  }
  return entries;
}

// Every file below `folder`: its path with '\' between folders to its bytes.
std::map<std::string, fixture::Bytes> filesUnder(const QString& folder) {
  std::map<std::string, fixture::Bytes> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    files[nameOf(QDir(folder).relativeFilePath(file))] = bytesOf(readAll(file));
  }
  return files;
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

class MapsCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& name) const { return dir.filePath(name); }

  // The standard fixture map of `kind` in a folder of its own.
  QString standardMap(Kind kind, const QString& name) {
    QDir().mkpath(path(name));
    const QString map = path(name + (kind == Kind::Archive ? "/test.w3x" : "/test.w3x.dir"));
    if (kind == Kind::Archive) {
      fixture::makeArchiveMap(map.toStdString(), fixture::standardMapFiles());
    } else {
      fixture::makeFolderMap(map.toStdString(), fixture::standardMapFiles());
    }
    return map;
  }

  QTemporaryDir dir;
};

std::vector<Kind> kindsToTest() {
  std::vector<Kind> kinds{Kind::Folder};
  if (kelvaro::map::archivesSupported()) kinds.push_back(Kind::Archive);
  return kinds;
}

const char* kindName(Kind kind) {
  return kind == Kind::Archive ? "archive map" : "folder map";
}

// make --into-map puts every kind of every picture where --layout game puts
// it, byte for byte; the import list names each once with flag 13, also after
// a second run; the earlier import and the map's other files stay as they were.
TEST_F(MapsCli, MakeIntoMapWritesWhatTheGameLayoutWrites) {
  const QStringList pictures{writePicture(path("p.png"), 96, 1),
                             writePicture(path("q.png"), 80, 2)};
  const QStringList options{"--kinds", "all", "--quality", "70"};
  const auto folder = runCli(QStringList{"make"} + pictures +
                             QStringList{"-o", path("out"), "--layout", "game"} + options);
  ASSERT_EQ(folder.exitCode, 0) << folder.standardError.toStdString();
  std::map<std::string, fixture::Bytes> expected;
  for (const QString& made : entriesOf(path("out")))
    expected.merge(filesUnder(path("out/" + made)));
  ASSERT_EQ(expected.size(), 56u);

  for (Kind kind : kindsToTest()) {
    SCOPED_TRACE(kindName(kind));
    const QString map = standardMap(kind, kindName(kind));
    const auto before = filesInMap(map);
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      const auto made =
          runCli(QStringList{"make"} + pictures + QStringList{"--into-map", map} + options);
      ASSERT_EQ(made.exitCode, 0) << made.standardError.toStdString();
      EXPECT_EQ(made.standardOutput.split('\n', Qt::SkipEmptyParts).size(), 56);
      const auto after = filesInMap(map);
      std::vector<std::pair<int, std::string>> listed{{13, fixture::kOldImport}};
      for (const auto& [name, bytes] : expected) {
        EXPECT_TRUE(made.standardOutput.contains(QString::fromStdString(name + "\n"))) << name;
        ASSERT_TRUE(after.contains(name)) << name;
        EXPECT_EQ(after.at(name), bytes) << name;
        listed.emplace_back(13, name);
      }
      auto imports = importsOf(after.at("war3map.imp"));
      std::sort(imports.begin(), imports.end());
      std::sort(listed.begin(), listed.end());
      EXPECT_EQ(imports, listed);
      for (const auto& [name, bytes] : before) {
        if (name != "war3map.imp") {
          EXPECT_EQ(after.at(name), bytes) << name;
        }
      }
      EXPECT_EQ(after.size(), before.size() + expected.size());
    }
    if (kind == Kind::Archive) {
      const QByteArray whole = readAll(map);
      const auto header = fixture::mapHeaderBytes();
      EXPECT_EQ(bytesOf(whole.first(512)), header);
      EXPECT_EQ(entriesOf(QFileInfo(map).path()), QStringList{"test.w3x"});
    }
  }
}

// convert --into-map puts each picture's BLP file, the bytes convert writes,
// in war3mapImported\ or the folder --map-folder names; a folder the game
// cannot use, or one that would land outside a folder when extracted, is
// refused and the map left as it was.
TEST_F(MapsCli, ConvertIntoMapAtTheImportFolderOrTheOneGiven) {
  const QString picture = writePicture(path("in.png"), 64, 3);
  ASSERT_EQ(runCli({"convert", picture, path("in.blp"), "--quality", "60"}).exitCode, 0);
  const fixture::Bytes blp = bytesOf(readAll(path("in.blp")));
  struct Case {
    const char* name;
    QStringList extra;
    std::string path;
  };
  const Case cases[] = {
      {"the editor's import folder", {}, "war3mapImported\\in.blp"},
      {"a folder given with '/'", {"--map-folder", "UI/Icons/"}, "UI\\Icons\\in.blp"},
      {"a folder given with '\\'", {"--map-folder", "UI\\Widgets"}, "UI\\Widgets\\in.blp"},
  };
  for (Kind kind : kindsToTest()) {
    SCOPED_TRACE(kindName(kind));
    const QString map = standardMap(kind, QString("convert ") + kindName(kind));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const auto run =
          runCli(QStringList{"convert", picture, "--into-map", map, "--quality", "60"} + c.extra);
      ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
      EXPECT_EQ(run.standardOutput, QString::fromStdString(c.path + "\n"));
      const auto files = filesInMap(map);
      ASSERT_TRUE(files.contains(c.path));
      EXPECT_EQ(files.at(c.path), blp);
      const auto imports = importsOf(files.at("war3map.imp"));
      EXPECT_EQ(std::count(imports.begin(), imports.end(), std::pair<int, std::string>{13, c.path}),
                1);
    }
    const QByteArray before = kind == Kind::Archive ? readAll(map) : QByteArray();
    const auto filesBefore = filesInMap(map);
    for (const char* folder :
         {"../up", "/absolute", "C:/drive", "UI/NUL", "UI//twice", "a/./b", "what?", ""}) {
      SCOPED_TRACE(folder);
      const auto run = runCli({"convert", picture, "--into-map", map, "--map-folder", folder});
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_TRUE(run.standardError.contains("cannot be a folder inside a map"))
          << run.standardError.toStdString();
      EXPECT_TRUE(run.standardOutput.isEmpty());
    }
    if (kind == Kind::Archive) {
      EXPECT_EQ(readAll(map), before);
    }
    EXPECT_EQ(filesInMap(map), filesBefore);
  }
}

// What make and convert refuse about a map, each leaving the map and the
// file that is no map byte for byte as they were.
TEST_F(MapsCli, RefusalsLeaveEveryFileAsItWas) {
  const QString picture = writePicture(path("p.png"), 64, 4);
  QDir().mkpath(path("sub"));
  const QString twin = writePicture(path("sub/P.jpg"), 64, 5);
  const QString map = standardMap(Kind::Folder, "refused");
  const QString notAMap = path("notes.w3x");
  ASSERT_TRUE(kelvaro::testing::writeBytes(notAMap, "MPQ\x1a but no map header"));
  const auto mapBefore = filesInMap(map);
  struct Case {
    const char* name;
    QStringList args;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"make without a destination", {"make", picture}, 2, "missing -o DIR or --into-map MAP"},
      {"make with both", {"make", picture, "-o", path("o"), "--into-map", map}, 2, "not both"},
      {"make with a layout",
       {"make", picture, "--into-map", map, "--layout", "game"},
       2,
       "--layout does not apply with --into-map"},
      {"make with -r", {"make", picture, "--into-map", map, "-r"}, 2, "-r does not apply"},
      {"make with -j", {"make", picture, "--into-map", map, "-j", "2"}, 2, "-j does not apply"},
      {"two pictures, one name in the map",
       {"make", picture, twin, "--into-map", map},
       2,
       "would both be written to 'ReplaceableTextures\\CommandButtons\\BTNp.blp'"},
      {"one name for two pictures",
       {"make", picture, twin, "--into-map", map, "--name", "x"},
       2,
       "would both be written"},
      {"convert with -o",
       {"convert", picture, "--into-map", map, "-o", path("o")},
       2,
       "-o does not apply with --into-map"},
      {"convert --map-folder alone",
       {"convert", picture, "--map-folder", "UI"},
       2,
       "--map-folder needs --into-map MAP"},
      {"make into no map",
       {"make", picture, "--into-map", notAMap},
       1,
       "error while opening the map"},
      {"convert into no map", {"convert", picture, "--into-map", notAMap}, 1, "not a map"},
      {"make into nothing", {"make", picture, "--into-map", path("gone.w3x")}, 1, "no such map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(c.says)) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardOutput.isEmpty());
  }
  EXPECT_TRUE(runCli({"make", picture, "--into-map", notAMap})
                  .standardError.contains(QDir::toNativeSeparators(notAMap)));
  EXPECT_EQ(filesInMap(map), mapBefore);
  EXPECT_EQ(readAll(notAMap), QByteArray("MPQ\x1a but no map header"));
  EXPECT_FALSE(QFileInfo::exists(path("o")));
  EXPECT_FALSE(QFileInfo::exists(path("gone.w3x")));
}

// A picture that cannot be read is named and left out; the others still go
// into the map, and the run says 1.
TEST_F(MapsCli, MakeIntoMapLeavesOutAPictureItCannotRead) {
  const QString good = writePicture(path("good.png"), 64, 6);
  ASSERT_TRUE(kelvaro::testing::writeBytes(path("bad.png"), "\x89PNG\r\n\x1a\n broken"));
  const QString map = standardMap(Kind::Folder, "partly");
  const auto run = runCli({"make", path("bad.png"), good, "--into-map", map, "--kinds", "btn"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains("bad.png")) << run.standardError.toStdString();
  const auto files = filesInMap(map);
  EXPECT_TRUE(files.contains("ReplaceableTextures\\CommandButtons\\BTNgood.blp"));
  EXPECT_FALSE(files.contains("ReplaceableTextures\\CommandButtons\\BTNbad.blp"));
}

// info MAP: each BLP texture inside as info describes a BLP file, how many
// files, whether names are unknown, and each icon without its disabled
// partner; a missing partner is a fault the game shows (a green square), so
// the exit status says 1, as for a texture the game cannot read.
TEST_F(MapsCli, InfoDescribesTheMapsTexturesAndMissingPartners) {
  ASSERT_EQ(runCli({"convert", writePicture(path("i.png"), 64, 7), path("i.blp")}).exitCode, 0);
  const fixture::Bytes blp = bytesOf(readAll(path("i.blp")));
  const std::string command = "ReplaceableTextures\\CommandButtons\\";
  const std::string disabled = "ReplaceableTextures\\CommandButtonsDisabled\\";
  std::vector<fixture::MapFile> files = fixture::standardMapFiles();
  files.erase(
      std::remove_if(files.begin(), files.end(),
                     [](const fixture::MapFile& f) { return f.name == fixture::kOldImport; }),
      files.end());
  files.push_back({command + "BTNWhole.blp", blp});
  files.push_back({disabled + "DISBTNWhole.blp", blp});
  files.push_back({command + "BTNLone.blp", blp});
  files.push_back({"ReplaceableTextures\\PassiveButtons\\PASBTNAlone.blp", blp});
  const QString whole = path("whole.w3x.dir");
  fixture::makeFolderMap(whole.toStdString(), {files[0], files[3], files[4]});
  std::vector<QString> maps{path("lacking.w3x.dir")};
  fixture::makeFolderMap(maps[0].toStdString(), files);
  if (kelvaro::map::archivesSupported()) {
    maps.push_back(path("lacking.w3x"));
    fixture::makeArchiveMap(maps[1].toStdString(), files);
  }
  for (const QString& map : maps) {
    SCOPED_TRACE(map.toStdString());
    const auto text = runCli({"info", map});
    EXPECT_EQ(text.exitCode, 1) << text.standardError.toStdString();
    const QString out = text.standardOutput;
    EXPECT_TRUE(out.contains(QDir::toNativeSeparators(map) + ": map ")) << out.toStdString();
    EXPECT_TRUE(out.contains("7 files, 4 BLP textures")) << out.toStdString();
    EXPECT_EQ(out.count("BLP1, JPEG, 64x64"), 4) << out.toStdString();
    EXPECT_EQ(out.count("game-ready: yes"), 4);
    EXPECT_TRUE(out.contains("2 icons without the disabled partner")) << out.toStdString();
    EXPECT_TRUE(out.contains(
        QString::fromStdString(command + "BTNLone.blp lacks " + disabled + "DISBTNLone.blp")));
    EXPECT_TRUE(out.contains(
        QString::fromStdString("PASBTNAlone.blp lacks " + disabled + "DISPASBTNAlone.blp")));
    EXPECT_FALSE(out.contains("BTNWhole.blp lacks"));

    const auto json = runCli({"info", "--json", map});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject report =
        QJsonDocument::fromJson(json.standardOutput.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(report["format"].toString(), "map");
    EXPECT_EQ(report["fileCount"].toInt(), 7);
    EXPECT_TRUE(report["allNamesKnown"].toBool());
    EXPECT_FALSE(report["valid"].toBool());
    const QJsonArray textures = report["textures"].toArray();
    ASSERT_EQ(textures.size(), 4);
    for (const QJsonValue& texture : textures) {
      EXPECT_EQ(texture["format"].toString(), "BLP");
      EXPECT_TRUE(texture["gameReady"].toBool());
      EXPECT_EQ(texture["fileSize"].toInt(), int(blp.size()));
    }
    const QJsonArray missing = report["missingDisabledPartners"].toArray();
    ASSERT_EQ(missing.size(), 2);
    QStringList icons{missing[0]["icon"].toString(), missing[1]["icon"].toString()};
    icons.sort();
    EXPECT_EQ(icons, (QStringList{QString::fromStdString(command + "BTNLone.blp"),
                                  "ReplaceableTextures\\PassiveButtons\\PASBTNAlone.blp"}));
  }

  const auto sound = runCli({"info", whole});
  EXPECT_EQ(sound.exitCode, 0) << sound.standardError.toStdString();
  EXPECT_TRUE(sound.standardOutput.contains("every icon has its disabled partner"));
  // A picture beside a map is still a picture.
  const auto mixed = runCli({"info", path("i.png"), whole});
  EXPECT_EQ(mixed.exitCode, 0);
  EXPECT_TRUE(mixed.standardOutput.contains("PNG picture, 64x64"));
}

TEST_F(MapsCli, InfoSaysWhenTheArchiveHidesNames) {
  if (!kelvaro::map::archivesSupported()) GTEST_SKIP() << "a build for folder maps only";
  fixture::ArchiveOptions noListfile;
  noListfile.listfile = false;
  fixture::makeArchiveMap(path("hidden.w3x").toStdString(), fixture::standardMapFiles(),
                          noListfile);
  const auto text = runCli({"info", path("hidden.w3x")});
  EXPECT_TRUE(text.standardOutput.contains("some files have no known name"))
      << text.standardOutput.toStdString();
  const auto json = runCli({"info", "--json", path("hidden.w3x")});
  const QJsonObject report =
      QJsonDocument::fromJson(json.standardOutput.toUtf8()).array().at(0).toObject();
  EXPECT_FALSE(report["allNamesKnown"].toBool());
}

// extract on a hostile map: every name that would land outside DIR or name
// a device is refused and named, never written anywhere; the safe ones are
// extracted at their paths; an existing file is kept without --force.
TEST_F(MapsCli, ExtractRefusesHostileNamesAndKeepsFilesWithoutForce) {
  if (!kelvaro::map::archivesSupported()) GTEST_SKIP() << "a build for folder maps only";
  const fixture::Bytes payload{'e', 'v', 'i', 'l'};
  const std::vector<std::string> hostile{"..\\escaped.txt", "ok\\..\\..\\escaped2.txt",
                                         "\\rooted.txt",    "C:\\drive.txt",
                                         "units\\CON.blp",  "units\\aux",
                                         "units\\what?.txt"};
  std::vector<fixture::MapFile> files = fixture::standardMapFiles();
  for (const std::string& name : hostile) files.push_back({name, payload});
  files.push_back({"units\\orc\\Grunt.blp", fixture::Bytes{'g'}});
  // Inside a folder of its own, so that anything written beside it is seen.
  QDir().mkpath(path("inside/out"));
  const QString map = path("inside/hostile.w3x");
  fixture::makeArchiveMap(map.toStdString(), files);
  const QByteArray mapBefore = readAll(map);

  const auto run = runCli({"extract", map, "-o", path("inside/out")});
  EXPECT_EQ(run.exitCode, 1);
  for (const std::string& name : hostile) {
    EXPECT_TRUE(run.standardError.contains(
        QString("error while extracting '%1'").arg(QString::fromStdString(name))))
        << name << "\n"
        << run.standardError.toStdString();
  }
  std::map<std::string, fixture::Bytes> expected;
  for (const fixture::MapFile& file : fixture::standardMapFiles()) expected[file.name] = file.bytes;
  expected["units\\orc\\Grunt.blp"] = fixture::Bytes{'g'};
  EXPECT_EQ(filesUnder(path("inside/out")), expected);
  EXPECT_EQ(entriesOf(path("inside")), (QStringList{"hostile.w3x", "out"}));
  EXPECT_EQ(entriesOf(dir.path()), QStringList{"inside"});
  EXPECT_EQ(run.standardOutput.split('\n', Qt::SkipEmptyParts).size(), int(expected.size()));
  EXPECT_EQ(readAll(map), mapBefore);

  // Patterns pick files whatever the case and the slash; a file already
  // there is named and kept, and --force replaces it.
  const QString grunt = path("picked/units/orc/Grunt.blp");
  ASSERT_TRUE(kelvaro::testing::writeBytes(grunt, "mine"));
  const auto kept = runCli({"extract", map, "UNITS/ORC/*", "-o", path("picked")});
  EXPECT_EQ(kept.exitCode, 1);
  EXPECT_TRUE(kept.standardError.contains("Grunt.blp")) << kept.standardError.toStdString();
  EXPECT_EQ(readAll(grunt), QByteArray("mine"));
  const auto forced =
      runCli({"extract", map, "units/orc/*", "war3map.?", "-o", path("picked"), "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.standardError.toStdString();
  EXPECT_EQ(readAll(grunt), QByteArray("g"));
  EXPECT_EQ(filesUnder(path("picked")).size(), 2u);

  const auto unmatched = runCli({"extract", map, "*.mdx", "-o", path("none")});
  EXPECT_EQ(unmatched.exitCode, 1);
  EXPECT_TRUE(unmatched.standardError.contains("no file matches '*.mdx'"));
  EXPECT_FALSE(QFileInfo::exists(path("none")));

  const auto notAMap = runCli({"extract", path("inside/out/war3map.j"), "-o", path("none")});
  EXPECT_EQ(notAMap.exitCode, 1);
  EXPECT_TRUE(notAMap.standardError.contains("not a map")) << notAMap.standardError.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("none")));
}

}  // namespace

namespace {

// A map holding exactly what make --into-map wrote with the default kinds
// has every disabled partner our catalogue makes; INFOCARD and TYPE have none
// in the catalogue, and the check should not call them missing.
TEST_F(MapsCli, OwnIconsWithDefaultKindsLackNoPartner) {
  const QString picture = writePicture(path("p.png"), 64, 8);
  const QString map = path("own.w3x.dir");
  fixture::makeFolderMap(map.toStdString(), {{"war3map.w3i", fixture::Bytes(16, 1)}});
  ASSERT_EQ(runCli({"make", picture, "--into-map", map}).exitCode, 0);
  const auto info = runCli({"info", map});
  EXPECT_EQ(info.exitCode, 0) << info.standardOutput.toStdString();
  EXPECT_TRUE(info.standardOutput.contains("every icon has its disabled partner"));
}

}  // namespace
