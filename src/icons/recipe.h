// A picture file (or two) to the working picture: read through the picture
// library, each source laid on its 64 by 64 canvas, composed, then adjusted.
// What the window's import, compose and adjustment buttons do one click at a
// time, the command line does here in one call.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "bitmap/adjustment.h"
#include "bitmap/bitmap.h"
#include "common/result.h"
#include "picture/picture.h"

namespace kelvaro::icons {

// Sources are kept within this many pixels a side while they are decoded: 4
// source pixels a side for every canvas pixel, so the resample to 64 by 64
// still averages 16 of them into each, a JPEG is decoded by DCT scaling to
// little more than that, and a huge picture costs a few MB.
inline constexpr int kSourceKeepWithin = 4 * 64;

// The picture in the file as its source canvas shows it (sourcePicture).
Result<bitmap::BitmapBytes, picture::PictureError> readSourcePicture(
    const std::filesystem::path& file);
// The same for a picture file already in memory (a pasted file's bytes).
Result<bitmap::BitmapBytes, picture::PictureError> readSourcePicture(
    std::span<const std::uint8_t> bytes);

struct Recipe {
  std::filesystem::path picture;                 // Mode B picture, or the Mode A background
  std::optional<std::filesystem::path> overlay;  // Mode A overlay
  int gradient = 1;                              // Mode A gradient direction 1..8
  std::vector<bitmap::Adjustment> adjustments;   // in order
};

struct RecipeFailure {
  picture::PictureError error;
  std::filesystem::path file;  // the picture that could not be read
};

// Rule: Mode A when the recipe has an overlay, else Mode B; then each
// adjustment in order. Fails on the first picture that cannot be read.
Result<bitmap::BitmapBytes, RecipeFailure> workingPicture(const Recipe& recipe);

}  // namespace kelvaro::icons
