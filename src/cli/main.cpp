// kelvaro-cli: the icon pipeline for scripts and batch work, without a display.
#include <QGuiApplication>
#include <QLoggingCategory>
#include <csignal>
#include <cstdio>

#include "cli/cli_manual.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "system/console.h"
#include "system/files.h"
#include "system/interrupts.h"

using kelvaro::cli::Command;

namespace kelvaro::cli {

std::span<const Command> commands() {
  // clang-format off
  static const Command kCommands[] = {
      {"adjust",   "OPS IN.bmp OUT.bmp",                    "[--force]",
       "apply the adjustments OPS in order, as the adjustment buttons do", runAdjust,
       adjustCommandLine},
      {"blend",    "BASE.bmp OVERLAY.bmp MASK.bmp OUT.bmp", "[--force]",
       "blend two BMPs through a mask", runBlend, blendCommandLine},
      {"multiply", "PICTURE.bmp MASK.bmp OUT.bmp",          "[--force]",
       "darken a BMP through a mask", runMultiply, multiplyCommandLine},
      {"previews", "PICTURE OUTDIR", "[--overlay PICTURE2 --gradient N] [--adjust OPS] [--force]",
       "write the icon previews as PNG files", runPreviews, previewsCommandLine},
      {"convert",  "IN...",
       "(OUT.blp | -o DIR [-r]) [-j N] [--quality Q] [--alpha] [--max-size BYTES] [--force]",
       "convert pictures to BLP: one to OUT.blp, or each to DIR/<name>.blp", runConvert,
       convertCommandLine},
      {"decode",   "IN.blp OUT.png",                        "[--mip N] [--force]",
       "decode one level of a BLP file to PNG", runDecode, decodeCommandLine},
      {"make",     "PICTURE...",
       "-o DIR [--overlay PICTURE2 --gradient N] [--adjust OPS] [--kinds KINDS] [--quality Q] "
       "[--max-size BYTES] [--layout LAYOUT] [--name BASE] [-r] [-j N]",
       "make icon BLP files, as the export does", runMake, makeCommandLine},
      {"thumbnail", "IN OUT.png",                           "-s SIZE",
       "write a picture or a BLP file scaled to fit SIZE by SIZE as PNG, replacing OUT.png "
       "(the file managers' thumbnailer)", runThumbnail, thumbnailCommandLine},
      {"info",     "FILE...",                               "[--json]",
       "describe BLP files and pictures, and check that the game can read the BLP files",
       runInfo, infoCommandLine},
  };
  // clang-format on
  return kCommands;
}

}  // namespace kelvaro::cli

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

// Qt's note that XDG_RUNTIME_DIR is unset says nothing about the user's work.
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
  // No display needed: scripts, CI and ssh sessions run it as they are.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's notes (no XDG_RUNTIME_DIR and the like) are noise here.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
  standardMessages = qInstallMessageHandler(quietMessages);
  QGuiApplication app(argc, argv);
#ifdef _WIN32
  QStringList args = QCoreApplication::arguments().mid(1);
#else
  // The arguments as bytes: a file name that is not UTF-8 keeps its bytes,
  // where Qt's list would have replaced them.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << kelvaro::runtime::nameFromBytes(argv[i]);
#endif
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
  for (const Command& command : kelvaro::cli::commands()) {
    if (name == QLatin1String(command.name.data(), qsizetype(command.name.size())))
      return runCommand(command, args);
  }
  std::fprintf(stderr, "kelvaro-cli: unknown command '%s'\n",
               kelvaro::runtime::shownName(name).toUtf8().constData());
  return printUsage(stderr);
}
