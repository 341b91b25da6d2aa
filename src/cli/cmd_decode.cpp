// kelvaro-cli decode IN.blp OUT.png [--mip N]: one level of a BLP file as PNG,
// through our decoder and the picture library's PNG writer.
#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "blp/examine.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "system/error_texts.h"

namespace kelvaro::cli {
namespace {

constexpr int kMaxMipLevel = blp::layout::kMaxMips - 1;

// The levels of the chain before its first absent one; 0 when the file
// cannot be described at all.
int presentLevels(std::span<const std::uint8_t> file) {
  const auto info = blp::examineBlp(file);
  if (!info) return 0;
  int present = 0;
  while (present < int(info->levels.size()) && info->levels[std::size_t(present)].size != 0)
    ++present;
  return present;
}

}  // namespace

CommandLine decodeCommandLine() {
  return {{{"IN.blp", "BLP file to decode"}, {"OUT.png", "PNG file to write"}},
          {{"mip", "Mip level to write, 0 = full size (default 0).", "N", "0"}}};
}

int runDecode(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const auto mip = parseBounded(parser.value("mip"), 0, kMaxMipLevel);
  if (!mip) {
    return usageError(command,
                      QStringLiteral("--mip takes a level number from 0 to %1").arg(kMaxMipLevel));
  }
  const auto level = static_cast<std::size_t>(*mip);
  const QString input = parser.positionalArguments().at(0);
  const QString output = parser.positionalArguments().at(1);

  const auto file = readInput(input, &exitCode);
  if (!file) return exitCode;
  // Rule: the level asked for is read alone: a broken level elsewhere in
  // the file does not keep an intact one from being decoded.
  auto decoded = blp::decodeBlpLevel(*file, static_cast<int>(level));
  if (!decoded) {
    const int levels = presentLevels(*file);
    if (decoded.error() == blp::BlpError::BadHeader && levels > 0 && level >= std::size_t(levels)) {
      return failWith("decoding", input,
                      QStringLiteral("--mip takes 0 to %1 for this file").arg(levels - 1));
    }
    return failWith("decoding", input,
                    QStringLiteral("mip level %1: %2")
                        .arg(QString::number(level),
                             runtime::words(decoded.error(), runtime::Language::English)));
  }
  // decodeBlpLevel read the header whole: its alpha bits field is there.
  const bool hasAlpha = blp::layout::readU32(*file, blp::layout::kAlphaBits) > 0;
  const bitmap::Pixels picture = levelPixels(*decoded, hasAlpha);
  if (!writePng(output, picture, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
