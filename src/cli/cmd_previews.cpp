// kelvaro-cli previews PICTURE OUTDIR: every preview canvas of the GUI as a
// PNG file, from the same handlers.
#include <QDir>
#include <QImage>
#include <set>
#include <utility>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/offscreen_pipeline.h"
#include "system/interrupts.h"
#include "variants/catalogue.h"

namespace kelvaro::cli {
namespace {

// One file per preview canvas, named after the first kind it shows.
std::vector<const variants::IconVariant*> previewKinds() {
  std::vector<const variants::IconVariant*> kinds;
  std::set<runtime::ControlId> seen;
  for (const variants::IconVariant& variant : variants::catalogue()) {
    if (seen.insert(variant.previewCanvas).second) kinds.push_back(&variant);
  }
  return kinds;
}

}  // namespace

CommandLine previewsCommandLine() {
  return {{{"PICTURE", "picture to make previews of (BMP, JPEG, PNG, BLP or TGA)"},
           {"OUTDIR", "folder that receives one PNG file per preview"}},
          recipeOptions()};
}

int runPreviews(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const QString outDir = parser.positionalArguments().at(1);
  const bool force = parser.isSet("force");
  const auto recipe =
      recipeFromOptions(parser, command, parser.positionalArguments().at(0), &exitCode);
  if (!recipe) return exitCode;

  // Refuse before any work or any write, so a refusal leaves nothing behind.
  const std::vector<const variants::IconVariant*> kinds = previewKinds();
  QDir dir(outDir);
  if (!force) {
    for (const variants::IconVariant* kind : kinds) {
      const QString path = dir.filePath(variants::previewName(*kind) + ".png");
      if (QFileInfo::exists(path))
        return failWith("writing", path, "file exists (use --force to replace it)");
    }
  }

  OffscreenSession session;
  if (!buildIcons(session, *recipe, &exitCode)) return exitCode;
  // Rule: every preview is encoded before the first is written, and a signal
  // is looked at only before the writing starts: the folder gets all of the
  // previews (a few milliseconds of writes) or none.
  std::vector<std::pair<QString, runtime::Bytes>> files;
  for (const variants::IconVariant* kind : kinds) {
    const QImage look = session.board.canvas(kind->previewCanvas).look();
    files.emplace_back(dir.filePath(variants::previewName(*kind) + ".png"), encodePng(look));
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
