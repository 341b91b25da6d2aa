#include "cli/offscreen_pipeline.h"

#include "cli/cli_support.h"
#include "compose/adjust.h"
#include "compose/composite.h"
#include "compose/import.h"
#include "variants/previews.h"

namespace kelvaro::cli {

void addRecipeOptions(QCommandLineParser& parser) {
  parser.addOption(
      {"adjust",
       "Adjustments applied in order: gray,brighter,darker,invert,mirror,flip,rotate,blur,sharpen.",
       "OPS"});
  parser.addOption({"gradient", "Mode A gradient direction 1 to 8 (needs --overlay).", "N"});
  parser.addOption(
      {"overlay", "Mode A overlay picture; PICTURE is then the background.", "PICTURE2"});
}

std::optional<PictureRecipe> recipeFromOptions(const QCommandLineParser& parser,
                                               const QString& picture, int* exitCode) {
  PictureRecipe recipe;
  recipe.picture = picture;
  if (parser.isSet("adjust")) {
    for (const QString& word : parser.value("adjust").split(',', Qt::SkipEmptyParts)) {
      const auto adjustment = bitmap::adjustmentFromName(word.trimmed().toStdString());
      if (!adjustment) {
        *exitCode = usageError(QStringLiteral("unknown adjustment '%1'").arg(word));
        return std::nullopt;
      }
      recipe.adjustments.push_back(*adjustment);
    }
  }
  if (parser.isSet("overlay") != parser.isSet("gradient")) {
    *exitCode = usageError(QStringLiteral("--overlay and --gradient go together"));
    return std::nullopt;
  }
  if (parser.isSet("overlay")) {
    bool ok = false;
    recipe.gradient = parser.value("gradient").toInt(&ok);
    if (!ok || recipe.gradient < 1 || recipe.gradient > 8) {
      *exitCode = usageError(QStringLiteral("--gradient takes a direction from 1 to 8"));
      return std::nullopt;
    }
    recipe.overlay = parser.value("overlay");
  }
  return recipe;
}

bool buildIcons(OffscreenSession& session, const PictureRecipe& recipe, int* exitCode) {
  runtime::Runtime& rt = session.rt;
  using compose::ImportTarget;
  const bool imported = recipe.overlay
                            ? compose::importPath(rt, ImportTarget::Background, recipe.picture) &&
                                  compose::importPath(rt, ImportTarget::Overlay, *recipe.overlay)
                            : compose::importPath(rt, ImportTarget::Single, recipe.picture);
  if (!imported) {
    const QString reason = session.messages.errors.join(QStringLiteral("; "));
    *exitCode = failWith(QStringLiteral("importing"),
                         recipe.overlay ? *recipe.overlay : recipe.picture, reason);
    return false;
  }
  if (recipe.overlay) {
    rt.board().setSelection(controls::kGradientCombo, recipe.gradient - 1);
    compose::selectGradient(rt);
  }
  compose::composePreliminary(rt);
  for (bitmap::Adjustment adjustment : recipe.adjustments) compose::runAdjustment(rt, adjustment);
  variants::buildPreviews(rt);
  return true;
}

}  // namespace kelvaro::cli
