// kelvaro-cli decode TEXTURE OUT.png [--mip N]: one level of a texture (BLP1,
// BLP2 or DDS) as PNG, through the picture library's texture calls and its
// PNG writer.
#include "blp/blp_layout.h"
#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "picture/texture.h"

namespace kelvaro::cli {
namespace {

constexpr int kMaxMipLevel = blp::layout::kMaxMips - 1;

// Why level `level` could not be read from a texture whose header holds:
// for a level the file does not hold, how many it does.
QString levelFailure(const picture::TextureDescription& texture, int level,
                     picture::PictureError error) {
  if (error == picture::PictureError::NoSuchLevel) {
    const QString choices = texture.levels == 1
                                ? QStringLiteral("--mip 0 only")
                                : QStringLiteral("--mip 0 to %1").arg(texture.levels - 1);
    return QStringLiteral("no mip level %1: the file has %2 (%3)")
        .arg(QString::number(level), countOf(texture.levels, QStringLiteral("mip level")), choices);
  }
  return QStringLiteral("mip level %1: %2").arg(level).arg(pictureWords(error));
}

// Rule: a file that does not open failed while reading; one that opens but
// is refused failed while decoding.
int failDecoding(const QString& input, int level, picture::PictureError error) {
  const auto texture = picture::describeTexture(toPath(input));
  if (texture) return failWith("decoding", input, levelFailure(*texture, level, error));
  const bool unread = texture.error() == picture::PictureError::CannotOpen ||
                      texture.error() == picture::PictureError::ReadFailed;
  return failWith(unread ? "reading" : "decoding", input, pictureFailure(input, texture.error()));
}

}  // namespace

CommandLine decodeCommandLine() {
  return {{{"TEXTURE", "BLP or DDS texture to decode"}, {"OUT.png", "PNG file to write"}},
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
  const QString input = parser.positionalArguments().at(0);
  const QString output = parser.positionalArguments().at(1);

  // Rule: the level asked for is read alone: a broken level elsewhere in
  // the file does not keep an intact one from being decoded.
  const auto level = picture::readTextureLevel(toPath(input), *mip);
  if (!level) return failDecoding(input, *mip, level.error());
  if (!writePng(output, *level, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
