// kelvaro-cli make, convert and decode, run as the real program.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "blp/decoder.h"
#include "cli_harness.h"

using kelvaro::testing::filesUnder;
using kelvaro::testing::foldersOf;
using kelvaro::testing::readAll;
using kelvaro::testing::runCli;

namespace {

// A smooth photograph-like picture with some edges, written as `path`.
QString writePicture(const QString& path, int width, int height, int seed) {
  // Red ramps across x and green down y, both shifted by the seed, while blue switches between 60
  // and 190 in diagonal stripes 24 pixels wide, which gives the edges.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // For example, width 120, x 60 and seed 1 give 60 * 255 / 120 + 40 = 167.
      const int r = (x * 255 / width + seed * 40) % 256;
      const int g = (y * 255 / height + seed * 70) % 256;
      const int b = ((x + y) % 48 < 24) ? 60 : 190;
      image.setPixel(x, y, qRgb(r, g, b));
    }
  }
  // A failed save returns an empty string, which would then reach the CLI as an empty argument.
  return image.save(path) ? path : QString();
}

// These are the file names for the default kinds of one base name, sorted so they can be compared
// with a sorted folder listing.
QStringList eightNames(const QString& base) {
  QStringList names{"BTN" + base,       "PASBTN" + base,        "DISBTN" + base,
                    "DISPASBTN" + base, "DISBTN" + base + "ON", "BTN" + base + "ON",
                    "INFOCARD" + base,  "TYPE" + base};
  for (QString& name : names) name += ".blp";
  names.sort();
  return names;
}

// All 28 files of `base`, with the folder the game looks in before each
// when `game`, written out here rather than read from the catalogue.
QStringList allKindFiles(const QString& base, bool game) {
  // In game layout each kind gets the folder prefix the game reads it from; in flat layout every
  // prefix is empty and all files sit side by side.
  const QString command = game ? "ReplaceableTextures/CommandButtons/" : "";
  const QString passive = game ? "ReplaceableTextures/PassiveButtons/" : "";
  const QString disabled = game ? "ReplaceableTextures/CommandButtonsDisabled/" : "";
  QStringList files{command + "BTN" + base,
                    passive + "PASBTN" + base,
                    disabled + "DISBTN" + base,
                    disabled + "DISPASBTN" + base,
                    disabled + "DISBTN" + base + "ON",
                    command + "BTN" + base + "ON",
                    command + "INFOCARD" + base,
                    command + "TYPE" + base};
  // Ten levels, each adding one BTNLV and one DISBTNLV file, bring the eight base files to 28.
  for (int level = 1; level <= 10; ++level) {
    files << command + QStringLiteral("BTNLV%1").arg(level) + base
          << disabled + QStringLiteral("DISBTNLV%1").arg(level) + base;
  }
  for (QString& file : files) file += ".blp";
  // The list is sorted to match filesUnder, which returns relative paths, prefixes included, in
  // sorted order.
  files.sort();
  return files;
}

// True only when the decoder accepts the bytes and reports 64 by 64; the tests expect that size
// for every exported icon, even when the source is 120 by 90 or 200 by 150.
bool decodes(const QString& path) {
  const QByteArray bytes = readAll(path);
  auto decoded =
      kelvaro::blp::decodeBlp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())));
  return decoded && decoded->width == 64 && decoded->height == 64;
}

double psnr(const QImage& a, const QImage& b) {
  // A size mismatch returns 0, so any minimum a test sets fails.
  if (a.size() != b.size()) return 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) sum += d * d;
    }
  }
  // The mean is taken over three channels per pixel; an mse of 25 gives 10 * log10(65025 / 25),
  // about 34.2 dB, and identical pictures return 99.
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

class ExportCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

TEST_F(ExportCli, MakeWritesTheSixBoxesKindsNamedAfterThePicture) {
  // The space and the inner dot in the name check that only the last suffix is cut off to form the
  // base name.
  const QString picture = writePicture(path("my icon.v2.png"), 120, 90, 1);
  QDir().mkdir(path("out"));
  const auto run = runCli({"make", picture, "-o", path("out")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  // Exactly one time-stamped folder must exist for the base.
  const QStringList folders = foldersOf(path("out"), "my icon.v2");
  ASSERT_EQ(folders.size(), 1);
  const QString folder = path("out/" + folders.front());
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), eightNames("my icon.v2"));
  for (const QString& name : eightNames("my icon.v2"))
    EXPECT_TRUE(decodes(folder + "/" + name)) << name.toStdString();
  // Standard error must name the input picture.
  EXPECT_TRUE(run.standardError.contains("my icon.v2.png")) << run.standardError.toStdString();
}

TEST_F(ExportCli, MakeAllKindsWritesTwentyEight) {
  const QString picture = writePicture(path("p.png"), 64, 64, 2);
  // The --name option replaces the picture's base name, dot included, in every file and in the
  // folder name.
  const auto run = runCli(
      {"make", picture, "-o", dir.path(), "--kinds", "all", "--name", "x.y", "--quality", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QStringList folders = foldersOf(dir.path(), "x.y");
  ASSERT_EQ(folders.size(), 1);
  // The output here is the temporary folder itself, so path() reaches the made folder.
  const QStringList files = QDir(path(folders.front())).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files.size(), 28);
  // These two checks cover the highest level and an ON variant by their full names.
  EXPECT_TRUE(files.contains("DISBTNLV10x.y.blp"));
  EXPECT_TRUE(files.contains("BTNx.yON.blp"));
}

// --layout game puts every kind where the game looks for it, workers of a
// parallel run too; flat, the default, puts them side by side; an unknown
// layout is refused with the known ones named, and nothing is made.
TEST_F(ExportCli, MakeLayoutPutsEachKindWhereAsked) {
  const QStringList pictures{writePicture(path("p.png"), 64, 64, 8),
                             writePicture(path("q.png"), 64, 64, 9)};
  struct Case {
    const char* name;
    QStringList extra;
    bool game;
  };
  const Case cases[] = {
      {"flat by default", {}, false},
      {"flat", {"--layout", "flat"}, false},
      {"game", {"--layout", "game"}, true},
      {"game in two workers", {"--layout", "game", "-j", "2"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh output folder, so foldersOf finds exactly the folders that run made.
    QTemporaryDir out;
    const auto run = runCli(QStringList{"make"} + pictures +
                            QStringList{"-o", out.path(), "--kinds", "all"} + c.extra);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const QString base : {"p", "q"}) {
      const QStringList folders = foldersOf(out.path(), base);
      ASSERT_EQ(folders.size(), 1);
      // Relative paths under each made folder must equal the expected list, so the game case
      // checks the subfolders as well as the names.
      EXPECT_EQ(filesUnder(out.path() + "/" + folders.front()), allKindFiles(base, c.game));
    }
    // Only the two made folders may sit in the output, hidden entries counted.
    EXPECT_EQ(
        QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);
  }

  // Layout names are case-sensitive: "Game" is a usage error with exit code 2.
  const auto refused = runCli({"make", pictures.front(), "-o", dir.path(), "--layout", "Game"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(refused.standardError.contains("unknown layout 'Game' (known: flat, game)"))
      << refused.standardError.toStdString();
  // The refused run must make no folder for p.
  EXPECT_TRUE(foldersOf(dir.path(), "p").isEmpty());
}

TEST_F(ExportCli, MakeInTwoWorkersMakesEveryPicture) {
  QStringList args{"make"};
  // Three JPEG pictures of 200 by 150, with seeds 0 to 2, are split over two workers.
  for (int i = 0; i < 3; ++i)
    args << writePicture(path(QStringLiteral("pic%1.jpg").arg(i)), 200, 150, i);
  // The kinds btn and dis give four files: BTN, and DISBTN, DISPASBTN and DISBTN…ON.
  args << "-o" << dir.path() << "-j"
       << "2"
       << "--kinds"
       << "btn,dis";
  const auto run = runCli(args);
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  for (int i = 0; i < 3; ++i) {
    const QString base = QStringLiteral("pic%1").arg(i);
    const QStringList folders = foldersOf(dir.path(), base);
    ASSERT_EQ(folders.size(), 1) << base.toStdString();
    QStringList expected{"BTN" + base + ".blp", "DISBTN" + base + ".blp",
                         "DISPASBTN" + base + ".blp", "DISBTN" + base + "ON.blp"};
    expected.sort();
    EXPECT_EQ(QDir(path(folders.front())).entryList(QDir::Files | QDir::Hidden), expected);
    EXPECT_TRUE(run.standardError.contains(base + ".jpg")) << run.standardError.toStdString();
    // Each made folder must appear on standard output in native separators, ending in a newline.
    EXPECT_TRUE(run.standardOutput.contains(QDir::toNativeSeparators(path(folders.front())) + "\n"))
        << run.standardOutput.toStdString();
  }
  // Exactly three lines, one per picture, so no folder is listed twice.
  EXPECT_EQ(run.standardOutput.count('\n'), 3);
}

TEST_F(ExportCli, MakeRefusesAnUnreadablePictureAndMakesTheOthers) {
  QFile broken(path("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A real PNG signature followed by junk, so the file looks like a PNG but cannot be decoded.
  broken.write("\x89PNG\r\n\x1a\n not really a picture");
  broken.close();
  const QString good = writePicture(path("good.png"), 64, 64, 3);
  const auto run = runCli({"make", path("broken.png"), good, "-o", dir.path()});
  // The failure makes the exit code nonzero, yet the good picture is still made.
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.standardError.contains("broken.png")) << run.standardError.toStdString();
  EXPECT_TRUE(foldersOf(dir.path(), "broken").isEmpty());
  EXPECT_EQ(foldersOf(dir.path(), "good").size(), 1);
}

TEST_F(ExportCli, MakeRefusesBadOptions) {
  const QString picture = writePicture(path("p.png"), 64, 64, 4);
  // An unknown kind, a quality above 100, a gradient of 2 and a name holding a slash must each be
  // refused as a usage error with exit code 2.
  for (const QStringList& extra :
       {QStringList{"--kinds", "btn,nope"}, QStringList{"--quality", "101"},
        QStringList{"--gradient", "2"}, QStringList{"--name", "a/b"}}) {
    const auto run = runCli(QStringList{"make", picture, "-o", dir.path()} + extra);
    EXPECT_EQ(run.exitCode, 2) << extra.join(' ').toStdString();
  }
  // No refused run may leave a folder behind.
  EXPECT_TRUE(foldersOf(dir.path(), "p").isEmpty());
}

// Where make writes and what it tells scripts: the folders it made on
// standard output, one per line; refusals leave nothing behind.
TEST_F(ExportCli, MakeOutputFolderAndItsReport) {
  const QString picture = writePicture(path("p.png"), 64, 64, 7);
  // A plain file named "plain" holding "mine" serves as an output that is not a folder and as a
  // parent that cannot hold one.
  QFile plain(path("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("mine");
  plain.close();
  struct Case {
    const char* name;
    QString output;
    QStringList extra;
    int exitCode;
    const char* says;  // on standard error
  };
  const Case cases[] = {
      {"missing folder made with its parents", "new/deeper", {}, 0, "made"},
      {"existing folder", ".", {}, 0, "made"},
      {"a file is no folder", "plain", {}, 1, "not a folder"},
      {"a folder under a file cannot be made", "plain/sub", {}, 1, "cannot create"},
      {"--force refused",
       "forced",
       {"--force"},
       2,
       "make: --force does not apply: make always writes new folders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString out = path(c.output);
    const auto run = runCli(QStringList{"make", picture, "-o", out} + c.extra);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(c.says)) << run.standardError.toStdString();
    // foldersOf is only asked when the output is a folder; for "plain" it would find nothing
    // anyway.
    const QStringList folders = QFileInfo(out).isDir() ? foldersOf(out, "p") : QStringList();
    QStringList printed = run.standardOutput.split('\n', Qt::SkipEmptyParts);
    // Failed runs must leave no folder and print nothing on standard output.
    if (c.exitCode != 0) {
      EXPECT_TRUE(folders.isEmpty());
      EXPECT_TRUE(printed.isEmpty());
      continue;
    }
    ASSERT_EQ(folders.size(), 1);
    const QString made = QDir(out).absoluteFilePath(folders.front());
    // The reported path is absolute and cleaned, so for the "." case no "/./" remains, and it uses
    // native separators.
    EXPECT_EQ(printed, QStringList{QDir::toNativeSeparators(QDir::cleanPath(made))});
    EXPECT_EQ(QDir(made).entryList(QDir::Files | QDir::Hidden), eightNames("p"));
    // Removing the made folder keeps the next case from finding two folders for p.
    QDir(made).removeRecursively();
  }
  // Neither the "plain" nor the "plain/sub" case may touch the file.
  EXPECT_EQ(readAll(path("plain")), QByteArray("mine"));
  // The --force refusal comes before the output folder is made.
  EXPECT_FALSE(QFileInfo::exists(path("forced")));
}

TEST_F(ExportCli, ConvertAndDecodeRoundTrip) {
  const QString picture = writePicture(path("in.png"), 64, 64, 5);
  auto run = runCli({"convert", picture, path("out.blp"), "--quality", "90"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  run = runCli({"decode", path("out.blp"), path("back.png")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QImage back(path("back.png"));
  // A round trip at quality 90 must keep the PSNR at or above 32 dB.
  EXPECT_GE(psnr(back, QImage(picture)), 32.0);

  run = runCli({"decode", path("out.blp"), path("mip6.png"), "--mip", "6"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  // On a 64 by 64 picture mip level 6 is 64 >> 6 = 1 pixel wide and high, so level 7 does not
  // exist.
  EXPECT_EQ(QImage(path("mip6.png")).size(), QSize(1, 1));
  EXPECT_NE(runCli({"decode", path("out.blp"), path("mip7.png"), "--mip", "7"}).exitCode, 0);
  EXPECT_NE(runCli({"decode", picture, path("not.png")}).exitCode, 0);  // a PNG is no BLP
}

TEST_F(ExportCli, ConvertAndDecodeNeverReplaceWithoutForce) {
  const QString picture = writePicture(path("in.png"), 64, 64, 6);
  // Both outputs exist beforehand, holding "mine", so each command meets a file it must not
  // replace.
  for (const QString& name : {QString("out.blp"), QString("out.png")}) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
  }
  auto run = runCli({"convert", picture, path("out.blp")});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.standardError.contains("--force")) << run.standardError.toStdString();
  EXPECT_EQ(readAll(path("out.blp")), QByteArray("mine"));

  // With --force, convert replaces the file with a decodable BLP.
  ASSERT_EQ(runCli({"convert", picture, path("out.blp"), "--force"}).exitCode, 0);
  EXPECT_TRUE(decodes(path("out.blp")));
  // decode also refuses to replace the PNG without --force and leaves its bytes unchanged.
  EXPECT_NE(runCli({"decode", path("out.blp"), path("out.png")}).exitCode, 0);
  EXPECT_EQ(readAll(path("out.png")), QByteArray("mine"));
  EXPECT_EQ(runCli({"decode", path("out.blp"), path("out.png"), "--force"}).exitCode, 0);
  EXPECT_EQ(QImage(path("out.png")).size(), QSize(64, 64));
}

}  // namespace
