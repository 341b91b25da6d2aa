// kelvaro-cli convert IN OUT.blp [--quality Q] [--alpha] [--max-size BYTES]:
// any picture the import reads, through the import's BMP conversion (or, with
// --alpha, its decoded picture with the alpha) and our BLP encoder.
#include <QDir>
#include <functional>
#include <limits>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "compose/convert_image.h"
#include "export/blp/budget.h"
#include "export/blp/encoder.h"
#include "export/blp/pixels.h"
#include "export/export_job.h"
#include "runtime/error_texts.h"
#include "runtime/interrupts.h"

namespace kelvaro::cli {
namespace {

constexpr auto kEnglish = runtime::Language::English;

using EncodeAt = std::function<Result<std::vector<std::uint8_t>, blp::BlpError>(int quality)>;

// Rule: a picture's pixels as top-down B, G, R, A bytes, alpha straight (not
// premultiplied), as the BLP encoder takes them.
blp::Pixels pixelsOf(const QImage& argb32) {
  blp::Pixels pixels{argb32.width(), argb32.height(),
                     std::vector<std::uint8_t>(blp::bgraBytes(argb32.width(), argb32.height()))};
  std::uint8_t* out = pixels.bgra.data();
  for (int y = 0; y < argb32.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb32.constScanLine(y));
    for (int x = 0; x < argb32.width(); ++x, out += 4) {
      out[0] = static_cast<std::uint8_t>(qBlue(line[x]));
      out[1] = static_cast<std::uint8_t>(qGreen(line[x]));
      out[2] = static_cast<std::uint8_t>(qRed(line[x]));
      out[3] = static_cast<std::uint8_t>(qAlpha(line[x]));
    }
  }
  return pixels;
}

// The encode of the input at any quality, or the import's reason it cannot be read.
Result<EncodeAt, QString> encoderFor(const QString& input, bool alpha) {
  if (alpha) {
    auto image = compose::decodeImageFile(input);
    if (!image) return fail(runtime::words(image.error(), kEnglish));
    return EncodeAt([pixels = pixelsOf(*image)](int quality) {
      return blp::encodeBlpWithAlpha(pixels, quality);
    });
  }
  auto bitmap = compose::convertImageFile(input, std::nullopt);
  if (!bitmap) return fail(runtime::words(bitmap.error(), kEnglish));
  return EncodeAt(
      [bitmap = std::move(*bitmap)](int quality) { return blp::convertBmpToBlp(bitmap, quality); });
}

// The file at `quality`, or within `maxBytes` at the highest quality up to it.
Result<std::vector<std::uint8_t>, QString> encode(const EncodeAt& encodeAt, int quality,
                                                  std::optional<int> maxBytes,
                                                  const QString& input) {
  if (!maxBytes) {
    auto blp = encodeAt(quality);
    if (!blp) return fail(runtime::words(blp.error(), kEnglish));
    return std::move(*blp);
  }
  auto fit = blp::fitToBudget(encodeAt, quality, static_cast<std::size_t>(*maxBytes));
  if (!fit) return fail(runtime::words(fit.error(), kEnglish));
  if (!fit->quality) {
    return fail(runtime::describe(
        exporting::ExportError{exporting::ExportErrorCode::OverBudget, std::nullopt,
                               static_cast<std::int32_t>(fit->smallestSize),
                               QString::number(*maxBytes)},
        kEnglish));
  }
  progress(QStringLiteral("fitted '%1' in %2 at quality %3")
               .arg(QDir::toNativeSeparators(input),
                    countOf(qsizetype(fit->file.size()), QStringLiteral("byte")))
               .arg(*fit->quality));
  return std::move(fit->file);
}

}  // namespace

CommandLine convertCommandLine() {
  return {
      {{"IN", "picture to convert (BMP, JPEG, PNG, BLP or TGA)"}, {"OUT.blp", "BLP file to write"}},
      {{"quality",
        QStringLiteral("JPEG quality 0..100 (default %1).").arg(exporting::kDefaultQuality), "Q",
        QString::number(exporting::kDefaultQuality)},
       {"alpha",
        "Keep the picture's alpha (8 alpha bits), for interface and model textures; "
        "without it the file is opaque."},
       {"max-size", "Largest file in bytes: the highest quality up to Q whose file fits is used.",
        "BYTES"}}};
}

int runConvert(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const auto quality = parseBounded(parser.value("quality"), 0, 100);
  if (!quality) return usageError(command, "--quality takes a whole number from 0 to 100");
  std::optional<int> maxBytes;
  if (parser.isSet("max-size")) {
    maxBytes = parseBounded(parser.value("max-size"), 1, std::numeric_limits<int>::max());
    if (!maxBytes) return usageError(command, "--max-size takes a positive number of bytes");
  }
  const QString input = parser.positionalArguments().at(0);
  const QString output = parser.positionalArguments().at(1);

  // The BLP encoder's own limit, checked before anything is decoded.
  const auto size = compose::readPictureSize(input);
  if (!size) return failWith("importing", input, runtime::words(size.error(), kEnglish));
  if (!blp::validDimensions(size->width(), size->height()))
    return failWith("converting", input, runtime::words(blp::BlpError::BadDimensions, kEnglish));
  const auto encodeAt = encoderFor(input, parser.isSet("alpha"));
  if (!encodeAt) return failWith("importing", input, encodeAt.error());
  auto blp = encode(*encodeAt, *quality, maxBytes, input);
  if (!blp) return failWith("converting", input, blp.error());
  // Interrupted while converting: no output at all (the write itself is whole or nothing).
  if (runtime::interrupts::stopRequested()) return runtime::interrupts::exitStatus();
  if (!writeOutput(output, *blp, parser.isSet("force"), &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
