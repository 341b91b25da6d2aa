// The command line is the program's own: no GUI platform is loaded whatever
// the environment says, no argument is taken by Qt, and a file name's bytes
// reach the file system as they were given.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli/arguments.h"
#include "cli_harness.h"
#include "system/files.h"

namespace kelvaro {
namespace {

using testing::foldersOf;
using testing::runCli;

bool savePicture(const QString& path) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(qRgb(200, 40, 20));
  return image.save(path, "PNG");
}

// An environment where a GUI program cannot start: a platform named that
// has no display to talk to.
QProcessEnvironment withoutDisplay(const char* platform) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", platform);
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  return environment;
}

TEST(ArgumentsCli, NeitherThePlatformNorQtsOwnOptionsReachTheCommand) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Names a GUI program's Qt would take as its own options.
  for (const char* name : {"a.png", "-reverse", "-platform", "--name"})
    ASSERT_TRUE(savePicture(dir.filePath(name))) << name;
  struct Case {
    const char* what;
    const char* platform;
    QStringList args;  // run in the test folder
    QString folderBase;
  };
  const Case cases[] = {
      {"--name, xcb without a display",
       "xcb",
       {"make", "a.png", "-o", "out1", "--name", "NAMED"},
       "NAMED"},
      {"-- -reverse, wayland without a display",
       "wayland",
       {"make", "-o", "out2", "--", "-reverse"},
       "-reverse"},
      {"-- -platform and --name as pictures",
       "offscreen",
       {"make", "-o", "out3", "--kinds", "btn", "--", "-platform", "--name"},
       "-platform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = runCli(c.args, withoutDisplay(c.platform), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString out = dir.filePath(c.args.at(c.args.indexOf("-o") + 1));
    const QStringList folders = foldersOf(out, c.folderBase);
    ASSERT_EQ(folders.size(), 1) << QDir(out).entryList().join(", ").toStdString();
    // Standard output lists the folders that exist, one a line.
    QStringList listed = run.standardOutput.split('\n', Qt::SkipEmptyParts);
    const QStringList inOut = QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(listed.size(), inOut.size());
    for (const QString& line : listed) EXPECT_TRUE(QDir(line).exists()) << line.toStdString();
  }
  EXPECT_EQ(foldersOf(dir.filePath("out3"), "--name").size(), 1);

  // The commands that read a picture start too.
  for (const char* platform : {"xcb", "wayland"}) {
    const auto info = runCli({"info", "a.png"}, withoutDisplay(platform), dir.path());
    EXPECT_EQ(info.exitCode, 0) << platform << ": " << info.standardError.toStdString();
    EXPECT_TRUE(info.standardOutput.contains("PNG picture, 40x30")) << platform;
  }
}

// Valid UTF-8 reads as UTF-8; anything else still encodes back to its bytes
// and never turns into a character valid UTF-8 could have given.
TEST(ArgumentsCli, FileNamesDecodeAndEncodeBackToTheirBytes) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"ASCII", "plain-name.png", true},
      {"two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true},
      {"Latin-1", "caf\xe9.png", false},
      {"stray continuation",
       "a\x80"
       "b",
       false},
      {"overlong slash", "\xc0\xaf", false},
      {"encoded surrogate", "\xed\xa0\x80", false},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false},
      {"cut short at the end", "euro\xe2\x82", false},
      {"every high byte alone",
       [] {
         QByteArray all;
         for (int b = 0x80; b <= 0xFF; ++b) all += char(b);
         return all;
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = kelvaro::runtime::nameFromBytes(c.bytes);
    EXPECT_EQ(kelvaro::runtime::bytesOfName(name), c.bytes);
    if (c.utf8) {
      EXPECT_EQ(name, QString::fromUtf8(c.bytes));
    } else {
      EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));  // nothing lost on the way
    }
  }
}

#ifndef _WIN32
// Through a shell, so that the name's bytes reach the program as bytes.
int runWithByteNames(const QString& workingDirectory, const QString& script) {
  QProcess process;
  process.setWorkingDirectory(workingDirectory);
  process.start("/bin/sh", {"-c", script, QStringLiteral(KELVARO_CLI_PATH)});
  process.waitForFinished(60000);
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(ArgumentsCli, ANameThatIsNotUtf8OpensItsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(savePicture(dir.filePath("plain.png")));
  // Latin-1 "é" and a stray continuation byte: neither is UTF-8.
  const QString byteName = R"sh("$(printf 'caf\351\200.png')")sh";
  ASSERT_EQ(runWithByteNames(dir.path(), "mv plain.png " + byteName), 0);
  EXPECT_EQ(runWithByteNames(dir.path(), R"("$0" convert )" + byteName + " out.blp"), 0);
  EXPECT_TRUE(QFile::exists(dir.filePath("out.blp")));
  EXPECT_EQ(runWithByteNames(dir.path(), R"("$0" info )" + byteName + " >/dev/null"), 0);
  EXPECT_EQ(runWithByteNames(dir.path(), R"("$0" thumbnail -s 8 )" + byteName + " t.png"), 0);
}
#endif

}  // namespace
}  // namespace kelvaro
