// Area-average reduction for the mip chain. Each destination pixel is the exact average of
// the source area it covers, with fractional weights where the sides do not divide evenly;
// values are averaged as stored (no gamma conversion), rounded half up.
#pragma once

#include <functional>
#include <vector>

#include "blp/pixels.h"

namespace kelvaro::blp {

// Reduces `full` to width x height (each 1..kMaxDimension). Returns an empty picture when
// `full` is not sound or a requested side is out of range.
Pixels reduceArea(const Pixels& full, int width, int height);

// The `count` levels max(1, W >> k) x max(1, H >> k) of a mip chain, level 0 being `picture`
// itself (moved in) and every other level equal to reduceArea(picture, ...) of its size;
// exact halvings reuse the previous level's unrounded sums.
std::vector<Pixels> buildMipChain(Pixels picture, int count);

// The same levels one at a time, each handed to `take` before the next is
// made, and the full picture let go as soon as no later level is summed from
// it: a large picture's chain never lies in memory whole. Stops early when
// `take` returns false.
using LevelTaker = std::function<bool(const Pixels& level)>;
void forEachMipLevel(Pixels picture, int count, const LevelTaker& take);

}  // namespace kelvaro::blp
