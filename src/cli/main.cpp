// kelvaro-cli: the icon pipeline for scripts and batch work, without a display.
#include <QGuiApplication>
#include <QLoggingCategory>
#include <csignal>
#include <cstdio>

#include "cli/commands.h"
#include "runtime/interrupts.h"

using kelvaro::cli::Command;

namespace kelvaro::cli {

std::span<const Command> commands() {
  static const Command kCommands[] = {
      {"adjust",
       "adjust OPS IN.bmp OUT.bmp          apply "
       "gray,brighter,darker,invert,mirror,flip,rotate,blur,sharpen",
       runAdjust},
      {"blend", "blend BASE OVERLAY MASK OUT.bmp    blend two BMPs through a mask", runBlend},
      {"multiply", "multiply PICTURE MASK OUT.bmp      darken a BMP through a mask", runMultiply},
      {"previews", "previews PICTURE OUTDIR [options]  write the 26 icon previews as PNG",
       runPreviews},
      {"convert", "convert IN OUT.blp [--quality Q]   convert a picture to BLP", runConvert},
      {"decode", "decode IN.blp OUT.png [--mip N]    decode one level of a BLP", runDecode},
      {"make", "make PICTURE... -o DIR [options]   make icon BLP files, as the export does",
       runMake},
  };
  return kCommands;
}

}  // namespace kelvaro::cli

static int printUsage(std::FILE* out) {
  std::fprintf(out, "usage: kelvaro-cli COMMAND [ARGS] [--force]\n\ncommands:\n");
  for (const Command& command : kelvaro::cli::commands()) {
    std::fprintf(out, "  %.*s\n", int(command.summary.size()), command.summary.data());
  }
  std::fprintf(out, "\nOutputs never replace an existing file unless --force is given.\n");
  return out == stdout ? 0 : 2;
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
  const int status = command.run(args);
  const bool stopped = kelvaro::runtime::interrupts::caughtSignal() != 0;
  return stopped ? kelvaro::runtime::interrupts::exitStatus() : status;
}

int main(int argc, char* argv[]) {
  // Before anything that could leave a file: from here on Ctrl-C only asks
  // the work to stop at its next check.
  kelvaro::runtime::interrupts::install();
  // A closed reader of our output (make ... | head -1) ends the writes, not
  // the process in the middle of a picture.
  std::signal(SIGPIPE, SIG_IGN);
  // No display needed: scripts, CI and ssh sessions run it as they are.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's notes (no XDG_RUNTIME_DIR and the like) are noise here.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
  standardMessages = qInstallMessageHandler(quietMessages);
  QGuiApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return printUsage(stderr);
  const QString name = args.takeFirst();
  if (name == "-h" || name == "--help" || name == "help") return printUsage(stdout);
  for (const Command& command : kelvaro::cli::commands()) {
    if (name == QLatin1String(command.name.data(), qsizetype(command.name.size())))
      return runCommand(command, args);
  }
  std::fprintf(stderr, "kelvaro-cli: unknown command '%s'\n", name.toLocal8Bit().constData());
  return printUsage(stderr);
}
