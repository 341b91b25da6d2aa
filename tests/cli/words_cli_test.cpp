// What kelvaro-cli says is what is wrong: the real limit, the real kind of
// thing in the way, the number in its right form; and its help lists what
// each command does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli_harness.h"

using kelvaro::testing::CliRun;
using kelvaro::testing::runCli;
using kelvaro::testing::savePatternPicture;

namespace {

class WordsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Each test gets a fresh folder that holds one readable picture, good.png.
    ASSERT_TRUE(savePatternPicture(path("good.png")));
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  // Paths as the program prints them in its messages, with native separators.
  QString shown(const QString& name) const { return QDir::toNativeSeparators(path(name)); }

  QTemporaryDir dir;
};

// Refused before anything is done, with the limit that really holds.
TEST_F(WordsCli, UsageErrorsNameTheRealLimit) {
  const QString picture = path("good.png");
  // 213 bytes is 8 over the 205-byte limit; by the message, the other 50 of the 255 bytes go to
  // the rest of the staging folder's name.
  const QString name213(213, QLatin1Char('n'));
  struct Case {
    QStringList args;
    QString message;
  };
  const Case cases[] = {
      {{"convert", picture, "-o", ""}, "-o needs a folder"},
      {{"make", picture, "-o", ""}, "-o needs a folder"},
      {{"convert", picture, path("x.blp"), "--max-size", "2147483648"},
       "--max-size takes a number of bytes from 1 to 2147483647"},
      {{"make", picture, "-o", path("out"), "--max-size", "0"},
       "--max-size takes a number of bytes from 1 to 2147483647"},
      {{"make", picture, "-o", path("out"), "--name", name213},
       "--name is 213 bytes long; at most 205 bytes fit, as the hidden folder each picture's "
       "files are written in first, '.BASE_<time>.kelvaro-staging-<process>', must be a name of "
       "at most 255 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.exitCode, 2);
    // Each message begins with the program name, then the command, then the limit, and is followed
    // by the usage text.
    EXPECT_TRUE(run.standardError.startsWith(
        QStringLiteral("kelvaro-cli: %1: %2\nusage: ").arg(c.args[0], c.message)))
        << run.standardError.toStdString();
  }
  // No refused run may create any folder, "out" included.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

// Failures name what is really in the way.
TEST_F(WordsCli, FailuresNameWhatIsInTheWay) {
  ASSERT_EQ(runCli({"convert", path("good.png"), path("good.blp")}).exitCode, 0);
  ASSERT_TRUE(QDir().mkpath(path("folder.png")));
  // Each link points to itself, so following it loops forever.
  ASSERT_TRUE(QFile::link(path("loop.png"), path("loop.png")));
  ASSERT_TRUE(QFile::link(path("loop.blp"), path("loop.blp")));
  struct Case {
    QStringList args;
    QString line;  // one line of standard error
    // Every case uses the system environment; the field lets a case run with a different one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  };
  const Case cases[] = {
      {{"decode", path("good.blp"), path("folder.png")},
       "error while writing '" + shown("folder.png") + "': a folder of that name is there"},
      {{"decode", path("good.blp"), path("folder.png"), "--force"},
       "error while writing '" + shown("folder.png") + "': a folder of that name is there"},
      {{"convert", path("loop.png"), path("x.blp")},
       "error while importing '" + shown("loop.png") +
           "': its symbolic links lead round in a circle"},
      {{"decode", path("loop.blp"), path("x.png")},
       "error while reading '" + shown("loop.blp") +
           "': its symbolic links lead round in a circle"},
      {{"make", path("good.png"), "-o", path("out"), "--kinds", "btn", "--max-size", "1"},
       "': does not fit in 1 byte even at quality 0 ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun run = runCli(c.args, c.environment);
    EXPECT_EQ(run.exitCode, 1);
    QString errors = run.standardError;
    // Turns a date and time of the form "_YYYY-MM-DD hh.mm.ss" into "_<time>", so messages that
    // name a staging folder compare the same on every run.
    errors.replace(QRegularExpression(R"(_\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d)"), "_<time>");
    EXPECT_TRUE(errors.contains(c.line)) << run.standardError.toStdString();
    // The messages must name the real cause, not fall back to "no such file".
    EXPECT_FALSE(errors.contains("no such file")) << run.standardError.toStdString();
  }
  // The failed make run must not leave its output folder behind.
  EXPECT_FALSE(QFileInfo::exists(path("out")));
}

// A picture whose own name is too long to be a base name is named, with the limit.
TEST_F(WordsCli, PictureNameTooLongForItsFolderIsNamed) {
  // The base name is 220 'p' characters, 15 more than the 205 that fit.
  const QString longName = QString(220, QLatin1Char('p')) + ".png";
  ASSERT_TRUE(QFile::copy(path("good.png"), path(longName)));
  const CliRun run = runCli({"make", path(longName), "-o", path("out"), "--kinds", "btn"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.startsWith("kelvaro-cli: error while making '" + shown(longName) +
                                           "': its name is 220 bytes long; at most 205 bytes fit"))
      << run.standardError.toStdString();
  // Nothing is printed on standard output, so no folder is reported as made.
  EXPECT_EQ(run.standardOutput, QString());
}

// The quality info names is the quality the file was made at; quality 0
// makes the file quality 1 makes, and says so.
TEST_F(WordsCli, InfoSaysTheQualityAFileWasMadeAt) {
  struct Case {
    int quality;
    QString said;
  };
  // Quality 0 and quality 1 write the same file, so info cannot tell them apart and names both.
  for (const Case& c :
       {Case{0, "0 or 1 (the two make the same file)"},
        Case{1, "0 or 1 (the two make the same file)"}, Case{50, "50"}, Case{100, "100"}}) {
    SCOPED_TRACE(c.quality);
    const QString blp = path(QStringLiteral("q%1.blp").arg(c.quality));
    ASSERT_EQ(runCli({"convert", path("good.png"), blp, "--quality", QString::number(c.quality)})
                  .exitCode,
              0);
    const CliRun run = runCli({"info", blp});
    EXPECT_TRUE(run.standardOutput.contains("\n  JPEG quality: " + c.said + "\n"))
        << run.standardOutput.toStdString();
  }
}

// --force is listed where it does something, and info names every format it reads.
TEST_F(WordsCli, HelpListsWhatEachCommandDoes) {
  // The commands that write files list --force in their help.
  for (const char* command :
       {"adjust", "blend", "multiply", "previews", "convert", "decode", "extract"}) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(runCli({command, "--help"}).standardOutput.contains("--force"));
  }
  // The commands whose help must not list --force; their --help also has to exit with 0.
  for (const char* command : {"make", "info", "thumbnail"}) {
    SCOPED_TRACE(command);
    const CliRun run = runCli({command, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.standardOutput.contains("--force")) << run.standardOutput.toStdString();
  }
  EXPECT_TRUE(runCli({"info", "--help"})
                  .standardOutput.contains(
                      "Textures (BLP, DDS), pictures (BMP, JPEG, PNG or TGA) or maps"));
  // The manual page must not use the wording that leaves TGA out of the formats read.
  EXPECT_FALSE(runCli({"--man"}).standardOutput.contains("(BMP, JPEG or PNG)"));
}

}  // namespace
