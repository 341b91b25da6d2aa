// kelvaro-cli adjust OPS IN.bmp OUT.bmp: the adjustment buttons on a file.
#include "bitmap/adjustment.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "system/error_texts.h"

namespace kelvaro::cli {

// The help lists every adjustment name for OPS, and the empty second list adds no options of its
// own.
CommandLine adjustCommandLine() {
  return {
      {{"OPS", "Adjustments applied in order, separated by commas: " + listOf(adjustmentNames())},
       {"IN.bmp", "BMP file to adjust"},
       {"OUT.bmp", "BMP file to write"}},
      {}};
}

// Applies the comma-separated adjustments in order, as repeated button clicks.
int runAdjust(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  // When parsing stops, the exit code is left in exitCode and returned as is.
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const QStringList paths = parser.positionalArguments();

  // A bad OPS list is a usage error, reported before any file is read.
  const auto adjustments = parseAdjustments(paths[0]);
  if (!adjustments) return usageError(command, adjustments.error());
  const auto picture = readBitmapFile(paths[1], &exitCode);
  if (!picture) return exitCode;
  // The adjustments run in order on the picture that was read; a failure is worded in English and
  // named with the input file.
  auto adjusted = bitmap::applyAdjustments(*adjustments, *picture);
  if (!adjusted) {
    return failWith("adjusting", paths[1],
                    runtime::words(adjusted.error(), runtime::Language::English));
  }
  // When the write fails, writeOutput leaves the exit code in exitCode.
  if (!writeOutput(paths[2], *adjusted, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
