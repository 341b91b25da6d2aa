#include "cli/command_table.h"

#include "cli/commands.h"

namespace kelvaro::cli {
namespace {

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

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
      {"decode",   "TEXTURE OUT.png",                       "[--mip N] [--force]",
       "decode one level of a texture (BLP or DDS) to PNG", runDecode, decodeCommandLine},
      {"make",     "PICTURE...",
       "-o DIR [--overlay PICTURE2 --gradient N] [--adjust OPS] [--kinds KINDS] [--quality Q] "
       "[--max-size BYTES] [--layout LAYOUT] [--name BASE] [-r] [-j N]",
       "make icon BLP files, as the export does", runMake, makeCommandLine},
      {"thumbnail", "IN OUT.png",                           "-s SIZE",
       "write a picture or a texture (BLP, DDS) scaled to fit SIZE by SIZE as PNG, replacing "
       "OUT.png (the file managers' thumbnailer)", runThumbnail, thumbnailCommandLine},
      {"info",     "FILE...",                               "[--json]",
       "describe pictures and textures (BLP, DDS), and check that the game can read the "
       "textures as icons",
       runInfo, infoCommandLine},
  };
  // clang-format on
  return kCommands;
}

const Command* commandNamed(const QString& name) {
  for (const Command& command : commands()) {
    if (name == QLatin1String(command.name.data(), qsizetype(command.name.size()))) return &command;
  }
  return nullptr;
}

QString Command::usage() const {
  QStringList parts{QStringLiteral("kelvaro-cli"), fromView(name)};
  if (!arguments.empty()) parts << fromView(arguments);
  if (!options.empty()) parts << fromView(options);
  return parts.join(QLatin1Char(' '));
}

QStringList Command::argumentNames() const {
  QStringList names = fromView(arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (takesMore()) names.back().chop(3);
  return names;
}

}  // namespace kelvaro::cli
