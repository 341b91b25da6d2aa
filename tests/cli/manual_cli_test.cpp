// The man pages and the bash completion the programs write of themselves:
// man renders them without a warning and they name every command, option
// and word that the programs' own --help and tables name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bitmap/adjustment.h"
#include "cli_harness.h"
#include "icons/catalogue.h"

namespace kelvaro {
namespace {

using testing::CliRun;
using testing::runCli;

// Starts `program` with the system environment plus the `environment` overrides, and waits up to
// 60 seconds for it to finish. It returns the exit code and both outputs read as UTF-8.
CliRun runProgram(const QString& program, const QStringList& args, const QString& workingDir = {},
                  const QStringList& environment = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Each setting splits at its first '=': "A=b=c" sets A to "b=c".
  for (const QString& setting : environment)
    env.insert(setting.section('=', 0, 0), setting.section('=', 1));
  process.setProcessEnvironment(env);
  if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
  process.start(program, args);
  process.waitForFinished(60000);
  CliRun run;
  // A crashed or killed process gives -1, so it can never pass for a run that exited with 0.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
  run.standardError = QString::fromUtf8(process.readAllStandardError());
  return run;
}

bool writeText(const QString& path, const QString& text) {
  QFile file(path);
  // False when the file cannot be opened or the write fails; a later step would otherwise read a
  // missing or stale file.
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// The command names of the general help: "  kelvaro-cli NAME ..." lines.
QStringList helpCommands() {
  QStringList names;
  // MultilineOption lets ^ match at each line start, so "  kelvaro-cli make FILE..." yields
  // "make". A line indented by anything other than two spaces is not taken.
  const QRegularExpression line(QStringLiteral("^  kelvaro-cli (\\S+)"),
                                QRegularExpression::MultilineOption);
  auto it = line.globalMatch(runCli({"--help"}).standardOutput);
  while (it.hasNext()) names << it.next().captured(1);
  return names;
}

// Every option name a help text shows: "-o", "--output", ...
QSet<QString> optionsIn(const QString& help) {
  QSet<QString> names;
  // An option must follow the text start, whitespace or a comma, so "  -o, --output DIR" yields
  // "-o" and "--output". A hyphen inside a word such as "file-name" is not taken.
  const QRegularExpression option(QStringLiteral("(?:^|[\\s,])(--?[a-zA-Z][a-zA-Z-]*)"));
  auto it = option.globalMatch(help);
  while (it.hasNext()) names.insert(it.next().captured(1));
  return names;
}

// The page as man renders it in plain ASCII, and man's warnings.
CliRun renderPage(const QString& page) {
  // A fixed width and the C locale keep the rendering plain and repeatable. --warnings sends
  // groff's complaints to standard error, which the test expects to be empty.
  return runProgram(QStringLiteral("man"), {"--warnings", "-l", page}, {},
                    {"MANWIDTH=80", "LC_ALL=C"});
}

class ManualCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
};

TEST_F(ManualCli, ManPagesRenderCleanlyAndListWhatTheHelpLists) {
  if (QStandardPaths::findExecutable("man").isEmpty()) GTEST_SKIP() << "man is not installed";
  const QStringList commands = helpCommands();
  // With fewer than eight commands found, the help parsing has likely failed, and the loop below
  // would pass without checking anything.
  ASSERT_GE(commands.size(), 8);

  const auto cliPage = runCli({"--man"});
  ASSERT_EQ(cliPage.exitCode, 0) << cliPage.standardError.toStdString();
  ASSERT_TRUE(writeText(path("kelvaro-cli.1"), cliPage.standardOutput));
  const CliRun cli = renderPage(path("kelvaro-cli.1"));
  ASSERT_EQ(cli.exitCode, 0);
  EXPECT_EQ(cli.standardError, QString());
  for (const QString& command : commands) {
    SCOPED_TRACE(command.toStdString());
    EXPECT_TRUE(cli.standardOutput.contains("kelvaro-cli " + command));
    // An option only has to appear somewhere on the page, not in its own command's section.
    const QSet<QString> documented = optionsIn(cli.standardOutput);
    for (const QString& option : optionsIn(runCli({command, "--help"}).standardOutput))
      EXPECT_TRUE(documented.contains(option)) << option.toStdString();
  }

  // The offscreen platform lets the GUI program start without a display.
  const CliRun appPage =
      runProgram(QStringLiteral(KELVARO_APP_PATH), {"--man"}, {}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_EQ(appPage.exitCode, 0) << appPage.standardError.toStdString();
  ASSERT_TRUE(writeText(path("kelvaro.1"), appPage.standardOutput));
  const CliRun app = renderPage(path("kelvaro.1"));
  EXPECT_EQ(app.standardError, QString());
  const CliRun appHelp =
      runProgram(QStringLiteral(KELVARO_APP_PATH), {"--help"}, {}, {"QT_QPA_PLATFORM=offscreen"});
  QSet<QString> helpOptions = optionsIn(appHelp.standardOutput);
  helpOptions.remove("--help-all");  // Qt's, with no option object to document
  // Shows that the help was parsed, so the loop below checks real options.
  ASSERT_TRUE(helpOptions.contains("--screenshot"));
  const QSet<QString> documented = optionsIn(app.standardOutput);
  for (const QString& option : helpOptions)
    EXPECT_TRUE(documented.contains(option)) << option.toStdString();
}

// Runs the completion function as bash calls it: COMP_WORDS, COMP_CWORD, then
// COMPREPLY, one word a line.
class Completion : public ManualCli {
 protected:
  void SetUp() override {
    ManualCli::SetUp();
    // The script comes from the program itself, so the tests check what it ships.
    const auto script = runCli({"--completion", "bash"});
    ASSERT_EQ(script.exitCode, 0) << script.standardError.toStdString();
    ASSERT_TRUE(writeText(path("kelvaro-cli.bash"), script.standardOutput));
    // "work" holds one folder, "sub", and one file, "f.png". Path completion therefore has a known
    // answer: both for a file argument, only "sub" where a folder is wanted.
    ASSERT_TRUE(QDir(dir.path()).mkpath("work/sub"));
    ASSERT_TRUE(writeText(path("work/f.png"), "x"));
  }

  QString load() const { return "source '" + path("kelvaro-cli.bash") + "'; "; }

  QStringList complete(const QStringList& words) const {
    // Under bash -c, $0 is "bash", so "$@" is "kelvaro-cli" plus `words`. For {"make", "-o", ""},
    // $# is 4 and COMP_CWORD is 3, the empty word being completed.
    const QString call = load() +
                         "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _kelvaro_cli; "
                         "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const CliRun run = runProgram(
        "bash", QStringList{"--norc", "--noprofile", "-c", call, "bash", "kelvaro-cli"} + words,
        path("work"));
    EXPECT_EQ(run.standardError, QString()) << words.join(' ').toStdString();
    // An empty COMPREPLY still makes printf print one empty line; skipping empty parts turns that
    // into an empty list.
    QStringList offered = run.standardOutput.split('\n', Qt::SkipEmptyParts);
    // Sorted, so the order bash would show the candidates in does not matter.
    offered.sort();
    return offered;
  }

  static QStringList sorted(QStringList words) {
    words.sort();
    return words;
  }

  static QStringList fromTable(std::span<const std::string_view> names) {
    QStringList words;
    // A string_view need not end in a null, so its size is passed explicitly.
    for (std::string_view name : names) words << QString::fromUtf8(name.data(), name.size());
    return words;
  }
};

TEST_F(Completion, IsRegisteredForTheProgram) {
  const CliRun run =
      runProgram("bash", {"--norc", "--noprofile", "-c", load() + "complete -p kelvaro-cli"});
  EXPECT_EQ(run.standardOutput.trimmed(), "complete -F _kelvaro_cli kelvaro-cli");
}

TEST_F(Completion, OffersCommandsOptionsWordsAndPaths) {
  // "all" is offered beside the catalogue's kinds, so it is added to the expected words.
  const QStringList kinds = fromTable(icons::kindKeys()) << "all";
  const QStringList adjustments = fromTable(bitmap::adjustmentNames());
  // For a comma list, completion keeps the finished items as a prefix. With head "d" and prefix
  // "btn,", each kind starting with "d" is expected as "btn," followed by that kind.
  const auto startingWith = [](const QStringList& words, const QString& head,
                               const QString& prefix) {
    QStringList matching;
    for (const QString& word : words) {
      if (word.startsWith(head)) matching << prefix + word;
    }
    return sorted(matching);
  };
  struct Case {
    QStringList words;
    QStringList expected;
  };
  // An empty expectation marks a place where a value is wanted that cannot be guessed, such as the
  // size after -s. It also marks a place where the command takes no more words.
  const Case cases[] = {
      {{""},
       sorted(helpCommands() << "--help"
                             << "--version")},
      {{"make", "--kinds", ""}, sorted(kinds)},
      {{"make", "-o", "out", "--kinds", "btn,d"}, startingWith(kinds, "d", "btn,")},
      {{"adjust", ""}, sorted(adjustments)},
      {{"previews", "--adjust", "gray,b"}, startingWith(adjustments, "b", "gray,")},
      {{"make", "-o", ""}, {"sub"}},
      {{"thumbnail", "-s", "128", ""}, {"f.png", "sub"}},
      {{"thumbnail", "-s", ""}, {}},
      {{"thumbnail", "in.blp", "out.png", ""}, {}},
      {{"make", "a.png", "b.png", ""}, {"f.png", "sub"}},
      {{"decode", "--m"}, {"--mip"}},
      {{"make", "f.png", "--into-map", ""}, {"f.png", "sub"}},
      {{"convert", "f.png", "--map-folder", ""}, {}},
      {{"extract", ""}, {"f.png", "sub"}},
      {{"extract", "m.w3x", ""}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(complete(c.words), c.expected) << c.words.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace kelvaro
