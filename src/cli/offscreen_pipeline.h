// The GUI's handlers in the order a user clicks them, on an offscreen board:
// import, compose, adjust, build. Shared by the previews and make commands.
#pragma once

#include <QCommandLineParser>
#include <memory>
#include <optional>
#include <vector>

#include "bitmap/adjustment.h"
#include "cli/commands.h"
#include "runtime/offscreen.h"
#include "runtime/runtime.h"

namespace kelvaro::cli {

struct PictureRecipe {
  QString picture;                 // Mode B picture, or the Mode A background
  std::optional<QString> overlay;  // Mode A overlay
  int gradient = 1;                // Mode A gradient direction 1..8
  std::vector<bitmap::Adjustment> adjustments;
};

using runtime::OffscreenSession;

// --adjust, --gradient and --overlay.
QList<QCommandLineOption> recipeOptions();
// Reads them back; prints the problem and sets exitCode when they are wrong.
std::optional<PictureRecipe> recipeFromOptions(const QCommandLineParser& parser,
                                               const Command& command, const QString& picture,
                                               int* exitCode);

// Imports, composes, adjusts and builds the previews. Returns false after
// printing, in English, which picture could not be imported and why.
bool buildIcons(OffscreenSession& session, const PictureRecipe& recipe, int* exitCode);

}  // namespace kelvaro::cli
