/*
 * Keeps every subcommand in one static table and derives each command's usage line, argument names
 * and required count from its argument text. commandNamed searches that table by name, and
 * requiredArguments builds on argumentNames, which strips the repeat marks from the last name.
 */
#include "cli/command_table.h"

#include "cli/commands.h"

namespace kelvaro::cli {
namespace {

// The length is passed along, so the view needs no terminating null.
QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// A function-local static is built on the first call and lives until exit, so the span and any
// Command pointer taken from it stay valid.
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
       "(OUT.blp | -o DIR [-r] [-j N] | --into-map MAP [--map-folder PATH]) [--quality Q] "
       "[--alpha] [--max-size BYTES] [--force]",
       "convert pictures to BLP: one to OUT.blp, each to DIR/<name>.blp, or each into a map",
       runConvert, convertCommandLine},
      {"decode",   "TEXTURE OUT.png",                       "[--mip N] [--force]",
       "decode one level of a texture (BLP or DDS) to PNG", runDecode, decodeCommandLine},
      {"make",     "PICTURE...",
       "(-o DIR [--layout LAYOUT] [-r] [-j N] | --into-map MAP) [--overlay PICTURE2 --gradient N] "
       "[--adjust OPS] [--kinds KINDS] [--quality Q] [--max-size BYTES] [--name BASE]",
       "make icon BLP files, as the export does, into a folder or into a map", runMake,
       makeCommandLine},
      {"thumbnail", "IN OUT.png",                           "-s SIZE",
       "write a picture or a texture (BLP, DDS) scaled to fit SIZE by SIZE as PNG, replacing "
       "OUT.png (the file managers' thumbnailer)", runThumbnail, thumbnailCommandLine},
      {"extract",  "MAP [PATTERN...]",                      "-o DIR [--force]",
       "copy files out of a map (a map file or a map folder) into DIR, keeping their paths",
       runExtract, extractCommandLine},
      {"info",     "FILE...",                               "[--json]",
       "describe pictures, textures (BLP, DDS) and maps, and check that the game can read the "
       "textures as icons and finds each map icon's disabled partner",
       runInfo, infoCommandLine},
  };
  // clang-format on
  return kCommands;
}

const Command* commandNamed(const QString& name) {
  for (const Command& command : commands()) {
    // The first command whose name matches exactly wins; there is no prefix matching.
    if (name == QLatin1String(command.name.data(), qsizetype(command.name.size()))) return &command;
  }
  return nullptr;
}

QString Command::usage() const {
  QStringList parts{QStringLiteral("kelvaro-cli"), fromView(name)};
  // Empty parts are left out, so the line never has a doubled space.
  if (!arguments.empty()) parts << fromView(arguments);
  if (!options.empty()) parts << fromView(options);
  return parts.join(QLatin1Char(' '));
}

QStringList Command::argumentNames() const {
  QStringList names = fromView(arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (takesNoneOrMore()) {
    // "[PATTERN...]" becomes "PATTERN...]" after mid(1), then "PATTERN" after chopped(4). This is
    // checked before takesMore, which is also true for this form.
    names.back() = names.back().mid(1).chopped(4);
  } else if (takesMore()) {
    // "IN..." loses its three dots and becomes "IN".
    names.back().chop(3);
  }
  return names;
}

qsizetype Command::requiredArguments() const {
  const qsizetype named = argumentNames().size();
  // "MAP [PATTERN...]" has two names and requires one; "IN..." has one name and requires it, since
  // it takes one or more.
  return takesNoneOrMore() ? named - 1 : named;
}

}  // namespace kelvaro::cli
