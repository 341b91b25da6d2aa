// kelvaro-cli make stopped by a signal, or losing a worker, run as the real
// program with its own TMPDIR and XDG_RUNTIME_DIR: whatever the moment, only
// whole output folders stay, each printed on standard output, and nothing
// temporary is left anywhere.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "cli_harness.h"

using kelvaro::testing::runCli;

namespace {

constexpr int kAllKinds = 28;
constexpr int kPictures = 12;

// A photograph-like picture; a large one takes a while to make icons of
// (about 0.2 s at 4000 by 3000), long enough for a signal to find the run busy.
bool writePicture(const QString& path, int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      row[x] = qRgb((x * 255 / width + seed * 40) % 256, (y * 255 / height + seed * 70) % 256,
                    ((x + y) % 48 < 24) ? 60 : 190);
    }
  }
  constexpr int kQuickCompression = 90;
  return image.save(path, "PNG", kQuickCompression);
}

std::string listed(const QStringList& names) {
  return names.join(", ").toStdString();
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

// One run's folders: its output folder and the private temporary folders it is given.
struct RunFolders {
  QString out, tmp, runtime;

  explicit RunFolders(const QString& root)
      : out(root + "/out"), tmp(root + "/tmp"), runtime(root + "/runtime") {
    for (const QString& folder : {out, tmp, runtime}) QDir().mkpath(folder);
    // As a session's runtime folder is; Qt would not use it otherwise.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    env.insert("XDG_RUNTIME_DIR", runtime);
    return env;
  }

  bool isWholeFolder(const QString& name, int kinds) const {
    static const QRegularExpression pattern(R"(^pic\d+_\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d(_\d+)?$)");
    const QStringList files = entriesOf(out + "/" + name);
    return pattern.match(name).hasMatch() && files.size() == kinds &&
           files.filter(QRegularExpression(R"(\.blp$)")).size() == kinds;
  }

  QStringList wholeFolders(int kinds) const {
    QStringList whole;
    for (const QString& name : entriesOf(out))
      if (isWholeFolder(name, kinds)) whole << name;
    return whole;
  }

  // Whatever is not a whole output folder: staging folders, temporary names,
  // half-made folders, and anything in the temporary folders.
  QStringList leftovers(int kinds) const {
    QStringList found;
    for (const QString& name : entriesOf(out))
      if (!isWholeFolder(name, kinds)) found << "out/" + name;
    for (const QString& name : entriesOf(tmp)) found << "tmp/" + name;
    for (const QString& name : entriesOf(runtime)) found << "runtime/" + name;
    return found;
  }

  // Standard output names exactly the whole folders.
  void expectPrinted(const QString& standardOutput, int kinds) const {
    QStringList printed = standardOutput.split('\n', Qt::SkipEmptyParts);
    QStringList expected;
    for (const QString& name : wholeFolders(kinds))
      expected << QDir::toNativeSeparators(QDir(out).absoluteFilePath(name));
    printed.sort();
    expected.sort();
    EXPECT_EQ(listed(printed), listed(expected));
  }
};

class MakeInterrupted : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root.isValid()); }
  QString path(const QString& name) const { return root.filePath(name); }
  QTemporaryDir root;
};

enum class When { AfterMillis, FirstFolderInPlace, StagingFolderSeen };

struct Moment {
  const char* name;
  int signal;
  When when;
  int millis;
  int jobs;
};

bool hasArrived(const Moment& moment, qint64 elapsed, const RunFolders& folders) {
  switch (moment.when) {
    case When::AfterMillis:
      return elapsed >= moment.millis;
    case When::FirstFolderInPlace:
      return !QDir(folders.out).entryList({"pic*"}, QDir::Dirs).isEmpty();
    case When::StagingFolderSeen:
      return !QDir(folders.out).entryList({".*staging*"}, QDir::Dirs | QDir::Hidden).isEmpty();
  }
  return false;
}

// Whether the process catches SIGINT yet (Linux's SigCgt mask). Before its
// main installs the handlers a signal kills it as it would any program, so
// the moments count from there, however slowly a busy machine starts it.
bool catchesSignals(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (caught & (1ULL << (SIGINT - 1))) != 0;
  }
  return false;
}

// Waits for the moment to send the signal; false when the run ended first.
bool waitFor(const Moment& moment, QProcess& make, const RunFolders& folders) {
  QElapsedTimer clock;
  clock.start();
  while (make.state() == QProcess::Running && !catchesSignals(make.processId()) &&
         clock.elapsed() < 30000) {
    QThread::usleep(200);
  }
  clock.restart();
  while (make.state() == QProcess::Running && clock.elapsed() < 30000) {
    if (hasArrived(moment, clock.elapsed(), folders)) return true;
    QThread::usleep(200);
  }
  return false;
}

TEST_F(MakeInterrupted, LeavesOnlyWholeFoldersAndExitsWith128PlusTheSignal) {
  ASSERT_TRUE(writePicture(path("pic0.png"), 4000, 3000, 1));
  QStringList pictures{path("pic0.png")};
  for (int i = 1; i < kPictures; ++i) {
    const QString copy = path(QStringLiteral("pic%1.png").arg(i));
    ASSERT_TRUE(QFile::copy(pictures.front(), copy));
    pictures << copy;
  }
  const Moment moments[] = {
      {"SIGINT after 50 ms", SIGINT, When::AfterMillis, 50, 1},
      {"SIGINT after 200 ms", SIGINT, When::AfterMillis, 200, 1},
      {"SIGINT after 500 ms", SIGINT, When::AfterMillis, 500, 1},
      {"SIGINT once the first folder is in place", SIGINT, When::FirstFolderInPlace, 0, 1},
      {"SIGINT in the middle of an export", SIGINT, When::StagingFolderSeen, 0, 1},
      {"SIGTERM after 200 ms", SIGTERM, When::AfterMillis, 200, 1},
      {"SIGINT to the parent of two workers after 300 ms", SIGINT, When::AfterMillis, 300, 2},
      {"SIGHUP to the parent of two workers in the middle of an export", SIGHUP,
       When::StagingFolderSeen, 0, 2},
  };
  int row = 0;
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    const RunFolders folders(path(QStringLiteral("run%1").arg(row++)));
    QProcess make;
    make.setProcessEnvironment(folders.environment());
    make.start(QStringLiteral(KELVARO_CLI_PATH),
               QStringList{"make", "-o", folders.out, "--kinds", "all", "-j",
                           QString::number(moment.jobs)} +
                   pictures);
    ASSERT_TRUE(make.waitForStarted());
    ASSERT_TRUE(waitFor(moment, make, folders)) << "the run ended before the signal";
    ASSERT_EQ(::kill(static_cast<pid_t>(make.processId()), moment.signal), 0);
    ASSERT_TRUE(make.waitForFinished(60000));
    EXPECT_EQ(make.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(make.exitCode(), 128 + moment.signal) << make.readAllStandardError().toStdString();
    EXPECT_EQ(listed(folders.leftovers(kAllKinds)), "");
    EXPECT_LT(folders.wholeFolders(kAllKinds).size(), kPictures);
    folders.expectPrinted(QString::fromLocal8Bit(make.readAllStandardOutput()), kAllKinds);
  }
}

// A worker that dies (here made to abort() in the middle of one picture's
// export) loses that picture only: it is named, the others are made, and
// what the worker left behind is removed.
TEST_F(MakeInterrupted, AWorkerThatDiesLosesOnlyItsPicture) {
  const RunFolders folders(path("run"));
  QStringList args{"make", "-o", folders.out, "-j", "2"};
  for (int i = 0; i < 5; ++i) {
    args << path(QStringLiteral("pic%1.png").arg(i));
    ASSERT_TRUE(writePicture(args.back(), 200, 150, i));
  }
  for (const char* dying : {"pic0.png", "pic3.png"}) {
    SCOPED_TRACE(dying);
    QProcessEnvironment env = folders.environment();
    env.insert("KELVARO_TEST_WORKER_ABORT_ON", dying);
    const auto run = runCli(args, env);
    EXPECT_EQ(run.exitCode, 1);
    const QString named = QStringLiteral(
                              "kelvaro-cli: error while making '%1': the worker making it ended "
                              "abnormally\n")
                              .arg(QDir::toNativeSeparators(path(dying)));
    EXPECT_EQ(run.standardError.count(named), 1) << run.standardError.toStdString();
    constexpr int kBoxKinds = 8;
    EXPECT_EQ(listed(folders.leftovers(kBoxKinds)), "");
    QStringList made;
    for (const QString& name : folders.wholeFolders(kBoxKinds)) made << name.section('_', 0, 0);
    made.sort();
    QStringList expected{"pic0", "pic1", "pic2", "pic3", "pic4"};
    expected.removeOne(QString(dying).section('.', 0, 0));
    EXPECT_EQ(listed(made), listed(expected));
    folders.expectPrinted(run.standardOutput, kBoxKinds);
    for (const QString& name : entriesOf(folders.out))
      QDir(folders.out + "/" + name).removeRecursively();
  }
}

}  // namespace
