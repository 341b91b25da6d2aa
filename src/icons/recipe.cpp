/*
 * Reads source pictures, from a file or from bytes in memory, through picture::readPicture kept
 * within kSourceKeepWithin pixels a side, and lays each on its canvas with sourcePicture.
 * workingPicture then composes in Mode A or B and applies the adjustments. Each failure carries
 * the path it concerns.
 */
#include "icons/recipe.h"

#include "icons/compose.h"

namespace kelvaro::icons {
namespace {

// Tags the picture error with its path, so workingPicture can report which file failed.
Result<bitmap::BitmapBytes, RecipeFailure> readSource(const std::filesystem::path& file) {
  auto source = readSourcePicture(file);
  if (!source) return fail(RecipeFailure{source.error(), file});
  return std::move(source).value();
}

}  // namespace

Result<bitmap::BitmapBytes, picture::PictureError> readSourcePicture(
    const std::filesystem::path& file) {
  auto decoded = picture::readPicture(file, {kSourceKeepWithin});
  if (!decoded) return fail(decoded.error());
  return sourcePicture(*decoded);
}

Result<bitmap::BitmapBytes, picture::PictureError> readSourcePicture(
    std::span<const std::uint8_t> bytes) {
  auto decoded = picture::readPicture(bytes, {kSourceKeepWithin});
  if (!decoded) return fail(decoded.error());
  return sourcePicture(*decoded);
}

Result<bitmap::BitmapBytes, RecipeFailure> workingPicture(const Recipe& recipe) {
  // The main picture is read before the overlay, so when both are unreadable the main one is
  // reported.
  auto first = readSource(recipe.picture);
  if (!first) return fail(first.error());
  bitmap::BitmapBytes working;
  if (recipe.overlay) {
    auto overlay = readSource(*recipe.overlay);
    if (!overlay) return fail(overlay.error());
    auto composed = composeModeA(*first, *overlay, recipe.gradient);
    // Both sources are 64 by 64 pictures of ours: only a direction outside
    // 1..8 is refused, and the command line checks it first.
    if (!composed) return fail(RecipeFailure{picture::PictureError::BadHeader, recipe.picture});
    working = std::move(composed).value();
  } else {
    working = composeModeB(*first);
  }
  auto adjusted = bitmap::applyAdjustments(recipe.adjustments, working);
  // A failed adjustment is reported as BadHeader against recipe.picture, since RecipeFailure holds
  // only a picture error and a path.
  if (!adjusted) return fail(RecipeFailure{picture::PictureError::BadHeader, recipe.picture});
  return std::move(adjusted).value();
}

}  // namespace kelvaro::icons
