// kelvaro-cli blend BASE OVERLAY MASK OUT.bmp: the compose button on files.
#include "bitmap/composite.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "system/error_texts.h"

namespace kelvaro::cli {

CommandLine blendCommandLine() {
  return {{{"BASE.bmp", "BMP picture shown where the mask is black"},
           {"OVERLAY.bmp", "BMP picture shown where the mask is white"},
           {"MASK.bmp", "BMP mask, at least as long as the base"},
           {"OUT.bmp", "BMP file to write"}},
          {}};
}

// Mixes base and overlay byte by byte through the mask (0 base, 255 overlay);
// overlay and mask must be at least as long as the base.
int runBlend(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const QStringList paths = parser.positionalArguments();

  std::optional<bitmap::BitmapBytes> inputs[3];
  for (int i = 0; i < 3; ++i) {
    inputs[i] = readBitmapFile(paths[i], &exitCode);
    if (!inputs[i]) return exitCode;
  }
  for (int i = 1; i < 3; ++i) {
    if (inputs[i]->size() < inputs[0]->size()) {
      return failWith("reading", paths[i], "shorter than the base picture " + paths[0]);
    }
  }
  auto blended = bitmap::blendThroughMask(*inputs[0], *inputs[1], *inputs[2]);
  if (!blended)
    return failWith("blending", paths[0],
                    runtime::words(blended.error(), runtime::Language::English));
  if (!writeOutput(paths[3], *blended, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
