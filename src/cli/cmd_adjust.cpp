// kelvaro-cli adjust OPS IN.bmp OUT.bmp: the adjustment buttons on a file.
#include "bitmap/adjustment.h"
#include "cli/cli_support.h"
#include "cli/commands.h"

namespace kelvaro::cli {

// Applies the comma-separated adjustments in order, as repeated button clicks.
int runAdjust(const QStringList& args) {
  const QString usage = QStringLiteral(
      "adjust OPS IN.bmp OUT.bmp [--force]\n"
      "OPS: comma-separated gray, brighter, darker, invert, mirror, flip, rotate, blur, sharpen");
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, usage, args, 3, &exitCode)) return exitCode;
  const QStringList paths = parser.positionalArguments();

  const auto adjustments = bitmap::parseAdjustmentList(paths[0].toStdString());
  if (!adjustments) {
    return usageError(QStringLiteral("adjust: unknown adjustment '%1'\nusage: %2")
                          .arg(QString::fromStdString(adjustments.error()), usage));
  }
  const auto picture = readPicture(paths[1], &exitCode);
  if (!picture) return exitCode;
  auto adjusted = bitmap::applyAdjustments(*adjustments, *picture);
  if (!adjusted) return failWith("adjusting", paths[1], bitmap::toString(adjusted.error()));
  if (!writeOutput(paths[2], *adjusted, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
