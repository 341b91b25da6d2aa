// The memory bound of the import: kelvaro-cli make on the largest picture we
// accept, a 16384 by 16384 PNG of 1 bit a pixel (66 KB on disk, over 1 GB as
// Qt's reader would decode it for us), keeps its peak resident set within
// 300 MB; so does the largest TGA, which stb_image decodes whole. A
// correctness bound, measured on a child process (its ru_maxrss), not a
// timing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <vector>

#include "picture/picture.h"

extern char** environ;

namespace {

constexpr long kBudgetKiB = 300 * 1024;

struct Finished {
  int exitCode = -1;
  long peakKiB = 0;
};

// Runs kelvaro-cli with `args`, its output to nowhere, and waits for it.
Finished runCli(const QStringList& args) {
  std::vector<QByteArray> storage{QByteArray(KELVARO_CLI_PATH)};
  for (const QString& arg : args) storage.push_back(QFile::encodeName(arg));
  std::vector<char*> argv;
  for (QByteArray& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Finished finished;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
      finished.exitCode = WEXITSTATUS(status);
      finished.peakKiB = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return finished;
}

// Bands of black and white, half a kilobyte tall.
QImage largestMonoPicture() {
  QImage image(16384, 16384, QImage::Format_Mono);
  image.setColorCount(2);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < image.height(); ++y)
    std::memset(image.scanLine(y), (y / 512) % 2 ? 0xF0 : 0x0F, std::size_t(image.bytesPerLine()));
  return image;
}

// A run-length TGA of 32-bit pixels whose decoded pixels take exactly
// kMaxTgaDecodedBytes: 8192 pixels wide, bands of two colours, each row 64
// packets of 128 equal pixels (1.3 MB on disk).
QByteArray largestTga() {
  constexpr int kWidth = 8192;
  constexpr int kHeight = int(kelvaro::picture::kMaxTgaDecodedBytes / 4 / kWidth);
  QByteArray file(18, '\0');
  file[2] = 10;
  file[12] = char(kWidth & 0xFF);
  file[13] = char(kWidth >> 8);
  file[14] = char(kHeight & 0xFF);
  file[15] = char(kHeight >> 8);
  file[16] = 32;
  file[17] = 8;
  for (int y = 0; y < kHeight; ++y) {
    const QByteArray bgra =
        (y / 512) % 2 ? QByteArray("\x20\x80\xE0\xFF", 4) : QByteArray("\xE0\x40\x10\xFF", 4);
    for (int packet = 0; packet < kWidth / 128; ++packet)
      file.append(char(0x80 | 127)).append(bgra);
  }
  return file;
}

}  // namespace

class MemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void largestPngIsMadeWithinTheBudget() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("largest.png");
    QVERIFY(QImageWriter(picture, "png").write(largestMonoPicture()));
    const Finished run = runCli({"make", picture, "-o", dir.path(), "--kinds", "type"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.peakKiB <= kBudgetKiB,
             qPrintable(QStringLiteral("peak resident set %1 MB").arg(run.peakKiB / 1024)));
  }
  void largestTgaIsMadeWithinTheBudget() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("largest.tga");
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = largestTga();
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    const Finished run = runCli({"make", picture, "-o", dir.path(), "--kinds", "type"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.peakKiB <= kBudgetKiB,
             qPrintable(QStringLiteral("peak resident set %1 MB").arg(run.peakKiB / 1024)));
  }
};

QTEST_MAIN(MemoryTest)
#include "memory_test.moc"
