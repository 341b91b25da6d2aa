// kelvaro-cli decode IN.blp OUT.png [--mip N]: one level of a BLP file as PNG,
// through our decoder.
#include <QImage>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "export/blp/blp_layout.h"
#include "export/blp/decoder.h"
#include "runtime/error_texts.h"

namespace kelvaro::cli {
namespace {

constexpr int kMaxMipLevel = blp::layout::kMaxMips - 1;

// Rule: a level becomes a Qt picture pixel by pixel from its B, G, R, A bytes;
// a file with no alpha bits shows its pixels opaque, as the game does.
QImage mipImage(const blp::Mip& mip, bool hasAlpha) {
  QImage image(mip.width, mip.height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const auto rowBytes = static_cast<std::size_t>(mip.width) * 4;
  for (int y = 0; y < mip.height; ++y) {
    uchar* line = image.scanLine(y);
    const std::uint8_t* source = mip.bgra.data() + static_cast<std::size_t>(y) * rowBytes;
    for (int x = 0; x < mip.width; ++x) {
      const std::uint8_t* p = source + 4 * static_cast<std::size_t>(x);
      reinterpret_cast<QRgb*>(line)[x] = qRgba(p[2], p[1], p[0], hasAlpha ? p[3] : 255);
    }
  }
  return image;
}

}  // namespace

int runDecode(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  parser.addPositionalArgument("IN.blp", "BLP file to decode");
  parser.addPositionalArgument("OUT.png", "PNG file to write");
  parser.addOption({"mip", "Mip level to write, 0 = full size (default 0).", "N", "0"});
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
  const QImage image = mipImage(decoded->mips[level], decoded->alphaBits > 0);
  const runtime::Bytes bytes = encodePng(image);
  if (bytes.empty()) return failWith("encoding", output, QStringLiteral("PNG writer failed"));
  if (!writeOutput(output, bytes, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
