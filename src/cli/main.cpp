// kelvaro-cli: the icon pipeline for scripts and batch work, without a display.
// A QtCore program: no GUI platform is loaded, so QT_QPA_PLATFORM and DISPLAY
// mean nothing to it, and Qt never sees the user's arguments.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#include "cli/arguments.h"
#include "cli/cli_manual.h"
#include "cli/cli_support.h"
#include "cli/command_table.h"
#include "system/console.h"
#include "system/files.h"
#include "system/interrupts.h"

using kelvaro::cli::Command;

// The commands from their table, then the words OPS and KINDS take from theirs.
static int printUsage(std::FILE* out) {
  using namespace kelvaro::cli;
  std::fprintf(out, "usage: kelvaro-cli COMMAND ARGUMENTS [OPTIONS]\n\ncommands:\n");
  for (const Command& command : commands()) {
    std::fprintf(out, "  %s\n      %.*s\n", command.usage().toLocal8Bit().constData(),
                 int(command.summary.size()), command.summary.data());
  }
  std::fprintf(out, "\nOPS: %s\nKINDS: %s\n", adjustmentWordsNote().toLocal8Bit().constData(),
               kindWordsNote().toLocal8Bit().constData());
  std::fprintf(out, "\n%s\nCOMMAND --help shows a command's options.\n", kNoReplaceNote);
  return out == stdout ? 0 : 2;
}

static int printText(const QString& text) {
  std::fputs(text.toUtf8().constData(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Qt's note that XDG_RUNTIME_DIR is unset (from the private temporary
// folders) says nothing about the user's work.
static QtMessageHandler standardMessages = nullptr;

static void quietMessages(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  if (standardMessages != nullptr) {
    standardMessages(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

// Runs the command; one stopped by a signal exits with 128 + the signal once
// it has removed what it made.
static int runCommand(const Command& command, const QStringList& args) {
  const int status = command.run(command, args);
  const bool stopped = kelvaro::runtime::interrupts::caughtSignal() != 0;
  return stopped ? kelvaro::runtime::interrupts::exitStatus() : status;
}

int main(int argc, char* argv[]) {
  // Before anything that could leave a file: from here on Ctrl-C only asks
  // the work to stop at its next check.
  kelvaro::runtime::interrupts::install();
  kelvaro::runtime::useUtf8Console();
  // A closed reader of our output (make ... | head -1) ends the writes, not
  // the process in the middle of a picture. (Windows has no such signal.)
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Read before Qt starts and never handed to it: an argument such as
  // -reverse, -platform or --name is the command's, not Qt's.
  QStringList args = kelvaro::cli::programArguments(argc, argv);
  standardMessages = qInstallMessageHandler(quietMessages);
  // The worker pool's event loop and the program's own path need an
  // application object; it is given the program's name alone.
  int qtArgc = 1;
  char programName[] = "kelvaro-cli";
  char* qtArgv[] = {programName, nullptr};
  QCoreApplication app(qtArgc, qtArgv);
  if (args.isEmpty()) return printUsage(stderr);
  const QString name = args.takeFirst();
  if (name == "-h" || name == "--help" || name == "help") return printUsage(stdout);
  if (name == "--version") {
    std::printf("kelvaro-cli %s\n", KELVARO_VERSION);
    return 0;
  }
  // Not in the help: the build writes the man page and the completion with them.
  if (name == "--man" && args.isEmpty()) return printText(kelvaro::cli::manPage());
  if (name == "--completion" && args == QStringList{QStringLiteral("bash")})
    return printText(kelvaro::cli::bashCompletion());
  if (const Command* command = kelvaro::cli::commandNamed(name)) return runCommand(*command, args);
  std::fprintf(stderr, "kelvaro-cli: unknown command '%s'\n",
               kelvaro::runtime::shownName(name).toUtf8().constData());
  return printUsage(stderr);
}
