/*
 * Keeps the nine adjustments in one constexpr table of enumerator, command-line name and
 * operation, and answers every lookup from it: by enumerator through array indexing, by name
 * through a linear scan. A compile-time check ties row order to enum order. The list parser and
 * the chained application are built on these single lookups.
 */
#include "bitmap/adjustment.h"

#include <array>
#include <utility>

#include "bitmap/filters.h"
#include "bitmap/geometric.h"
#include "bitmap/tone.h"

namespace kelvaro::bitmap {
namespace {

struct AdjustmentEntry {
  Adjustment adjustment;
  std::string_view name;
  // A plain function pointer, so capture-less lambdas such as the two brightness modes sit beside
  // the named operations.
  OpResult (*operation)(const BitmapBytes& picture);
};

// clang-format off
constexpr std::array<AdjustmentEntry, kAdjustmentCount> kAdjustments{{
    {Adjustment::Gray,     "gray",     toGray},
    {Adjustment::Brighter, "brighter", [](const BitmapBytes& p) { return adjustBrightness(p, 1); }},
    {Adjustment::Darker,   "darker",   [](const BitmapBytes& p) { return adjustBrightness(p, 2); }},
    {Adjustment::Invert,   "invert",   invertColours},
    {Adjustment::Mirror,   "mirror",   mirrorLeftRight},
    {Adjustment::Flip,     "flip",     flipTopBottom},
    {Adjustment::Rotate,   "rotate",   rotateQuarter},
    {Adjustment::Blur,     "blur",     blur3x3},
    {Adjustment::Sharpen,  "sharpen",  sharpen},
}};
// clang-format on

const AdjustmentEntry& entryFor(Adjustment adjustment) {
  // at() throws std::out_of_range for a value cast outside the nine enumerators instead of reading
  // past the table.
  return kAdjustments.at(static_cast<std::size_t>(adjustment));
}

// The table is indexed by the enumerator, so its rows must stay in enum order.
constexpr bool rowsInEnumOrder() {
  for (std::size_t i = 0; i < kAdjustments.size(); ++i) {
    if (static_cast<std::size_t>(kAdjustments[i].adjustment) != i) return false;
  }
  return true;
}
static_assert(rowsInEnumOrder());

}  // namespace

OpResult applyAdjustment(Adjustment adjustment, const BitmapBytes& picture) {
  return entryFor(adjustment).operation(picture);
}

std::optional<Adjustment> adjustmentFromName(std::string_view name) {
  for (const auto& entry : kAdjustments) {
    if (entry.name == name) return entry.adjustment;
  }
  return std::nullopt;
}

std::string_view adjustmentName(Adjustment adjustment) {
  return entryFor(adjustment).name;
}

std::vector<std::string_view> adjustmentNames() {
  std::vector<std::string_view> names;
  for (const auto& entry : kAdjustments) names.push_back(entry.name);
  return names;
}

kelvaro::Result<std::vector<Adjustment>, std::string> parseAdjustmentList(std::string_view list) {
  std::vector<Adjustment> adjustments;
  while (true) {
    // Each pass takes the text up to the next comma, or all of it, so "gray,,blur" yields an empty
    // second word and fails with an empty error; a trailing comma likewise leaves an empty last
    // word.
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    const auto adjustment = adjustmentFromName(word);
    if (!adjustment) return kelvaro::fail(std::string(word));
    adjustments.push_back(*adjustment);
    if (comma == std::string_view::npos) return adjustments;
    list.remove_prefix(comma + 1);
  }
}

OpResult applyAdjustments(const std::vector<Adjustment>& adjustments, const BitmapBytes& picture) {
  // Every step works on a copy, so the caller's picture stays as it was; an empty list returns an
  // unchanged copy.
  BitmapBytes current = picture;
  for (Adjustment adjustment : adjustments) {
    OpResult next = applyAdjustment(adjustment, current);
    if (!next) return next;
    current = std::move(next).value();
  }
  return current;
}

}  // namespace kelvaro::bitmap
