// kelvaro-cli thumbnail -s SIZE IN OUT.png: what a file manager shows for a
// BLP file (kelvaro.thumbnailer runs it), or for any picture the picture
// library reads, alpha kept.
//
// The one command that replaces its output without --force: the file manager
// hands it a temporary path of its own to fill. It still writes nothing but
// OUT.png, through a temporary name, and refuses to write over IN.
#include <QFileInfo>
#include <algorithm>
#include <cstdint>

#include "bitmap/pixels.h"
#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "picture/picture.h"

namespace kelvaro::cli {
namespace {

// File managers ask for 128, 256, 512 or 1024; larger would only cost memory.
constexpr int kMaxThumbnailSize = 4096;

// Rule: the larger side becomes `size` and the other is scaled by the same
// factor, rounded to nearest and at least 1; so a picture is shrunk or enlarged
// to fit SIZE by SIZE keeping its proportions. (The reader's reduction uses the
// same rounding, so a picture it kept within `size` needs no second pass.)
picture::Sides fittedSides(int width, int height, int size) {
  const std::int64_t larger = std::max(width, height);
  auto scaled = [&](int side) {
    const std::int64_t rounded = (std::int64_t{side} * size + larger / 2) / larger;
    return static_cast<int>(std::max<std::int64_t>(1, rounded));
  };
  return {scaled(width), scaled(height)};
}

// The picture decoded within `size` a side, so that a huge picture costs a
// few MB, then resampled to fit.
Result<bitmap::Pixels, picture::PictureError> thumbnailOf(const QString& path, int size) {
  auto source = picture::readPicture(toPath(path), {size});
  if (!source) return fail(source.error());
  const picture::Sides sides = fittedSides(source->width, source->height, size);
  if (sides == picture::Sides{source->width, source->height}) return std::move(source).value();
  return bitmap::resample(*source, sides.width, sides.height);
}

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  return first.exists() && second.exists() &&
         first.canonicalFilePath() == second.canonicalFilePath();
}

}  // namespace

CommandLine thumbnailCommandLine() {
  return {{{"IN", "picture (BMP, JPEG, PNG, TGA, BLP or DDS)"},
           {"OUT.png", "PNG file to write; replaced when it exists"}},
          {{{"s", "size"},
            QStringLiteral("Fit the thumbnail in SIZE by SIZE pixels, 1 to %1, keeping its "
                           "proportions; smaller pictures are enlarged.")
                .arg(kMaxThumbnailSize),
            "SIZE"}}};
}

int runThumbnail(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  if (!parser.isSet("size")) return usageError(command, "missing -s SIZE");
  const auto size = parseBounded(parser.value("size"), 1, kMaxThumbnailSize);
  if (!size) {
    return usageError(
        command, QStringLiteral("-s takes a whole number from 1 to %1").arg(kMaxThumbnailSize));
  }
  const QString input = parser.positionalArguments().at(0);
  const QString output = parser.positionalArguments().at(1);
  if (sameFile(input, output))
    return failWith("writing", output, "it is the input file; give another output");

  const auto thumbnail = thumbnailOf(input, *size);
  if (!thumbnail) return failWith("reading", input, pictureFailure(input, thumbnail.error()));
  if (!writePng(output, *thumbnail, /*force=*/true, &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
