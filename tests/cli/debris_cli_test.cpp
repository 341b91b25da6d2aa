// Runs of make and convert that fail, wholly or in part: no folder is left
// without a file in it (of those the run made), and standard output lists
// only what exists.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "../export/scratch_mount.h"
#include "cli_harness.h"

using kelvaro::testing::CliRun;
using kelvaro::testing::runCli;
using kelvaro::testing::ScratchMount;

namespace {

// Folders at and below `root` that hold no file at any depth.
QStringList emptyFoldersUnder(const QString& root) {
  QStringList empty;
  QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  QStringList folders{root};
  while (it.hasNext()) folders << it.next();
  for (const QString& folder : folders) {
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    if (!files.hasNext()) empty << folder;
  }
  return empty;
}

// Every line of standard output names something that exists and, for a
// folder, holds a file.
void expectListedExist(const CliRun& run) {
  for (const QString& line : run.standardOutput.split('\n', Qt::SkipEmptyParts)) {
    const QFileInfo listed(line);
    EXPECT_TRUE(listed.exists()) << line.toStdString();
    if (listed.isDir()) {
      EXPECT_TRUE(emptyFoldersUnder(line).isEmpty()) << line.toStdString();
    }
  }
}

class DebrisCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& name) const { return dir.filePath(name); }

  // A folder no one may write in, not even root.
  static QString unwritableFolder() { return QStringLiteral("/proc"); }

  // Pictures below in/, in three folders, each a different noisy picture
  // (noisy: their BLP files are large and fill a small disk quickly).
  void writeTree(int count) {
    for (int i = 0; i < count; ++i) {
      const QString name = QStringLiteral("in/set%1/p%2.png").arg(i % 3).arg(i);
      QDir().mkpath(QFileInfo(path(name)).path());
      QImage image(128, 128, QImage::Format_RGB32);
      quint32 seed = 2654435761u * static_cast<quint32>(i + 1);
      for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
          seed = seed * 1103515245u + 12345u;
          image.setPixel(x, y, seed >> 8);
        }
      }
      ASSERT_TRUE(image.save(path(name)));
    }
  }

  QTemporaryDir dir;
};

// A disk that fills midway: what was made stays and is listed; no folder
// is left empty, below the output folder or inside a made folder.
TEST_F(DebrisCli, FullDiskLeavesNoEmptyFolder) {
  writeTree(12);
  const QString volume = path("volume");
  ASSERT_TRUE(QDir().mkpath(volume));
  const ScratchMount mount(volume, "size=96k");
  if (!mount.mounted()) GTEST_SKIP() << "needs a scratch tmpfs mount (root with mount rights)";
  const QList<QStringList> runs = {
      {"make", "-r", path("in"), "-o", volume + "/make1", "--kinds", "all"},
      {"make", "-r", path("in"), "-o", volume + "/make2", "--kinds", "all", "-j", "2"},
      {"make", "-r", path("in"), "-o", volume + "/game", "--layout", "game", "--kinds", "all"},
      {"convert", "-r", path("in"), "-o", volume + "/convert1"},
      {"convert", "-r", path("in"), "-o", volume + "/convert2", "-j", "2"},
  };
  for (const QStringList& args : runs) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains("No space left on device"))
        << run.standardError.toStdString();
    expectListedExist(run);
    if (QFileInfo::exists(args[4])) {
      EXPECT_EQ(emptyFoldersUnder(args[4]), QStringList()) << run.standardOutput.toStdString();
    }
    // Room for the next run.
    QDir(args[4]).removeRecursively();
  }
}

// Runs where every picture fails: no folder stays, not even the output
// folder the run made, and nothing is listed.
TEST_F(DebrisCli, RunsWhereEveryPictureFailsLeaveNoFolder) {
  writeTree(4);
  struct Case {
    const char* name;
    QStringList args;
    QProcessEnvironment environment;
  };
  const Case cases[] = {
      {"make over budget",
       {"make", "-r", path("in"), "-o", path("out/a"), "--max-size", "1"},
       QProcessEnvironment::systemEnvironment()},
      {"make over budget, workers",
       {"make", "-r", path("in"), "-o", path("out/a"), "--max-size", "1", "-j", "2"},
       QProcessEnvironment::systemEnvironment()},
      {"convert over budget",
       {"convert", "-r", path("in"), "-o", path("out/a"), "--max-size", "1"},
       QProcessEnvironment::systemEnvironment()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = runCli(c.args, c.environment);
    EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput.toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(path("out"))) << run.standardError.toStdString();
    QDir(path("out")).removeRecursively();
  }
}

// The processes whose parent is `pid`, from /proc.
QList<qint64> childrenOf(qint64 pid) {
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
  QList<qint64> pids;
  if (!children.open(QIODevice::ReadOnly)) return pids;
  for (const QByteArray& word : children.readAll().split(' '))
    if (!word.trimmed().isEmpty()) pids << word.trimmed().toLongLong();
  return pids;
}

// Still running: there, and not a zombie waiting to be reaped.
bool running(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray fields = stat.readAll();
  const qsizetype close = fields.lastIndexOf(')');
  return close > 0 && fields.mid(close + 2, 1) != "Z";
}

// A parent killed outright takes its workers with it: they stop at once,
// leaving no file the parent did not list but the ones they were writing.
TEST_F(DebrisCli, WorkersStopWhenTheirParentIsKilled) {
  QImage big(1024, 1024, QImage::Format_RGB32);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) big.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  ASSERT_TRUE(QDir().mkpath(path("in")));
  ASSERT_TRUE(big.save(path("in/p00.png")));
  for (int i = 1; i < 40; ++i)
    ASSERT_TRUE(QFile::copy(path("in/p00.png"),
                            path(QStringLiteral("in/p%1.png").arg(i, 2, 10, QLatin1Char('0')))));
  constexpr int kJobs = 2;
  QProcess convert;
  convert.start(QStringLiteral(KELVARO_CLI_PATH),
                {"convert", "-r", path("in"), "-o", path("out"), "-j", QString::number(kJobs)});
  ASSERT_TRUE(convert.waitForStarted());
  const auto made = [&] { return QDir(path("out")).entryList({"*.blp"}, QDir::Files).size(); };
  while (convert.state() == QProcess::Running && made() == 0) QThread::usleep(500);
  const QList<qint64> workers = childrenOf(convert.processId());
  ASSERT_EQ(workers.size(), kJobs);
  ASSERT_EQ(::kill(static_cast<pid_t>(convert.processId()), SIGKILL), 0);
  const qsizetype madeAtTheKill = made();
  ASSERT_TRUE(convert.waitForFinished(10000));
  const QDeadlineTimer deadline(5000);
  for (qint64 worker : workers) {
    while (running(worker) && !deadline.hasExpired()) QThread::msleep(5);
    EXPECT_FALSE(running(worker)) << "worker " << worker << " still running";
  }
  const QStringList listed =
      QString::fromLocal8Bit(convert.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_LE(made(), madeAtTheKill + kJobs);
  EXPECT_LE(made(), listed.size() + kJobs);
  EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden).filter(".part"), QStringList());
}

}  // namespace
