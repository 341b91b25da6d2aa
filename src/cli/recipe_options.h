// The options of make and previews that say how a picture becomes the
// working picture (--overlay, --gradient, --adjust), read into the icon
// pipeline's recipe.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

#include "cli/command_table.h"
#include "icons/recipe.h"

namespace kelvaro::cli {

// A recipe with the file names as given, for messages.
struct PictureRecipe {
  icons::Recipe recipe;
  QString overlay;  // empty: Mode B
};

// --adjust, --gradient and --overlay.
QList<QCommandLineOption> recipeOptions();

// Reads them back; prints the problem and sets exitCode when they are wrong.
// The recipe's picture is left for the caller to fill in (withPicture).
std::optional<PictureRecipe> recipeFromOptions(const QCommandLineParser& parser,
                                               const Command& command, int* exitCode);

// The recipe for `picture`.
icons::Recipe withPicture(const PictureRecipe& recipe, const QString& picture);

// The working picture of `picture`; on failure prints, in English, which
// picture could not be read and why, and returns nothing.
std::optional<bitmap::BitmapBytes> workingPictureOf(const PictureRecipe& recipe,
                                                    const QString& picture);

}  // namespace kelvaro::cli
