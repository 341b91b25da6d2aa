// How large an imported picture is kept. Every picture is shown and composed
// only at the size of its canvas (stretched smoothly onto it), so a large one
// is kept reduced: enough pixels that the canvas's own smoothing still
// averages many of them into each of its pixels, few enough that decoding
// stays within a fixed memory budget whatever the picture's size.
#pragma once

#include <QSize>
#include <optional>

namespace kelvaro::compose {

// Along each side a kept picture has at most this many pixels per canvas
// pixel: 1024 for the 64 by 64 source canvases. Pictures within that keep
// their own pixels exactly.
inline constexpr int kKeptPixelsPerCanvasPixel = 16;

// The size `picture` is kept at for `canvas`: the picture's own size when it
// fits within kKeptPixelsPerCanvasPixel times the canvas on both sides, else
// reduced by one factor for both sides (the aspect ratio kept) until it
// fits, each side then rounded up to a whole multiple of the canvas's side
// (so the canvas's smoothing divides evenly), never above the picture's own.
// Without a canvas (a picture converted at its own size) the own size.
QSize keptSize(QSize picture, std::optional<QSize> canvas);

}  // namespace kelvaro::compose
