// kelvaro-cli decode IN.blp OUT.png [--mip N]: one level of a BLP file as PNG,
// through our decoder and the picture library's PNG writer.
#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "system/error_texts.h"

namespace kelvaro::cli {
namespace {

constexpr int kMaxMipLevel = blp::layout::kMaxMips - 1;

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
  auto decoded = blp::decodeBlp(*file);
  if (!decoded) {
    return failWith("decoding", input, runtime::words(decoded.error(), runtime::Language::English));
  }
  if (level >= decoded->mips.size()) {
    return failWith(
        "decoding", input,
        QStringLiteral("--mip takes 0 to %1 for this file").arg(decoded->mips.size() - 1));
  }
  const bitmap::Pixels picture = levelPixels(decoded->mips[level], decoded->alphaBits > 0);
  if (!writePng(output, picture, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
