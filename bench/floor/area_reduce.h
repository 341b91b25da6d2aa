// Area reduction by whole factors: each destination pixel is the exact average of the
// factorX x factorY block of source pixels it covers, all four bytes alike, rounded half up.
// This is every level of a mip chain of a picture whose sides are powers of two, each level
// reduced from the full picture.
#pragma once

#include <vector>

#include "picture_files.h"

namespace kelvaro::floors {

// `full` reduced by whole factors; throws std::runtime_error unless each factor divides its side.
Picture reduceBy(const Picture& full, int factorX, int factorY);

// The levels max(1, W >> k) x max(1, H >> k) below level 0, k = 1 .. (last level 1x1),
// for sides that are powers of two; throws otherwise.
int mipLevelCount(const Picture& full);
Picture mipLevel(const Picture& full, int level);

// Levels 1 .. mipLevelCount - 1 at once, equal to mipLevel's, in one pass over `full`.
std::vector<Picture> mipChain(const Picture& full);

}  // namespace kelvaro::floors
