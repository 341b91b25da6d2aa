/*
 * Runs the GUI's handlers on an offscreen session for the command line: recipeOptions and
 * recipeFromOptions read --adjust, --overlay and --gradient into a PictureRecipe, and buildIcons
 * drives the session's runtime with it. The import handler does not return its error; it records
 * it in the session's message list, from which importFailure reads it back and prints it in
 * English.
 */
#include "cli/offscreen_pipeline.h"

#include "cli/cli_support.h"
#include "compose/adjust.h"
#include "compose/composite.h"
#include "compose/import.h"
#include "system/error_texts.h"
#include "variants/previews.h"

namespace kelvaro::cli {
namespace {

// The import handler reported the picture it could not read to the session's
// message boxes; the command line names that file, in English.
int importFailure(const OffscreenSession& session, const QString& firstPicture) {
  // Only the last recorded problem is looked at, and only if it is an ImportProblem; an empty list
  // or any other kind gives the generic 'not imported' against the first picture.
  const runtime::ImportProblem* problem =
      session.messages.problems.empty()
          ? nullptr
          : std::get_if<runtime::ImportProblem>(&session.messages.problems.back());
  if (problem == nullptr) return failWith("importing", firstPicture, "not imported");
  // A problem may name its own file, such as the overlay in Mode A; without one, the first picture
  // is named.
  return failWith("importing", problem->file.value_or(firstPicture),
                  runtime::words(problem->code, runtime::Language::English));
}

}  // namespace

QList<QCommandLineOption> recipeOptions() {
  return {{"adjust",
           "Adjustments applied in order, separated by commas: " + listOf(adjustmentNames()) + ".",
           "OPS"},
          {"gradient", "Mode A gradient direction 1 to 8 (needs --overlay).", "N"},
          {"overlay", "Mode A overlay picture; PICTURE is then the background.", "PICTURE2"}};
}

std::optional<PictureRecipe> recipeFromOptions(const QCommandLineParser& parser,
                                               const Command& command, const QString& picture,
                                               int* exitCode) {
  PictureRecipe recipe;
  recipe.picture = picture;
  if (parser.isSet("adjust")) {
    auto adjustments = parseAdjustments(parser.value("adjust"));
    if (!adjustments) {
      *exitCode = usageError(command, adjustments.error());
      return std::nullopt;
    }
    recipe.adjustments = std::move(adjustments).value();
  }
  // The != makes a lone --overlay or a lone --gradient an error; with neither, the recipe stays
  // Mode B with gradient left at 1.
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
    recipe.gradient = *gradient;
    recipe.overlay = parser.value("overlay");
  }
  return recipe;
}

bool buildIcons(OffscreenSession& session, const PictureRecipe& recipe, int* exitCode) {
  runtime::Runtime& rt = session.rt;
  using compose::ImportTarget;
  // In Mode A the background is imported before the overlay, and && skips the overlay once the
  // background fails, so the last problem recorded belongs to the file that failed.
  const bool imported = recipe.overlay
                            ? compose::importPath(rt, ImportTarget::Background, recipe.picture) &&
                                  compose::importPath(rt, ImportTarget::Overlay, *recipe.overlay)
                            : compose::importPath(rt, ImportTarget::Single, recipe.picture);
  if (!imported) {
    *exitCode = importFailure(session, recipe.picture);
    return false;
  }
  if (recipe.overlay) {
    // Directions 1..8 become selections 0..7; for example, --gradient 8 selects index 7.
    // selectGradient then acts on that selection as the GUI's handler would.
    rt.board().setSelection(controls::kGradientCombo, recipe.gradient - 1);
    compose::selectGradient(rt);
  }
  compose::composePreliminary(rt);
  // Adjustments run in command-line order, after the preliminary composite and before the previews
  // are built from it.
  for (bitmap::Adjustment adjustment : recipe.adjustments) compose::runAdjustment(rt, adjustment);
  variants::buildPreviews(rt);
  return true;
}

}  // namespace kelvaro::cli
