// File names as kelvaro-cli meets them: bytes that need not be UTF-8, and
// characters that a format string or a terminal would take for its own. Each
// name is printed as it is, escaped where it would break its line, and a
// file that cannot be reached is named, never left out without a word.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "cli_harness.h"

using kelvaro::testing::CliRun;
using kelvaro::testing::filesUnder;
using kelvaro::testing::runCli;

namespace {

// café in Latin-1: the byte E9 alone is no UTF-8.
const QByteArray kLatin1Name("caf\xe9");

std::string text(const QStringList& lines) {
  return lines.join('\n').toStdString();
}

QStringList lines(const QString& output) {
  return output.split('\n', Qt::SkipEmptyParts);
}

class NamesCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // QTemporaryDir cannot reach the names Qt cannot spell.
  void TearDown() override { QProcess::execute("rm", {"-rf", dir.path()}); }
  QString path(const QString& name) const { return dir.filePath(name); }
  QByteArray rawPath(const QByteArray& name) const {
    return QFile::encodeName(dir.path()) + '/' + name;
  }

  // A picture under a name given as bytes, which Qt's own calls cannot make.
  void writePictureAt(const QByteArray& name) {
    ASSERT_TRUE(picture().save(path("picture.tmp"), "PNG"));
    ASSERT_EQ(
        ::rename(QFile::encodeName(path("picture.tmp")).constData(), rawPath(name).constData()), 0);
  }
  static QImage picture() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    return image;
  }

  // kelvaro-cli with arguments given as bytes, through the shell's printf.
  CliRun runWithBytes(const QString& command) {
    QProcess shell;
    shell.start("/bin/sh",
                {"-c", QStringLiteral("cd '%1' && exec \"$0\" %2").arg(dir.path(), command),
                 KELVARO_CLI_PATH});
    shell.waitForFinished(60000);
    return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardError()),
            QString::fromUtf8(shell.readAllStandardOutput())};
  }

  QTemporaryDir dir;
};

// A picture and a folder whose names are not UTF-8 are each named as an
// error, with their bytes shown; the rest is made and the run ends 1.
TEST_F(NamesCli, NamesThatAreNotUtf8AreNamedNotSkipped) {
  ASSERT_TRUE(QDir().mkpath(path("in")));
  ASSERT_TRUE(picture().save(path("in/a.png")));
  writePictureAt("in/" + kLatin1Name + ".png");
  ASSERT_EQ(::mkdir(rawPath("in/d\xe9").constData(), 0700), 0);
  writePictureAt("in/d\xe9/b.png");
  const QString expectedErrors =
      QStringLiteral(
          "kelvaro-cli: error while reading '%1': its name is not UTF-8, and only UTF-8 names can "
          "be opened\n"
          "kelvaro-cli: error while reading '%2': its name is not UTF-8, and only UTF-8 names can "
          "be opened\n")
          .arg(QDir::toNativeSeparators(path("in/caf")) + "\\xE9.png",
               QDir::toNativeSeparators(path("in/d")) + "\\xE9");
  struct Case {
    QStringList args;
    QString made;
  };
  const Case cases[] = {
      {{"convert", "-r", path("in"), "-o", path("out1")}, "a.blp"},
      {{"convert", "-r", path("in"), "-o", path("out2"), "-j", "2"}, "a.blp"},
      {{"make", "-r", path("in"), "-o", path("out3"), "--kinds", "btn"}, "BTNa.blp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const auto run = runCli(c.args);
    EXPECT_EQ(run.exitCode, 1);
    QStringList errors = lines(run.standardError).filter("error while");
    EXPECT_EQ(errors.join('\n').toStdString() + "\n", expectedErrors.toStdString());
    const QStringList made = filesUnder(c.args[4]);
    ASSERT_EQ(made.size(), 1) << text(made);
    EXPECT_TRUE(made.front().endsWith(c.made)) << text(made);
    EXPECT_EQ(lines(run.standardOutput).size(), 1) << run.standardOutput.toStdString();
  }
}

// A name given on the command line keeps its bytes: the file opens, and the
// name is shown with its foreign bytes escaped, in the JSON too, never as a
// replacement character.
TEST_F(NamesCli, ArgumentsThatAreNotUtf8OpenTheirFiles) {
  writePictureAt(kLatin1Name + ".png");
  auto run = runWithBytes("info \"$(printf 'caf\\351.png')\"");
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardOutput.startsWith("caf\\xE9.png")) << run.standardOutput.toStdString();
  run = runWithBytes("info --json \"$(printf 'caf\\351.png')\"");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.standardOutput.contains(R"("file": "caf\\xE9.png")"))
      << run.standardOutput.toStdString();
  EXPECT_FALSE(run.standardOutput.contains(QChar(0xFFFD)));
  run = runWithBytes("convert \"$(printf 'caf\\351.png')\" out.blp");
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(QFile::exists(path("out.blp")));
}

// Percent signs are a name's own: no format string fills them. Every
// message that carries a name and a number is checked.
TEST_F(NamesCli, PercentSignsInNamesArePrintedAsTheyAre) {
  ASSERT_TRUE(picture().save(path("a%1b%2.png")));
  auto run = runCli({"convert", path("a%1b%2.png"), path("x%2y%5.blp"), "--max-size", "4000"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.startsWith(QStringLiteral("kelvaro-cli: fitted '%1' in ")
                                               .arg(QDir::toNativeSeparators(path("a%1b%2.png")))))
      << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains(" bytes at quality 85\n"))
      << run.standardError.toStdString();
  run = runCli({"info", path("x%2y%5.blp")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardOutput.startsWith(QDir::toNativeSeparators(path("x%2y%5.blp")) +
                                            ": BLP1, JPEG, 32x32, 0 alpha bits, "))
      << run.standardOutput.toStdString();
  run = runCli({"info", path("a%1b%2.png")});
  EXPECT_TRUE(run.standardOutput.startsWith(QDir::toNativeSeparators(path("a%1b%2.png")) +
                                            ": PNG picture, 32x32, "))
      << run.standardOutput.toStdString();
}

// A line break or an escape in a name is escaped: each result stays one
// line of standard output, and no terminal is steered.
TEST_F(NamesCli, ControlCharactersInNamesAreEscaped) {
  ASSERT_TRUE(QDir().mkpath(path("in")));
  ASSERT_TRUE(picture().save(path("in/two\nlines.png"), "PNG"));
  ASSERT_TRUE(picture().save(path("in/\x1b[31mred.png"), "PNG"));
  auto run = runCli({"convert", "-r", path("in"), "-o", path("out")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QString out = QDir::toNativeSeparators(path("out"));
  EXPECT_EQ(text(lines(run.standardOutput)),
            text({out + "/\\x1B[31mred.blp", out + "/two\\nlines.blp"}));
  EXPECT_TRUE(QFile::exists(path("out/two\nlines.blp")));
  run = runCli({"info", path("out/two\nlines.blp"), path("in/\x1b[31mred.png")});
  ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  const QStringList described = lines(run.standardOutput).filter(": ");
  ASSERT_GE(described.size(), 2) << run.standardOutput.toStdString();
  EXPECT_TRUE(described.front().startsWith(out + "/two\\nlines.blp: BLP1"))
      << run.standardOutput.toStdString();
  EXPECT_TRUE(
      described.back().startsWith(QDir::toNativeSeparators(path("in")) + "/\\x1B[31mred.png: PNG"));
  EXPECT_FALSE(run.standardOutput.contains('\x1b'));
}

}  // namespace
