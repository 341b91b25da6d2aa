// kelvaro-cli previews, run as the real program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "cli_harness.h"

using kelvaro::testing::runCli;

namespace {

// Fills an 80 by 40 picture with `left` in columns 0 to 39 and `right` in columns 40 to 79, and
// returns `path` only when the save worked; on failure the empty string becomes the command's
// input.
QString savePicture(const QString& path, QRgb left, QRgb right) {
  QImage image(80, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) image.setPixel(x, y, x < 40 ? left : right);
  return image.save(path) ? path : QString();
}

// Only regular files matching *.png, sorted by name; a folder that was never made gives an empty
// list, so the refusal checks pass whether or not the folder exists.
QStringList pngsIn(const QString& dir) { return QDir(dir).entryList({"*.png"}, QDir::Files, QDir::Name); }

}  // namespace

TEST(PreviewsCommand, WritesOnePngPerPreviewCanvas) {
  QTemporaryDir dir;
  const QString picture = savePicture(dir.filePath("in.png"), qRgb(200, 30, 30), qRgb(30, 30, 200));
  // The output folder and its parent are both missing here, so the command has to create the whole
  // path.
  const QString out = dir.filePath("made/here");  // made when missing
  const auto run = runCli({"previews", picture, out, "--adjust", "mirror"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QStringList files = pngsIn(out);
  // All 26 previews must appear; the loop below checks a few of their names, not all of them.
  EXPECT_EQ(files.size(), 26);
  for (const char* name : {"BTN.png", "PASBTN.png", "DISBTN.png", "BTNON.png", "INFOCARD.png", "TYPE.png",
                           "BTNLV1.png", "BTNLV10.png", "DISBTNLV1.png", "DISBTNLV10.png"}) {
    EXPECT_TRUE(files.contains(name)) << name;
  }
  // Mirrored: the blue right half of the picture now shows on the left.
  const QImage btn(QDir(out).filePath("BTN.png"));
  // Column 10 falls in the left half of the 64-pixel-wide button and column 50 in the right, so
  // mirroring must show blue at 10 and red at 50.
  ASSERT_EQ(btn.size(), QSize(64, 64));
  EXPECT_GT(qBlue(btn.pixel(10, 32)), qRed(btn.pixel(10, 32)));
  EXPECT_GT(qRed(btn.pixel(50, 32)), qBlue(btn.pixel(50, 32)));
}

TEST(PreviewsCommand, ModeABlendsThroughTheGradient) {
  QTemporaryDir dir;
  const QString red = savePicture(dir.filePath("red.png"), qRgb(220, 0, 0), qRgb(220, 0, 0));
  const QString blue = savePicture(dir.filePath("blue.png"), qRgb(0, 0, 220), qRgb(0, 0, 220));
  const auto run = runCli({"previews", red, dir.filePath("out"), "--overlay", blue, "--gradient", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QImage btn(dir.filePath("out/BTN.png"));
  // With gradient 1 the background picture shows at the top and the overlay at the bottom; rows 6
  // and 57 lie near the two ends of the 64-pixel height.
  EXPECT_GT(qRed(btn.pixel(32, 6)), qBlue(btn.pixel(32, 6)));    // background at the top
  EXPECT_GT(qBlue(btn.pixel(32, 57)), qRed(btn.pixel(32, 57)));  // overlay at the bottom
}

TEST(PreviewsCommand, RefusesWithoutWritingAnything) {
  QTemporaryDir dir;
  const QString picture = savePicture(dir.filePath("in.png"), qRgb(1, 2, 3), qRgb(4, 5, 6));
  QFile corrupt(dir.filePath("corrupt.png"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  // The standard PNG signature followed by junk, so the file claims to be a PNG but cannot be
  // read.
  corrupt.write("\x89PNG\r\n\x1a\nnot really");
  corrupt.close();

  auto run = runCli({"previews", corrupt.fileName(), dir.filePath("a")});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.standardError.contains("corrupt.png")) << run.standardError.toStdString();
  EXPECT_TRUE(pngsIn(dir.filePath("a")).isEmpty());

  // An existing preview is kept, and nothing else is written, unless --force.
  QDir().mkpath(dir.filePath("b"));
  QFile existing(dir.filePath("b/TYPE.png"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("mine");
  existing.close();
  // One existing preview is enough to refuse the whole run: TYPE.png must remain the only file,
  // and its bytes must be unchanged.
  run = runCli({"previews", picture, dir.filePath("b")});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(pngsIn(dir.filePath("b")), QStringList{"TYPE.png"});
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("mine"));
  existing.close();
  // With --force the same run succeeds and writes all 26 previews, replacing TYPE.png.
  EXPECT_EQ(runCli({"previews", picture, dir.filePath("b"), "--force"}).exitCode, 0);
  EXPECT_EQ(pngsIn(dir.filePath("b")).size(), 26);

  // An out-of-range gradient gets exit code 2, the code the usage errors in words_cli_test also
  // get.
  EXPECT_EQ(runCli({"previews", picture, dir.filePath("c"), "--gradient", "3"}).exitCode, 2);
}
