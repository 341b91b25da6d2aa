// The icons of the working picture: one 64 by 64 24-bit picture per kind of
// the catalogue, drawn by its row.
//
// Frame: the working picture with the frame's art over it, the art's pure
// white (255, 255, 255) left out. ShrunkFrame: the whole working picture
// resampled to 55 by 55 at the top-left of a black 64 by 64 picture, then the
// frame. Mask: the start picture multiplied by the mask's art. A working
// picture of another size is first resampled to 64 by 64 (the shrink takes it
// whole, at its own size). Kinds that share a picture get equal copies of one
// computation.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "bitmap/bitmap.h"
#include "common/result.h"
#include "icons/catalogue.h"
#include "icons/icon_error.h"

namespace kelvaro::icons {

struct Icon {
  const IconKind* kind;  // a row of kCatalogue
  bitmap::BitmapBytes picture;
};

// Side of the shrunk picture inside the INFOCARD and TYPE frames.
inline constexpr int kShrunkSide = 55;

// Every kind, in slot order. The pump, if any, runs before every byte of the
// mask multiplications (bitmap/composite.h); an empty function counts as none.
// Fails, with nothing built, on a working picture that is not a sound 24-bit
// picture.
Result<std::vector<Icon>, IconError> buildIcons(const bitmap::BitmapBytes& working,
                                                const std::function<void()>& pump = {});

// Only the given kinds, in the order given, computing only what they need (a
// disabled level icon needs its level icon, which is not returned unless asked).
Result<std::vector<Icon>, IconError> buildIconsFor(const bitmap::BitmapBytes& working,
                                                   std::span<const IconKind* const> kinds,
                                                   const std::function<void()>& pump = {});

}  // namespace kelvaro::icons
