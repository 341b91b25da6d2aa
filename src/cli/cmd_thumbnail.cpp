// kelvaro-cli thumbnail -s SIZE IN OUT.png: what a file manager shows for a
// BLP file (kelvaro.thumbnailer runs it), or for any picture the import reads,
// read by the import's own path.
//
// The one command that replaces its output without --force: the file manager
// hands it a temporary path of its own to fill. It still writes nothing but
// OUT.png, through a temporary name, and refuses to write over IN.
#include <QFileInfo>
#include <QImage>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "compose/convert_image.h"
#include "system/error_texts.h"

namespace kelvaro::cli {
namespace {

// File managers ask for 128, 256, 512 or 1024; larger would only cost memory.
constexpr int kMaxThumbnailSize = 4096;

constexpr auto kEnglish = runtime::Language::English;

// A BLP file keeps its alpha (file managers show transparency); any other
// picture comes as the import keeps it for a canvas of the thumbnail's size,
// so a huge picture is decoded reduced.
Result<QImage, QString> readThumbnailSource(const QString& path, int size) {
  auto image = compose::readPictureKeepingAlpha(path, QSize(size, size));
  if (!image) return fail(runtime::words(image.error(), kEnglish));
  return std::move(image).value();
}

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo first(a), second(b);
  return first.exists() && second.exists() &&
         first.canonicalFilePath() == second.canonicalFilePath();
}

}  // namespace

CommandLine thumbnailCommandLine() {
  return {{{"IN", "picture (BMP, JPEG, PNG, BLP or TGA)"},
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

  const auto source = readThumbnailSource(input, *size);
  if (!source) return failWith("reading", input, source.error());
  const QImage thumbnail =
      source->scaled(*size, *size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const runtime::Bytes png = encodePng(thumbnail);
  if (png.empty()) return failWith("encoding", output, QStringLiteral("PNG writer failed"));
  if (!writeOutput(output, png, /*force=*/true, &exitCode)) return exitCode;
  return 0;
}

}  // namespace kelvaro::cli
