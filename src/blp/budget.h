// The highest quality whose file fits a size budget, for callers that must stay under a
// byte limit (a map's size cap, a mod's texture budget).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/result.h"

namespace kelvaro::blp {

// The most encodes a search spends: quality `maxQuality` first, then a bisection of the
// 0..maxQuality-1 qualities below it, which needs at most 7 for 100 of them.
inline constexpr int kMaxBudgetEncodes = 8;

struct BudgetFit {
  std::optional<int> quality;      // the quality picked; none when not even quality 0 fits
  std::vector<std::uint8_t> file;  // that quality's file; empty when none fits
  std::size_t smallestSize = 0;    // the smallest file made (quality 0's when none fits)
  int encodes = 0;
};

// Rule: tries maxQuality (clamped to 0..100) first; when its file is over maxBytes, bisects
// below it, keeping the highest quality seen to fit and the lowest seen not to, until they
// are neighbours. The quality picked therefore fits and the one above it was seen not to
// (or is above maxQuality), whether or not file sizes grow with the quality everywhere.
// `encodeAt(quality)` returns Result<std::vector<std::uint8_t>, E>; its first failure ends
// the search with that error.
template <class EncodeAt>
auto fitToBudget(const EncodeAt& encodeAt, int maxQuality, std::size_t maxBytes)
    -> Result<BudgetFit, decltype(encodeAt(0).error())> {
  BudgetFit fit;
  int fits = -1;                                  // highest quality known to fit; -1 none yet
  int over = std::clamp(maxQuality, 0, 100) + 1;  // lowest quality known not to fit
  int next = over - 1;
  while (next > fits && next < over) {
    auto file = encodeAt(next);
    ++fit.encodes;
    if (!file) return fail(file.error());
    if (fit.encodes == 1 || file->size() < fit.smallestSize) fit.smallestSize = file->size();
    if (file->size() <= maxBytes) {
      fits = next;
      fit.file = std::move(*file);
    } else {
      over = next;
    }
    next = fits + (over - fits) / 2;
  }
  if (fits >= 0) fit.quality = fits;
  return fit;
}

}  // namespace kelvaro::blp
