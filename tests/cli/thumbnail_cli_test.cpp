// kelvaro-cli thumbnail: pictures and BLP files scaled to fit the asked size
// with their proportions and colours, the BLP's alpha kept, OUT replaced (the
// file manager's own temporary file) but never the input; and the
// thumbnailer entry the package installs runs it as a file manager would.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <cstring>

#include "blp/blp_layout.h"
#include "cli_harness.h"

namespace kelvaro {
namespace {

using testing::readAll;
using testing::runCli;

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Left half red, right half blue: colours a smooth scaling keeps away from the seam.
QImage halves(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height, QColor(230, 20, 20));
  painter.fillRect(width / 2, 0, width - width / 2, height, QColor(20, 20, 230));
  return image;
}

bool near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A paletted BLP1 of 4 by 2 with 8 alpha bits: opaque red on the left half,
// fully transparent blue on the right.
QByteArray palettedBlpWithAlpha() {
  namespace layout = blp::layout;
  std::vector<std::uint8_t> f(layout::kPalette + layout::kPaletteBytes, 0);
  std::memcpy(f.data(), "BLP1", 4);
  putLittleEndian32(f, layout::kContent, layout::kContentPaletted);
  putLittleEndian32(f, layout::kAlphaBits, 8);
  putLittleEndian32(f, layout::kWidth, 4);
  putLittleEndian32(f, layout::kHeight, 2);
  putLittleEndian32(f, layout::kExtra, layout::kExtraValue);
  f[layout::kPalette + 2] = 255;      // entry 0: B, G, R = red
  f[layout::kPalette + 4 + 0] = 255;  // entry 1: blue
  putLittleEndian32(f, layout::kMipOffsets, static_cast<std::uint32_t>(f.size()));
  const std::uint8_t indices[] = {0, 0, 1, 1, 0, 0, 1, 1};
  const std::uint8_t alphas[] = {255, 255, 0, 0, 255, 255, 0, 0};
  f.insert(f.end(), std::begin(indices), std::end(indices));
  f.insert(f.end(), std::begin(alphas), std::end(alphas));
  putLittleEndian32(f, layout::kMipSizes, sizeof indices + sizeof alphas);
  return QByteArray(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
}

// The key=value lines of a desktop-style entry file (one group).
QMap<QString, QString> entryValues(const QString& path) {
  QMap<QString, QString> values;
  for (const QString& line : QString::fromUtf8(readAll(path)).split('\n')) {
    const qsizetype equals = line.indexOf('=');
    if (equals > 0 && !line.startsWith('#')) values[line.left(equals)] = line.mid(equals + 1);
  }
  return values;
}

class ThumbnailCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
};

TEST_F(ThumbnailCli, FitsTheSizeKeepingProportionsAndColours) {
  ASSERT_TRUE(halves(200, 100).save(path("wide.png")));
  ASSERT_TRUE(halves(20, 40).save(path("tall.png")));
  ASSERT_TRUE(halves(128, 64).save(path("source.png")));
  const auto convert = runCli({"convert", path("source.png"), path("wide.blp")});
  ASSERT_EQ(convert.exitCode, 0) << convert.standardError.toStdString();

  const QRgb red = qRgb(230, 20, 20), blue = qRgb(20, 20, 230);
  struct Case {
    const char* input;
    const char* size;
    QSize expected;
    int tolerance;  // the BLP went through JPEG
  };
  const Case cases[] = {
      {"wide.png", "64", {64, 32}, 2},
      {"tall.png", "80", {40, 80}, 2},  // smaller than asked: enlarged to fit
      {"wide.blp", "32", {32, 16}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto run = runCli({"thumbnail", "-s", c.size, path(c.input), path("out.png")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QImage thumbnail(path("out.png"));
    ASSERT_EQ(thumbnail.size(), c.expected);
    const int w = thumbnail.width(), h = thumbnail.height();
    EXPECT_TRUE(near(thumbnail.pixel(w / 8, h / 2), red, c.tolerance));
    EXPECT_TRUE(near(thumbnail.pixel(w - 1 - w / 8, h / 2), blue, c.tolerance));
  }
}

TEST_F(ThumbnailCli, KeepsTheAlphaOfABlp) {
  writeBytes(path("alpha.blp"), palettedBlpWithAlpha());
  const auto run = runCli({"thumbnail", "-s", "8", path("alpha.blp"), path("out.png")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QImage thumbnail = QImage(path("out.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(thumbnail.size(), QSize(8, 4));
  EXPECT_EQ(thumbnail.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(thumbnail.pixel(7, 3)), 0);
}

TEST_F(ThumbnailCli, ReplacesOnlyItsOutputAndOnlyWhenItSucceeds) {
  ASSERT_TRUE(halves(16, 16).save(path("in.png")));
  writeBytes(path("out.png"), "the file manager's temporary file");
  ASSERT_EQ(runCli({"thumbnail", "-s", "8", path("in.png"), path("out.png")}).exitCode, 0);
  EXPECT_EQ(QImage(path("out.png")).size(), QSize(8, 8));

  // The input named again as the output, even by another spelling, is refused.
  const QByteArray picture = readAll(path("in.png"));
  const QString sameFile = dir.path() + "/./in.png";
  auto run = runCli({"thumbnail", "-s", "8", path("in.png"), sameFile});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains("input")) << run.standardError.toStdString();
  EXPECT_EQ(readAll(path("in.png")), picture);

  // An input that does not read leaves the output as it was.
  writeBytes(path("broken.blp"), "BLP1 and nothing a decoder could use");
  writeBytes(path("out.png"), "kept");
  run = runCli({"thumbnail", "-s", "8", path("broken.blp"), path("out.png")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains("broken.blp")) << run.standardError.toStdString();
  EXPECT_EQ(readAll(path("out.png")), QByteArray("kept"));

  for (const QStringList& sizeOptions :
       {QStringList{}, QStringList{"-s", "0"}, QStringList{"-s", "4097"}, QStringList{"-s", "x"}}) {
    run =
        runCli(QStringList{"thumbnail"} + sizeOptions + QStringList{path("in.png"), path("o.png")});
    EXPECT_EQ(run.exitCode, 2) << sizeOptions.join(' ').toStdString();
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"broken.blp", "in.png", "out.png"}));
}

// The installed entry's Exec line, with the file manager's %s %i %o filled
// in and the built program in place of the one on the PATH.
TEST_F(ThumbnailCli, ThumbnailerEntryRunsTheCommand) {
  const auto entry =
      entryValues(QStringLiteral(KELVARO_SOURCE_DIR "/packaging/kelvaro.thumbnailer"));
  EXPECT_EQ(entry.value("TryExec"), "kelvaro-cli");
  for (const char* type : {"image/x-blp", "image/x-dds"})
    EXPECT_TRUE(entry.value("MimeType").split(';').contains(type)) << type;
  QStringList exec = entry.value("Exec").split(' ', Qt::SkipEmptyParts);
  ASSERT_FALSE(exec.isEmpty());
  ASSERT_EQ(exec.takeFirst(), "kelvaro-cli");

  ASSERT_TRUE(halves(64, 32).save(path("in.png")));
  ASSERT_EQ(runCli({"convert", path("in.png"), path("in.blp")}).exitCode, 0);
  for (QString& word : exec) {
    word.replace("%s", "48").replace("%i", path("in.blp")).replace("%o", path("thumb.png"));
  }
  const auto run = runCli(exec);
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(QImage(path("thumb.png")).size(), QSize(48, 24));
}

}  // namespace
}  // namespace kelvaro
