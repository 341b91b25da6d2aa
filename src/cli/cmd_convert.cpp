// kelvaro-cli convert IN OUT.blp [--quality Q]: any picture the import reads,
// through the import's BMP conversion and our BLP encoder.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "compose/convert_image.h"
#include "export/blp/encoder.h"
#include "export/export_job.h"
#include "runtime/interrupts.h"

namespace kelvaro::cli {
namespace {

// The import's refusal in the command line's words.
QString describeImportError(compose::ImportError error) {
  using compose::ImportError;
  switch (error) {
    case ImportError::FileNotFound:
      return QStringLiteral("no such file");
    case ImportError::NotAFile:
      return QStringLiteral("not a regular file");
    case ImportError::ReadFailed:
      return QStringLiteral("cannot read the file");
    case ImportError::FileTooLarge:
      return QStringLiteral("file too large");
    case ImportError::EmptyFile:
      return QStringLiteral("empty file");
    case ImportError::UnknownFormat:
      return QStringLiteral("not a BMP, JPEG or PNG picture");
    case ImportError::BadHeader:
      return QStringLiteral("the picture's size cannot be read");
    case ImportError::PictureTooLarge:
      return QStringLiteral("picture larger than %1 pixels on a side")
          .arg(compose::kMaxPictureSide);
    case ImportError::DecodeFailed:
      return QStringLiteral("corrupt or truncated picture data");
    case ImportError::NoPicture:
      return QStringLiteral("no picture");
  }
  return {};
}

}  // namespace

int runConvert(const QStringList& args) {
  QCommandLineParser parser;
  parser.addPositionalArgument("IN", "picture to convert (BMP, JPEG or PNG)");
  parser.addPositionalArgument("OUT.blp", "BLP file to write");
  parser.addOption(
      {"quality",
       QStringLiteral("JPEG quality 0..100 (default %1).").arg(exporting::kDefaultQuality), "Q",
       QString::number(exporting::kDefaultQuality)});
  int exitCode = 0;
  if (!parseArguments(parser, "convert IN OUT.blp [--quality Q] [--force]", args, 2, &exitCode)) {
    return exitCode;
  }
  const auto quality = parseBounded(parser.value("quality"), 0, 100);
  if (!quality) return usageError("convert: --quality takes a whole number from 0 to 100");
  const QString input = parser.positionalArguments().at(0);
  const QString output = parser.positionalArguments().at(1);

  auto bitmap = compose::convertImageFile(input);
  if (!bitmap) return failWith("reading", input, describeImportError(bitmap.error()));
  auto blp = blp::convertBmpToBlp(*bitmap, *quality);
  if (!blp) return failWith("converting", input, QString::fromUtf8(blp::toString(blp.error())));
  // Interrupted while converting: no output at all (the write itself is whole or nothing).
  if (runtime::interrupts::stopRequested()) return runtime::interrupts::exitStatus();
  if (!writeOutput(output, *blp, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
