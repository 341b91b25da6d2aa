// kelvaro-cli make --into-map killed outright (SIGKILL: nothing of ours runs
// after it) at moments spread over a whole run: the map is then the old one
// byte for byte, or the whole new one, never anything between; and the next
// run that ends leaves nothing but the map in its folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <map>

#include "cli_harness.h"
#include "map/archive.h"
#include "map_fixture.h"
#include "mpq_reader.h"

using kelvaro::testing::readAll;
using kelvaro::testing::runCli;
namespace fixture = kelvaro::testing;

namespace {

constexpr int kKills = 20;

// Large enough that a run spends a while on pictures as well as on the map.
bool writePicture(const QString& path, int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = qRgb((x + seed * 40) % 256, (y + seed * 70) % 256, ((x + y) % 48 < 24) ? 60 : 190);
  }
  return image.save(path);
}

fixture::Bytes bytesOf(const QByteArray& data) {
  return fixture::Bytes(data.begin(), data.end());
}

// Why `mapBytes` is not the whole new map: each file the finished run wrote
// there with its bytes, named by the listfile and the import list. Empty
// when it is.
std::string whyNotTheNewMap(const QByteArray& mapBytes,
                            const std::map<std::string, fixture::Bytes>& written) {
  const fixture::Bytes whole = bytesOf(mapBytes);
  std::string why;
  const auto view = fixture::openMpq(whole, &why);
  if (!view) return "no archive: " + why;
  const std::vector<std::string> listed = view->listfile();
  const auto imports = view->read("war3map.imp");
  if (!imports) return "no import list";
  const std::string importText(imports->begin(), imports->end());
  for (const auto& [name, bytes] : written) {
    if (view->read(name) != bytes) return name + " missing or different";
    if (std::find(listed.begin(), listed.end(), name) == listed.end()) return name + " not listed";
    if (importText.find(name + '\0') == std::string::npos) return name + " not imported";
  }
  return {};
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

TEST(MapKill, AKilledRunLeavesTheOldMapOrTheWholeNewOne) {
  if (!kelvaro::map::archivesSupported()) GTEST_SKIP() << "a build for folder maps only";
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString folder = root.filePath("maps");
  QDir().mkpath(folder);
  const QString map = folder + "/kill.w3x";
  // A map large enough that copying, writing and reading it back take much
  // of a run: the kills land in the map's write too.
  std::vector<fixture::MapFile> files = fixture::standardMapFiles();
  files.push_back({"war3map.w3e", fixture::noiseBytes(24u << 20, 7)});
  fixture::ArchiveOptions options;
  options.sectorShift = 8;
  fixture::makeArchiveMap(map.toStdString(), files, options);
  const QByteArray old = readAll(map);
  QStringList args{"make"};
  for (int i = 0; i < 3; ++i) {
    const QString picture = root.filePath(QStringLiteral("pic%1.png").arg(i));
    ASSERT_TRUE(writePicture(picture, 1600, 1200, i));
    args << picture;
  }
  args << "--into-map" << map << "--kinds"
       << "all";

  // One whole run: how long it takes, and the files it writes.
  QElapsedTimer timer;
  timer.start();
  const auto whole = runCli(args);
  const qint64 duration = timer.elapsed();
  ASSERT_EQ(whole.exitCode, 0) << whole.standardError.toStdString();
  const QByteArray newMap = readAll(map);
  const fixture::Bytes newBytes = bytesOf(newMap);  // the view reads from it
  const auto view = fixture::openMpq(newBytes);
  ASSERT_TRUE(view);
  std::map<std::string, fixture::Bytes> written;
  for (const QString& name : whole.standardOutput.split('\n', Qt::SkipEmptyParts))
    written[name.toStdString()] = view->read(name.toStdString()).value_or(fixture::Bytes{});
  ASSERT_EQ(written.size(), 84u);
  ASSERT_EQ(whyNotTheNewMap(newMap, written), "");

  int oldOnes = 0, newOnes = 0, unfinished = 0;
  for (int k = 0; k < kKills; ++k) {
    const qint64 delay = duration * (2 * k + 1) / (2 * kKills);
    SCOPED_TRACE(QStringLiteral("killed after %1 of %2 ms").arg(delay).arg(duration).toStdString());
    ASSERT_TRUE(kelvaro::testing::writeBytes(map, old));
    QProcess run;
    run.start(QStringLiteral(KELVARO_CLI_PATH), args);
    ASSERT_TRUE(run.waitForStarted());
    QThread::msleep(static_cast<unsigned long>(delay));
    run.kill();
    run.waitForFinished();
    const QByteArray after = readAll(map);
    // The writer's temporary copy, had it begun one.
    if (entriesOf(folder).size() > 1) ++unfinished;
    if (after == old) {
      ++oldOnes;
    } else {
      EXPECT_EQ(whyNotTheNewMap(after, written), "");
      ++newOnes;
    }
    const auto next = runCli(args);
    ASSERT_EQ(next.exitCode, 0) << next.standardError.toStdString();
    EXPECT_EQ(entriesOf(folder), QStringList{"kill.w3x"});
  }
  std::printf(
      "map kill test: %d kills left the old map, %d the new one, %d a temporary copy beside it (a "
      "run takes %lld ms)\n",
      oldOnes, newOnes, unfinished, static_cast<long long>(duration));
  // Else the kills all came before the map was touched, and showed nothing.
  EXPECT_GT(unfinished + newOnes, 0);
}

}  // namespace
