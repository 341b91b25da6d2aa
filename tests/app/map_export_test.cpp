// The title strip menu's export into a map, driven through the window with
// its dialogs scripted, into maps made here: a folder map, and an archive map
// when this build reads archives. What went into the map is compared with
// what the export button writes in the game layout.
#include <QDirIterator>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>

#include "app/qt_texts.h"
#include "app/shell.h"
#include "compose/import.h"
#include "export/output_layout.h"
#include "map/archive.h"
#include "map/import_list.h"
#include "map/map_contents.h"
#include "system/error_texts.h"
#include "system/interrupts.h"
#include "system/texts.h"
#include "variants/catalogue.h"

#ifdef KELVARO_ARCHIVE_MAPS
#include <StormLib.h>
#endif

using namespace kelvaro;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

bool writeAll(const QString& path, const Bytes& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
             qint64(bytes.size());
}

// What every test map holds before the icons go in.
const std::map<std::string, Bytes>& mapFiles() {
  static const std::map<std::string, Bytes> files{
      {"war3map.w3i", Bytes(300, 7)},
      {"war3map.j", Bytes(120, 'j')},
  };
  return files;
}

QString folderMap(const QTemporaryDir& dir) {
  const QString folder = dir.filePath(QStringLiteral("Folder.w3x"));
  for (const auto& [name, bytes] : mapFiles())
    if (!writeAll(folder + '/' + QString::fromStdString(name), bytes)) return {};
  return folder;
}

#ifdef KELVARO_ARCHIVE_MAPS
// As the editor leaves a map: the 512-byte header, then the MPQ archive.
QString archiveMap(const QTemporaryDir& dir) {
  const QString raw = dir.filePath(QStringLiteral("raw.mpq"));
  HANDLE archive = nullptr;
  if (!SFileCreateArchive(raw.toUtf8().constData(), MPQ_CREATE_LISTFILE | MPQ_CREATE_ATTRIBUTES, 16,
                          &archive))
    return {};
  for (const auto& [name, bytes] : mapFiles()) {
    HANDLE file = nullptr;
    SFileCreateFile(archive, name.c_str(), 0, DWORD(bytes.size()), 0, MPQ_FILE_COMPRESS, &file);
    SFileWriteFile(file, bytes.data(), DWORD(bytes.size()), MPQ_COMPRESSION_ZLIB);
    SFileFinishFile(file);
  }
  SFileCloseArchive(archive);
  Bytes whole(map::kMapHeaderSize, 0);
  std::copy_n("HM3W", 4, whole.begin());
  const Bytes body = readAll(raw);
  whole.insert(whole.end(), body.begin(), body.end());
  QFile::remove(raw);
  const QString path = dir.filePath(QStringLiteral("Map.w3x"));
  return writeAll(path, whole) ? path : QString();
}
#endif

// One program with its dialogs scripted, its messages collected and its
// settings in a file of the test's own.
struct Session {
  QTemporaryDir dir;
  runtime::ScriptedDialogs dialogs;
  runtime::CollectedMessages messages;
  app::QtSettings settings{dir.filePath(QStringLiteral("kelvaro.ini"))};
  app::Shell shell{&dialogs, &messages, nullptr, &settings};

  Session() { shell.loadWindow(runtime::WindowId::Main, false); }

  runtime::Runtime& rt() { return shell.runtime(); }

  // A picture composed and its icons built, the disabled kind unticked.
  void buildIcons() {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(40, 120, 200));
    for (int x = 0; x < 40; ++x) picture.setPixelColor(x, 0, QColor(x * 6, 0, 255 - x * 6));
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(path));
    QVERIFY(compose::importPath(rt(), compose::ImportTarget::Single, path));
    shell.mainWindow().click(controls::kComposeButton);
    shell.mainWindow().click(controls::kBuildButton);
    shell.mainWindow().click(controls::kDisCheck);
    QVERIFY(messages.errors.isEmpty());
  }

  void exportIntoMap() {
    const QString text = runtime::translated(texts::kExportIntoMapItem);
    for (QAction* item : shell.mainWindow().findChild<QMenu*>()->actions()) {
      if (item->text() == text) return item->trigger();
    }
    QFAIL("the title strip's menu has no export into a map");
  }

  QString status() { return shell.board().text(controls::kStatusBox); }
  QString statusTip() { return shell.mainWindow().control(controls::kStatusBox)->toolTip(); }
};

// What the export button writes in the game layout with that base name:
// each file's path in the map's form ('\' between folders) and its bytes.
std::map<std::string, Bytes> gameLayoutExport(Session& s, const QString& baseName) {
  const QString out = s.dir.filePath(QStringLiteral("export"));
  QDir().mkpath(out);
  exporting::chooseOutputLayout(s.rt(), runtime::OutputLayout::Game);
  s.dialogs.push(out + '/' + baseName);
  s.shell.mainWindow().click(controls::kExportButton);
  std::map<std::string, Bytes> files;
  QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Below the export's own time-named folder.
    const QString inside = QDir(out).relativeFilePath(path).section('/', 1);
    files[QString(inside).replace('/', '\\').toStdString()] = readAll(path);
  }
  return files;
}

std::vector<std::string> importedPaths(const map::MapContents& contents) {
  auto bytes = contents.read(map::kImportListName);
  if (!bytes) return {};
  auto list = map::parseImportList(*bytes);
  if (!list) return {};
  std::vector<std::string> paths;
  for (const map::ImportEntry& entry : list->entries) paths.push_back(map::archivePathOf(entry));
  return paths;
}

}  // namespace

class MapExportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void cleanup() {
    app::installInterfaceTexts(runtime::Language::Chinese);
    runtime::interrupts::withdrawStopRequest();
  }

  void putsTheTickedKindsIntoTheMap_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("statusText");
    QTest::newRow("folder map, chosen by its war3map.w3i")
        << false << false << QStringLiteral("已导出 5 个图标到地图 Folder.w3x");
    if (map::archivesSupported()) {
      QTest::newRow("archive map, in English")
          << true << true << QStringLiteral("Exported 5 icons into map Map.w3x");
    }
  }

  // The ticked kinds go into the map at the game's paths, with the bytes the
  // export button writes in the game layout, each listed once in
  // war3map.imp; the map's own files stay; the status line names the map
  // and its tooltip the files; the next map dialog opens at that map.
  void putsTheTickedKindsIntoTheMap() {
    QFETCH(bool, archive);
    QFETCH(bool, english);
    QFETCH(QString, statusText);
    if (english) QVERIFY(app::installInterfaceTexts(runtime::Language::English));
    Session s;
    s.buildIcons();
    QString mapPath = folderMap(s.dir);
    QString chosen = mapPath + "/war3map.w3i";
#ifdef KELVARO_ARCHIVE_MAPS
    if (archive) chosen = mapPath = archiveMap(s.dir);
#endif
    QVERIFY(!mapPath.isEmpty());
    s.dialogs.push(chosen);
    s.dialogs.push(s.dir.filePath(QStringLiteral("names/Hero")));
    s.exportIntoMap();
    QVERIFY2(s.messages.errors.isEmpty(), qPrintable(s.messages.errors.join('\n')));
    QCOMPARE(s.status(), statusText);
    const QString tip = s.statusTip();
    QVERIFY(tip.contains(QDir::toNativeSeparators(mapPath)));
    QCOMPARE(s.rt().state().slotTables.selected, decltype(s.rt().state().slotTables.selected){});

    const std::map<std::string, Bytes> expected = gameLayoutExport(s, QStringLiteral("Hero"));
    QCOMPARE(expected.size(), std::size_t{5});
    QVERIFY(!expected.contains("ReplaceableTextures\\CommandButtonsDisabled\\DISBTNHero.blp"));
    auto opened = map::openMap(runtime::toPath(mapPath));
    QVERIFY(opened);
    const map::MapContents& contents = **opened;
    QCOMPARE(contents.kind(), archive ? map::MapKind::Archive : map::MapKind::Folder);
    std::vector<std::string> expectedPaths;
    for (const auto& [path, bytes] : expected) {
      auto inMap = contents.read(path);
      QVERIFY2(inMap, path.c_str());
      QVERIFY2(*inMap == bytes, path.c_str());
      QVERIFY2(tip.contains(QString::fromStdString(path)), path.c_str());
      expectedPaths.push_back(path);
    }
    std::vector<std::string> imported = importedPaths(contents);
    std::sort(imported.begin(), imported.end());
    QCOMPARE(imported, expectedPaths);
    for (const auto& [name, bytes] : mapFiles()) QVERIFY(*contents.read(name) == bytes);
    // The status line's next words took the list of files away.
    QVERIFY(s.statusTip().isEmpty());

    s.dialogs.cancelNext();
    s.exportIntoMap();
    const runtime::DialogRequest& again = s.dialogs.requests().back();
    QCOMPARE(again.directory, archive ? QFileInfo(mapPath).path() : mapPath);
    QCOMPARE(again.initialName,
             archive ? QStringLiteral("Map.w3x") : QStringLiteral("war3map.w3i"));
    QCOMPARE(s.status(), runtime::translated(texts::kStatusExportEnd));
  }

  // A file that is no map is named with the reason, and neither it nor its
  // folder changes; before any build there is nothing to export and no
  // dialog opens.
  void refusalsChangeNothing() {
    Session s;
    s.exportIntoMap();
    QCOMPARE(s.dialogs.requests().size(), std::size_t{0});
    QCOMPARE(s.messages.errors, QStringList{runtime::describe(runtime::NoPreviewsProblem{},
                                                              runtime::Language::Chinese)});

    s.messages.errors.clear();
    s.buildIcons();
    const QString notAMap = s.dir.filePath(QStringLiteral("Broken.w3x"));
    const Bytes bytes(2048, 0x5a);
    QVERIFY(writeAll(notAMap, bytes));
    const QStringList before = QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    s.dialogs.push(notAMap);
    s.dialogs.push(s.dir.filePath(QStringLiteral("Hero")));
    s.exportIntoMap();
    QCOMPARE(s.messages.problems.size(), std::size_t{2});
    const auto* refused = std::get_if<runtime::MapProblem>(&s.messages.problems.back());
    QVERIFY(refused != nullptr);
    QCOMPARE(refused->map, notAMap);
    QCOMPARE(refused->error.code, map::MapErrorCode::NotAMap);
    QCOMPARE(s.messages.errors.size(), 1);
    // The map named once, with the reason.
    QCOMPARE(s.messages.errors.front(),
             QStringLiteral("未能导出到地图 %1：%2")
                 .arg(QDir::toNativeSeparators(notAMap),
                      runtime::words(map::MapErrorCode::NotAMap, runtime::Language::Chinese)));
    QCOMPARE(readAll(notAMap), bytes);
    QCOMPARE(QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QCOMPARE(s.status(), runtime::translated(texts::kStatusExportFailed));
    QVERIFY(s.statusTip().isEmpty());
  }

  // The window answers before the map is touched: a close then stops the
  // job with the map as it was, and the window closes once it has returned.
  void closingBeforeTheWriteLeavesTheMap() {
    Session s;
    s.buildIcons();
    const QString mapPath = folderMap(s.dir);
    s.dialogs.push(mapPath);
    s.dialogs.push(s.dir.filePath(QStringLiteral("Hero")));
    QTimer::singleShot(0, [&] { s.shell.mainWindow().click(controls::kCloseButton); });
    s.exportIntoMap();
    QVERIFY(!s.shell.mainWindow().isVisible());
    QCOMPARE(QDir(mapPath).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"war3map.j", "war3map.w3i"}));
    QVERIFY(s.messages.errors.isEmpty());
    QCOMPARE(s.status(), runtime::translated(texts::kStatusExportStopped));
    QVERIFY(!runtime::interrupts::stopRequested());
  }
};

QTEST_MAIN(MapExportTest)
#include "map_export_test.moc"
