// kelvaro-cli multiply PICTURE MASK OUT.bmp: the vignette of the icon kinds.
#include "bitmap/composite.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "system/error_texts.h"

namespace kelvaro::cli {

CommandLine multiplyCommandLine() {
  return {{{"PICTURE.bmp", "BMP picture to darken"},
           {"MASK.bmp", "BMP mask, at least as long as the picture: 255 keeps, 0 blackens"},
           {"OUT.bmp", "BMP file to write"}},
          {}};
}

// Darkens the picture byte by byte by the mask (255 keeps, 0 blackens); the
// mask must be at least as long as the picture.
int runMultiply(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const QStringList paths = parser.positionalArguments();

  const auto picture = readBitmapFile(paths[0], &exitCode);
  if (!picture) return exitCode;
  const auto mask = readBitmapFile(paths[1], &exitCode);
  if (!mask) return exitCode;
  if (mask->size() < picture->size()) {
    return failWith("reading", paths[1], "shorter than the picture " + paths[0]);
  }
  auto multiplied = bitmap::multiplyByMask(*picture, *mask);
  if (!multiplied)
    return failWith("multiplying", paths[0],
                    runtime::words(multiplied.error(), runtime::Language::English));
  if (!writeOutput(paths[2], *multiplied, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
