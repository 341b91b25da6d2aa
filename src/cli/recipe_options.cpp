/*
 * Reads --adjust, --overlay and --gradient into a PictureRecipe that holds both the icon
 * pipeline's recipe and the overlay as typed, so that messages name files the way the user gave
 * them. withPicture fills in each input's picture, and workingPictureOf runs the recipe and
 * decides which of the two files to blame when it fails.
 */
#include "cli/recipe_options.h"

#include "cli/arguments.h"
#include "cli/cli_support.h"

namespace kelvaro::cli {

QList<QCommandLineOption> recipeOptions() {
  return {{"adjust",
           "Adjustments applied in order, separated by commas: " + listOf(adjustmentNames()) + ".",
           "OPS"},
          {"gradient", "Mode A gradient direction 1 to 8 (needs --overlay).", "N"},
          {"overlay", "Mode A overlay picture; PICTURE is then the background.", "PICTURE2"}};
}

std::optional<PictureRecipe> recipeFromOptions(const QCommandLineParser& parser,
                                               const Command& command, int* exitCode) {
  PictureRecipe read;
  if (parser.isSet("adjust")) {
    auto adjustments = parseAdjustments(parser.value("adjust"));
    if (!adjustments) {
      *exitCode = usageError(command, adjustments.error());
      return std::nullopt;
    }
    read.recipe.adjustments = std::move(adjustments).value();
  }
  // A lone --overlay or a lone --gradient is refused; with neither, read.overlay stays empty,
  // which marks Mode B.
  if (parser.isSet("overlay") != parser.isSet("gradient")) {
    *exitCode = usageError(command, QStringLiteral("--overlay and --gradient go together"));
    return std::nullopt;
  }
  if (parser.isSet("overlay")) {
    const auto gradient = parseBounded(parser.value("gradient"), 1, 8);
    if (!gradient) {
      *exitCode = usageError(command, QStringLiteral("--gradient takes a direction from 1 to 8"));
      return std::nullopt;
    }
    read.recipe.gradient = *gradient;
    read.overlay = parser.value("overlay");
    // The overlay is kept twice: as typed for messages, and as a path for the pipeline.
    read.recipe.overlay = toPath(read.overlay);
  }
  return read;
}

icons::Recipe withPicture(const PictureRecipe& recipe, const QString& picture) {
  // The recipe is copied by value, so one PictureRecipe serves every input unchanged.
  icons::Recipe whole = recipe.recipe;
  whole.picture = toPath(picture);
  return whole;
}

std::optional<bitmap::BitmapBytes> workingPictureOf(const PictureRecipe& recipe,
                                                    const QString& picture) {
  auto working = icons::workingPicture(withPicture(recipe, picture));
  if (working) return std::move(working).value();
  const icons::RecipeFailure& failure = working.error();
  // The failing file as the user typed it.
  const bool overlayFailed = recipe.recipe.overlay && failure.file == *recipe.recipe.overlay &&
                             failure.file != toPath(picture);
  // The overlay is named only when it is the failing file and differs from the picture; when both
  // paths are equal, the picture as typed is named.
  const QString& file = overlayFailed ? recipe.overlay : picture;
  failWith("importing", file, pictureFailure(file, failure.error));
  return std::nullopt;
}

}  // namespace kelvaro::cli
