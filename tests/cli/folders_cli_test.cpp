// kelvaro-cli make and convert over folders (-r) and lists of files (-o DIR),
// in one process and in workers, run as the real program: the outputs keep
// the inputs' tree, what is not a picture is named and skipped, and a run
// that cannot end well refuses before it writes anything.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "blp/decoder.h"
#include "cli_harness.h"

using kelvaro::testing::filesUnder;
using kelvaro::testing::readAll;
using kelvaro::testing::runCli;
using kelvaro::testing::writeBytes;

namespace {

// A small picture in the format `format` ("PNG", "JPG", "BMP"), whatever the name says.
bool writePicture(const QString& path, const char* format, int side = 64, int seed = 0) {
  // Makes the parent folders first, because the tree in writeTree() goes three levels deep and
  // saving does not create them.
  QDir().mkpath(QFileInfo(path).path());
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x)
      image.setPixel(x, y, qRgb((x * 4 + seed * 30) % 256, (y * 4) % 256, (x ^ y) % 256));
  }
  // The format is passed explicitly, so the bytes follow `format` whatever the extension says;
  // this is how in/sprite.dat becomes a PNG.
  return image.save(path, format);
}

// Reads the whole file and decodes it with the library's own decoder. Any decode failure, or a
// width or height other than `side`, gives false.
bool decodesAsBlp(const QString& path, int side) {
  const QByteArray bytes = readAll(path);
  auto decoded =
      kelvaro::blp::decodeBlp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())));
  return decoded && decoded->width == side && decoded->height == side;
}

// Joins lists with newlines so that a failed EXPECT_EQ prints both lists one entry per line.
std::string text(const QStringList& lines) {
  return lines.join('\n').toStdString();
}

// make's folders lose their time: "units/orc/grunt_2026-01-02 03.04.05/BTNgrunt.blp"
// reads "units/orc/grunt_<time>/BTNgrunt.blp".
QStringList withoutTimes(QStringList files) {
  // The optional (_\d+)? also takes a numeric suffix after the time, so "peon_2030-05-06
  // 07.08.09_1/" becomes "peon_<time>/" too. The trailing slash limits the match to folder names.
  static const QRegularExpression time(R"(_\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d(_\d+)?/)");
  for (QString& file : files) file.replace(time, "_<time>/");
  return files;
}

class FoldersCli : public ::testing::Test {
 protected:
  // A temporary folder that could not be made stops the test before it writes anywhere.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // Every name resolves inside the fixture's own temporary folder.
  QString path(const QString& name) const { return dir.filePath(name); }

  // in/ holds pictures at three depths, pictures whose names lie, files that
  // are no pictures whatever their names say, and a link back up the tree.
  void writeTree() {
    ASSERT_TRUE(writePicture(path("in/a.png"), "PNG"));
    ASSERT_TRUE(writePicture(path("in/sprite.dat"), "PNG"));  // a PNG by its bytes
    ASSERT_TRUE(writePicture(path("in/units/orc/grunt.png"), "PNG"));
    // The .jpeg extension has to map to peon.blp, just as .png and .bmp do.
    ASSERT_TRUE(writePicture(path("in/units/orc/peon.jpeg"), "JPG"));
    ASSERT_TRUE(writePicture(path("in/units/human/footman.bmp"), "BMP"));
    ASSERT_TRUE(writeBytes(path("in/notes.txt"), "not a picture\n"));
    // It has a .png name but its bytes are not a PNG, so it must be skipped, not converted.
    ASSERT_TRUE(writeBytes(path("in/units/fake.png"), "GIF89a, not ours"));
    // An empty file also counts as no picture.
    ASSERT_TRUE(writeBytes(path("in/units/orc/empty.jpg"), ""));
    // A relative link from in/units/orc to in itself. Following it would walk the whole tree
    // again, so the walk is expected to note it as a folder already walked.
    ASSERT_TRUE(QFile::link("../..", path("in/units/orc/up")));
  }

  // What the walk of writeTree() says it left out, in walk order.
  QStringList skipNotes() const {
    QStringList notes;
    // The order of this list is the walk order in/, in/units, in/units/orc, which is the order the
    // notes must appear on standard error.
    for (const char* skipped :
         {"in/notes.txt", "in/units/fake.png", "in/units/orc/empty.jpg", "in/units/orc/up"}) {
      // Only the prefix up to ": " is built here, with native separators as the program prints
      // paths; expectSkipNotes appends each reason.
      notes << QStringLiteral("kelvaro-cli: skipped '%1': ")
                   .arg(QDir::toNativeSeparators(path(skipped)));
    }
    return notes;
  }

  void expectSkipNotes(const QString& standardError) const {
    // Keeps only the skip lines, so progress or other messages on standard error do not shift the
    // indexes.
    QStringList lines = standardError.split('\n', Qt::SkipEmptyParts).filter("skipped");
    ASSERT_EQ(lines.size(), 4) << standardError.toStdString();
    const QStringList notes = skipNotes();
    // The three files that are no pictures must match exactly; the link's line is only required to
    // start with its reason.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(lines[i].toStdString(), (notes[i] + "not a picture").toStdString());
    EXPECT_TRUE(lines[3].startsWith(notes[3] + "a folder already walked"))
        << lines[3].toStdString();
  }

  // Every input and output path lies in this folder, which is removed along with the fixture.
  QTemporaryDir dir;
};

TEST_F(FoldersCli, ConvertRecursiveKeepsTheTreeInOneProcessAndInWorkers) {
  writeTree();
  // Only the five real pictures, sprite.dat included by its bytes, become .blp files at their
  // relative paths. The three non-pictures and the link make nothing.
  const QStringList made{"a.blp", "sprite.blp", "units/human/footman.blp", "units/orc/grunt.blp",
                         "units/orc/peon.blp"};
  // "1" runs every conversion in one process, and "2" spreads them over workers.
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    // "deeper" does not exist yet, so the run has to create the whole output path itself.
    const QString out = path(QStringLiteral("out-j%1/deeper").arg(jobs));
    const auto run = runCli({"convert", "-r", path("in"), "-o", out, "-j", jobs});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(text(filesUnder(out)), text(made));
    for (const QString& file : made)
      EXPECT_TRUE(decodesAsBlp(out + "/" + file, 64)) << file.toStdString();
    expectSkipNotes(run.standardError);
    // Each file written, on standard output; in walk order from one process.
    QStringList printed = run.standardOutput.split('\n', Qt::SkipEmptyParts);
    QStringList expected;
    for (const QString& file : made) expected << QDir::toNativeSeparators(out + "/" + file);
    // With workers, files finish in no fixed order, so only then is the printed list sorted. From
    // one process the unsorted output must already equal the walk order of `made`.
    if (QString(jobs) != "1") printed.sort();
    EXPECT_EQ(text(printed), text(expected));
  }
}

// An output folder inside the tree walked is no input: a second run makes
// the same files, not files of the files below them.
TEST_F(FoldersCli, ConvertRecursiveLeavesOutItsOwnOutputFolder) {
  writeTree();
  // The output folder lies inside in/, so the second run's walk meets it.
  const QString out = path("in/units/icons");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // --force is needed on the second pass, which replaces the five files from the first.
    const auto converted = runCli({"convert", "-r", path("in"), "-o", out, "--force"});
    ASSERT_EQ(converted.exitCode, 0) << converted.standardError.toStdString();
    // Five lines on each pass show that the .blp files already under `out` were not converted a
    // second time.
    EXPECT_EQ(converted.standardOutput.count('\n'), 5);
    const QString note = QStringLiteral("kelvaro-cli: skipped '%1': the output folder\n")
                             .arg(QDir::toNativeSeparators(out));
    // On pass 0 the note is expected zero times, and on pass 1 exactly once.
    EXPECT_EQ(converted.standardError.count(note), run) << converted.standardError.toStdString();
  }
  EXPECT_EQ(filesUnder(out).size(), 5) << text(filesUnder(out));
}

TEST_F(FoldersCli, MakeRecursiveKeepsTheTree) {
  writeTree();
  const QString out = path("out");
  // --kinds btn gives one file per picture, and -j 2 runs make in workers.
  const auto run = runCli({"make", "-r", path("in"), "-o", out, "--kinds", "btn", "-j", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  // Each picture gets its own folder, named from its base name and the time, holding BTN<base>.blp
  // at the picture's relative path.
  const QStringList expected{"a_<time>/BTNa.blp", "sprite_<time>/BTNsprite.blp",
                             "units/human/footman_<time>/BTNfootman.blp",
                             "units/orc/grunt_<time>/BTNgrunt.blp",
                             "units/orc/peon_<time>/BTNpeon.blp"};
  EXPECT_EQ(text(withoutTimes(filesUnder(out))), text(expected));
  expectSkipNotes(run.standardError);
  // One line per picture made.
  EXPECT_EQ(run.standardOutput.count('\n'), 5) << run.standardOutput.toStdString();
}

TEST_F(FoldersCli, ConvertListToAFolderNeverReplacesWithoutForce) {
  // The two inputs differ in side (64 and 32), so each output can be told apart by its decoded
  // size.
  ASSERT_TRUE(writePicture(path("x/a.png"), "PNG", 64, 1));
  ASSERT_TRUE(writePicture(path("y/b.jpg"), "JPG", 32, 2));
  const QString out = path("out");
  // A file that exists already and is no BLP; it must survive a run without --force.
  ASSERT_TRUE(writeBytes(out + "/b.blp", "mine"));
  const QStringList args{"convert", path("x/a.png"), path("y/b.jpg"), "-o", out};

  // Without --force, a.blp is written and b.blp is refused with exit code 1. The existing bytes
  // stay untouched.
  auto run = runCli(args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError.toStdString(),
            QStringLiteral("kelvaro-cli: error while writing '%1': file exists (use --force to "
                           "replace it)\n")
                .arg(QDir::toNativeSeparators(out + "/b.blp"))
                .toStdString());
  // Only the file actually written is printed.
  EXPECT_EQ(run.standardOutput.toStdString(),
            QDir::toNativeSeparators(out + "/a.blp\n").toStdString());
  EXPECT_EQ(readAll(out + "/b.blp"), QByteArray("mine"));
  EXPECT_TRUE(decodesAsBlp(out + "/a.blp", 64));

  // With --force, and with workers, b.blp is replaced. Its decoded side of 32 proves it came from
  // y/b.jpg.
  run = runCli(args + QStringList{"--force", "-j", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(decodesAsBlp(out + "/b.blp", 32));
  // Nothing besides the two outputs is left in `out`, and no temporary names remain.
  EXPECT_EQ(text(filesUnder(out)), text({"a.blp", "b.blp"}));
}

// Command lines that cannot end well are refused whole, before anything is written.
TEST_F(FoldersCli, RefusalsBeforeAnythingIsWritten) {
  writeTree();
  // Shares its base name with in/a.png, so the two would collide under -o.
  ASSERT_TRUE(writePicture(path("x/a.jpg"), "JPG"));
  // Shares its relative path units/orc/grunt with in/units/orc/grunt.png, so the two would collide
  // under -r.
  ASSERT_TRUE(writePicture(path("in2/units/orc/grunt.bmp"), "BMP"));
  const QString out = path("out");
  // Native separators, because the messages print paths that way.
  const QString in = QDir::toNativeSeparators(path("in"));
  struct Case {
    QStringList args;
    QString message;
  };
  // The cases cover a folder given without -r (alone, among files with workers, and to make), -r
  // without -o, two inputs with one output file, and two inputs mapping to one .blp by base name
  // or by relative path.
  const Case cases[] = {
      {{"convert", path("in"), "-o", out},
       "'" + in + "' is a folder: give -r to take the pictures below it"},
      {{"convert", path("x/a.jpg"), path("in"), "-o", out, "-j", "2"},
       "'" + in + "' is a folder: give -r to take the pictures below it"},
      {{"make", path("in"), "-o", out},
       "'" + in + "' is a folder: give -r to take the pictures below it"},
      {{"convert", "-r", path("in"), path("out.blp")}, "-r needs -o DIR"},
      {{"convert", path("x/a.jpg"), path("in/a.png"), path("out.blp")},
       "give one IN and OUT.blp, or -o DIR for any number"},
      {{"convert", path("in/a.png"), path("x/a.jpg"), "-o", out},
       QStringLiteral("'%1' and '%2' would both be converted to '%3'")
           .arg(QDir::toNativeSeparators(path("in/a.png")),
                QDir::toNativeSeparators(path("x/a.jpg")),
                QDir::toNativeSeparators(out + "/a.blp"))},
      {{"convert", "-r", path("in"), path("in2"), "-o", out},
       QStringLiteral("'%1' and '%2' would both be converted to '%3'")
           .arg(QDir::toNativeSeparators(path("in/units/orc/grunt.png")),
                QDir::toNativeSeparators(path("in2/units/orc/grunt.bmp")),
                QDir::toNativeSeparators(out + "/units/orc/grunt.blp"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const auto run = runCli(c.args);
    // Every refusal exits with 2, which sets it apart from the 1 of a failure during writing.
    EXPECT_EQ(run.exitCode, 2);
    // The negative lookahead drops skip notes, which a -r walk can print before the refusal. This
    // leaves the error line and the usage line.
    const QStringList lines = run.standardError.split('\n', Qt::SkipEmptyParts)
                                  .filter(QRegularExpression("^(?!kelvaro-cli: skipped)"));
    ASSERT_EQ(lines.size(), 2) << run.standardError.toStdString();
    EXPECT_EQ(lines[0].toStdString(),
              QStringLiteral("kelvaro-cli: %1: %2").arg(c.args[0], c.message).toStdString());
    EXPECT_TRUE(lines[1].startsWith("usage: kelvaro-cli " + c.args[0] + " "));
    // Neither the output folder nor out.blp may exist, which shows the checks came before any
    // write.
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(path("out.blp")));
    EXPECT_EQ(run.standardOutput, QString());
  }
}

// Workers are given the user's options: here the alpha --alpha keeps.
TEST_F(FoldersCli, ConvertWorkersTakeTheOptionsGiven) {
  // Filled with alpha 128, so every pixel is half transparent.
  QImage translucent(32, 32, QImage::Format_ARGB32);
  translucent.fill(qRgba(200, 100, 50, 128));
  // The options come first, and the three inputs are appended after them.
  QStringList args{"convert", "-o", path("out"), "-j", "2", "--alpha"};
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    ASSERT_TRUE(translucent.save(path(name)));
    args << path(name);
  }
  const auto run = runCli(args);
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  for (const char* name : {"a.blp", "b.blp", "c.blp"}) {
    const QByteArray bytes = readAll(path("out/") + name);
    auto decoded =
        kelvaro::blp::decodeBlp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(decoded) << name;
    // 8 alpha bits in every output shows that each worker received --alpha.
    EXPECT_EQ(decoded->alphaBits, 8u) << name;
  }
}

// A worker that dies on one file loses only that file: it is named, the
// others are made by the workers that follow, and nothing half-written stays.
TEST_F(FoldersCli, ConvertWorkerThatDiesLosesOnlyItsFile) {
  QStringList args{"convert", "-o", path("out"), "-j", "2"};
  for (int i = 0; i < 6; ++i) {
    args << path(QStringLiteral("p%1.png").arg(i));
    ASSERT_TRUE(writePicture(args.back(), "PNG", 64, i));
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Set only in this run's environment; it names p2.png as the file on which a worker is to abort.
  env.insert("KELVARO_TEST_WORKER_ABORT_ON", "p2.png");
  const auto run = runCli(args, env);
  EXPECT_EQ(run.exitCode, 1);
  // Standard error holds exactly this one line, so no other file failed.
  EXPECT_EQ(run.standardError.toStdString(),
            QStringLiteral("kelvaro-cli: error while making '%1': the worker making it ended "
                           "abnormally\n")
                .arg(QDir::toNativeSeparators(path("p2.png")))
                .toStdString());
  // No p2.blp is left and no partial file is left; the other five are whole.
  EXPECT_EQ(text(filesUnder(path("out"))),
            text({"p0.blp", "p1.blp", "p3.blp", "p4.blp", "p5.blp"}));
  EXPECT_EQ(run.standardOutput.count('\n'), 5);
}

// Ctrl-C in the middle of a parallel convert: 130, and every file left is whole.
TEST_F(FoldersCli, ConvertInterruptedLeavesOnlyWholeFiles) {
  // A large side makes each conversion take long enough for the signal to land in the middle of
  // the run.
  constexpr int kSide = 1024;
  ASSERT_TRUE(writePicture(path("in/p00.png"), "PNG", kSide));
  // Adds 39 copies, p01 to p39, with two-digit padding; i = 7 gives p07.png.
  for (int i = 1; i < 40; ++i)
    ASSERT_TRUE(QFile::copy(path("in/p00.png"),
                            path(QStringLiteral("in/p%1.png").arg(i, 2, 10, QLatin1Char('0')))));
  QProcess convert;
  convert.start(QStringLiteral(KELVARO_CLI_PATH),
                {"convert", "-r", path("in"), "-o", path("out"), "-j", "2"});
  ASSERT_TRUE(convert.waitForStarted());
  // Polls every 0.5 ms until the first .blp appears, so at least one file is whole when the signal
  // comes.
  while (convert.state() == QProcess::Running && filesUnder(path("out")).filter(".blp").isEmpty())
    QThread::usleep(500);
  // If the run had already ended, there would be no interruption to test.
  ASSERT_EQ(convert.state(), QProcess::Running) << "the run ended before the signal";
  // The signal goes to the parent process only.
  ASSERT_EQ(::kill(static_cast<pid_t>(convert.processId()), SIGINT), 0);
  ASSERT_TRUE(convert.waitForFinished(60000));
  // 130 is 128 plus SIGINT's number 2.
  EXPECT_EQ(convert.exitCode(), 130) << convert.readAllStandardError().toStdString();
  const QStringList left = filesUnder(path("out"));
  // Fewer than 40 files shows that the run stopped early.
  EXPECT_LT(left.size(), 40);
  for (const QString& file : left) {
    // No dot-prefixed names, meaning no hidden temporary files, may remain.
    EXPECT_TRUE(file.endsWith(".blp") && !file.startsWith('.')) << file.toStdString();
    EXPECT_TRUE(decodesAsBlp(path("out/") + file, kSide)) << file.toStdString();
  }
  const QStringList printed =
      QString::fromLocal8Bit(convert.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // The counts match only if each whole file left was printed once.
  EXPECT_EQ(printed.size(), left.size());
}

}  // namespace
