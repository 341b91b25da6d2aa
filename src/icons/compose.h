// The first steps of the pipeline: each source picture as its 64 by 64 canvas
// shows it, the gradient masks, and the two ways of composing the working
// picture. Every picture here is a 64 by 64 24-bit BMP (bitmap::BitmapBytes).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "bitmap/composite.h"
#include "bitmap/pixels.h"
#include "common/result.h"
#include "icons/icon_error.h"

namespace kelvaro::icons {

inline constexpr int kIconSide = 64;
// An empty source canvas shows its background, this grey.
inline constexpr std::uint8_t kBlankGrey = 0x80;

// Rule: a decoded picture laid over black, resampled to 64 by 64 (aspect
// ratio ignored). An empty picture shows nothing, so it gives the blank source.
bitmap::BitmapBytes sourcePicture(const bitmap::Pixels& decoded);

// A source canvas with no picture: grey 0x808080 all over.
bitmap::BitmapBytes blankSourcePicture();

// The ramp value v (0..255) at (x, y) of a W by H area for a direction 1..8:
// v = round(255 t), halves rounded up, with t = y/(H-1) (direction 1),
// x/(W-1) (2), (x+y)/(W+H-2) (3), ((W-1-x)+y)/(W+H-2) (4), and 1 - t of those
// for 5, 6, 7, 8; t is 0 where its denominator is 0. Exact in integers.
int gradientValue(int direction, int x, int y, int width, int height);

// The mask of a direction: grey v (black to white) at every pixel of a 64 by
// 64 picture. Empty for a direction outside 1..8.
bitmap::BitmapBytes gradientMask(int direction);

namespace detail {
std::optional<IconError> checkModeA(const bitmap::BitmapBytes& background,
                                    const bitmap::BitmapBytes& overlay, int direction);
}  // namespace detail

// Mode A: background and overlay (both 64 by 64, as sourcePicture gives them)
// mixed through the gradient mask of `direction`: black shows the background,
// white the overlay. The pump runs before every byte (bitmap/composite.h).
template <bitmap::TemplatePump Pump = bitmap::NoPump>
Result<bitmap::BitmapBytes, IconError> composeModeA(const bitmap::BitmapBytes& background,
                                                    const bitmap::BitmapBytes& overlay,
                                                    int direction, Pump&& pump = Pump{}) {
  if (auto error = detail::checkModeA(background, overlay, direction)) return fail(*error);
  auto blended = bitmap::blendThroughMask(background, overlay, gradientMask(direction),
                                          std::forward<Pump>(pump));
  if (!blended) return fail(IconError::NotIconPicture);
  return std::move(blended).value();
}

// The same with a type-erased pump; an empty function counts as none.
Result<bitmap::BitmapBytes, IconError> composeModeA(const bitmap::BitmapBytes& background,
                                                    const bitmap::BitmapBytes& overlay,
                                                    int direction,
                                                    const std::function<void()>& pump);

// Mode B: the single picture blended with itself through itself. Each byte
// becomes (a (255 - a) + a a) / 255 = a exactly, so the composite is the
// source picture unchanged and no blend needs to run.
bitmap::BitmapBytes composeModeB(const bitmap::BitmapBytes& single);

}  // namespace kelvaro::icons
