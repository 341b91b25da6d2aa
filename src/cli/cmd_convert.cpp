// kelvaro-cli convert IN OUT.blp [--quality Q]: any picture the import reads,
// through the import's BMP conversion and our BLP encoder.
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "compose/convert_image.h"
#include "export/blp/encoder.h"
#include "export/blp/pixels.h"
#include "export/export_job.h"
#include "runtime/error_texts.h"
#include "runtime/interrupts.h"

namespace kelvaro::cli {

CommandLine convertCommandLine() {
  return {{{"IN", "picture to convert (BMP, JPEG, PNG, BLP or TGA)"}, {"OUT.blp", "BLP file to write"}},
          {{"quality",
            QStringLiteral("JPEG quality 0..100 (default %1).").arg(exporting::kDefaultQuality),
            "Q", QString::number(exporting::kDefaultQuality)}}};
}

int runConvert(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const auto quality = parseBounded(parser.value("quality"), 0, 100);
  if (!quality) return usageError(command, "--quality takes a whole number from 0 to 100");
  const QString input = parser.positionalArguments().at(0);
  const QString output = parser.positionalArguments().at(1);

  constexpr auto kEnglish = runtime::Language::English;
  // The BLP encoder's own limit, checked before anything is decoded.
  const auto size = compose::readPictureSize(input);
  if (!size) return failWith("importing", input, runtime::words(size.error(), kEnglish));
  if (!blp::validDimensions(size->width(), size->height()))
    return failWith("converting", input, runtime::words(blp::BlpError::BadDimensions, kEnglish));
  auto bitmap = compose::convertImageFile(input, std::nullopt);
  if (!bitmap) return failWith("importing", input, runtime::words(bitmap.error(), kEnglish));
  auto blp = blp::convertBmpToBlp(*bitmap, *quality);
  if (!blp) return failWith("converting", input, runtime::words(blp.error(), kEnglish));
  // Interrupted while converting: no output at all (the write itself is whole or nothing).
  if (runtime::interrupts::stopRequested()) return runtime::interrupts::exitStatus();
  if (!writeOutput(output, *blp, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
