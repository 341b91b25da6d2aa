// kelvaro-cli previews PICTURE OUTDIR: every preview canvas of the window as a
// PNG file: the icons the pipeline builds for the picture, one file per
// picture the canvases show.
#include <QDir>
#include <QFileInfo>
#include <utility>
#include <vector>

#include "bitmap/pixels.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/recipe_options.h"
#include "icons/catalogue.h"
#include "icons/icon_builder.h"
#include "picture/picture.h"
#include "system/error_texts.h"
#include "system/interrupts.h"

namespace kelvaro::cli {
namespace {

// Rule: kinds drawn alike (same drawing, art and start: the three disabled
// kinds) show one picture on one canvas; one file per canvas, named after the
// first kind it shows.
bool drawnAlike(const icons::IconKind& a, const icons::IconKind& b) {
  return a.drawing == b.drawing && a.art == b.art && a.startsFrom == b.startsFrom;
}

std::vector<const icons::IconKind*> previewKinds() {
  std::vector<const icons::IconKind*> kinds;
  for (const icons::IconKind& kind : icons::catalogue()) {
    bool shown = false;
    for (const icons::IconKind* earlier : kinds) shown = shown || drawnAlike(*earlier, kind);
    if (!shown) kinds.push_back(&kind);
  }
  return kinds;
}

// The kind's stem without a base name: "BTN", "DISBTN", "BTNLV3".
QString previewName(const icons::IconKind& kind) {
  return QString::fromStdString(kind.stem({})) + QStringLiteral(".png");
}

}  // namespace

CommandLine previewsCommandLine() {
  return {{{"PICTURE", "picture to make previews of (BMP, JPEG, PNG, TGA, BLP or DDS)"},
           {"OUTDIR", "folder that receives one PNG file per preview"}},
          recipeOptions()};
}

int runPreviews(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const QString picture = parser.positionalArguments().at(0);
  const QString outDir = parser.positionalArguments().at(1);
  const bool force = parser.isSet("force");
  const auto recipe = recipeFromOptions(parser, command, &exitCode);
  if (!recipe) return exitCode;

  // Refuse before any work or any write, so a refusal leaves nothing behind.
  const std::vector<const icons::IconKind*> kinds = previewKinds();
  QDir dir(outDir);
  if (!force) {
    for (const icons::IconKind* kind : kinds) {
      const QString path = dir.filePath(previewName(*kind));
      if (QFileInfo::exists(path))
        return failWith("writing", path, "file exists (use --force to replace it)");
    }
  }

  const auto working = workingPictureOf(*recipe, picture);
  if (!working) return 1;
  const auto icons = icons::buildIconsFor(*working, kinds);
  if (!icons) {
    return failWith("making the icons of", picture,
                    QString::fromUtf8(icons::toString(icons.error())));
  }
  // Rule: every preview is encoded before the first is written, and a signal
  // is looked at only before the writing starts: the folder gets all of the
  // previews (a few milliseconds of writes) or none.
  std::vector<std::pair<QString, std::vector<std::uint8_t>>> files;
  for (const icons::Icon& icon : *icons) {
    const QString path = dir.filePath(previewName(*icon.kind));
    const auto pixels = bitmap::fromBitmapBytes(icon.picture);
    if (!pixels)
      return failWith("encoding", path, runtime::words(pixels.error(), runtime::Language::English));
    auto png = picture::encodePng(*pixels);
    if (!png) return failWith("encoding", path, pictureWords(png.error()));
    files.emplace_back(path, std::move(png).value());
  }
  if (runtime::interrupts::stopRequested()) return runtime::interrupts::exitStatus();
  if (!dir.mkpath(".")) return failWith("creating the folder", outDir, "cannot create it");
  for (const auto& [path, png] : files) {
    if (!writeOutput(path, png, force, &exitCode)) return exitCode;
  }
  progress(QStringLiteral("wrote %1 to '%2'")
               .arg(countOf(static_cast<qsizetype>(kinds.size()), QStringLiteral("preview")),
                    runtime::shownName(outDir)));
  return 0;
}

}  // namespace kelvaro::cli
