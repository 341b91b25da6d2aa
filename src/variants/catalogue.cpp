/*
 * Pairs each icon kind with the canvas that previews it and the control that selects it for
 * export, in a table indexed by slot minus one. Compile-time checks keep the table as long as the
 * pipeline's kind list and in its slot order, so kind() and variantBySlot can index by slot
 * directly. Selection is read when asked: check box kinds from the board, level kinds from the
 * runtime state's twenty flags.
 */
#include "variants/catalogue.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro::variants {
namespace {

using namespace controls;

// The selector of the level kinds, which use levelFlag 1..20 instead of a check box.
constexpr std::optional<runtime::ControlId> kNoCheck;

// Kinds that share a picture share its canvas: DISBTN, DISPASBTN and DISBTN..ON.
// clang-format off
constexpr IconVariant kCatalogue[] = {
    { 1, kBtnPreview, kBtnCheck,  0},
    { 2, kPasbtnPreview, kPasbtnCheck,  0},
    { 3, kDisbtnPreview, kDisCheck,  0},
    { 4, kDisbtnPreview, kDisCheck,  0},
    { 5, kDisbtnPreview, kDisCheck,  0},
    { 6, kBtnOnPreview, kBtnOnCheck,  0},
    { 7, kInfocardPreview, kInfocardCheck,  0},
    { 8, kTypePreview, kTypeCheck,  0},
    { 9, kLevelPreviews[0], kNoCheck,  1},
    {10, kLevelPreviews[1], kNoCheck,  2},
    {11, kLevelPreviews[2], kNoCheck,  3},
    {12, kLevelPreviews[3], kNoCheck,  4},
    {13, kLevelPreviews[4], kNoCheck,  5},
    {14, kLevelPreviews[5], kNoCheck,  6},
    {15, kLevelPreviews[6], kNoCheck,  7},
    {16, kLevelPreviews[7], kNoCheck,  8},
    {17, kLevelPreviews[8], kNoCheck,  9},
    {18, kLevelPreviews[9], kNoCheck, 10},
    {19, kDisabledLevelPreviews[0], kNoCheck, 11},
    {20, kDisabledLevelPreviews[1], kNoCheck, 12},
    {21, kDisabledLevelPreviews[2], kNoCheck, 13},
    {22, kDisabledLevelPreviews[3], kNoCheck, 14},
    {23, kDisabledLevelPreviews[4], kNoCheck, 15},
    {24, kDisabledLevelPreviews[5], kNoCheck, 16},
    {25, kDisabledLevelPreviews[6], kNoCheck, 17},
    {26, kDisabledLevelPreviews[7], kNoCheck, 18},
    {27, kDisabledLevelPreviews[8], kNoCheck, 19},
    {28, kDisabledLevelPreviews[9], kNoCheck, 20},
};
// clang-format on

static_assert(std::size(kCatalogue) == icons::kKindCount);
// Evaluated at compile time: a row out of slot order fails the build instead of pairing a canvas
// with another kind's art.
static_assert([] {
  for (std::size_t i = 0; i < std::size(kCatalogue); ++i)
    if (kCatalogue[i].slot != icons::kCatalogue[i].slot) return false;
  return true;
}());

}  // namespace

QString IconVariant::stem(const QString& baseName) const {
  return runtime::toQString(kind().prefix) + baseName + runtime::toQString(kind().suffix);
}

bool IconVariant::isSelected(runtime::Runtime& rt) const {
  // Flag 1..20 maps to index 0..19; for example slot 11 has flag 3 and reads levelFlags[2].
  if (levelFlag > 0) return rt.state().levelFlags[static_cast<std::size_t>(levelFlag - 1)] == 1;
  // A kind with neither a flag nor a check box reads as not selected.
  return checkBox && rt.board().check(*checkBox) == 1;
}

std::span<const IconVariant> catalogue() {
  return kCatalogue;
}

const IconVariant& variantBySlot(int slot) {
  if (slot < 1 || slot > kKindCount)
    throw std::out_of_range("no icon kind in slot " + std::to_string(slot));
  // Slot 1 is row 0; anything outside 1..28 throws instead of reading past the table.
  return kCatalogue[slot - 1];
}

QString previewName(const IconVariant& variant) {
  // An empty base name leaves just prefix plus suffix.
  return variant.stem(QString());
}

void selectLevelKinds(runtime::Runtime& rt, bool selected) {
  // Sets all twenty flags together; no single level flag is changed alone here.
  rt.state().levelFlags.fill(selected ? 1 : 0);
}

}  // namespace kelvaro::variants
