#include "variants/catalogue.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro::variants {
namespace {

using namespace controls;

constexpr std::optional<runtime::ControlId> kNoCheck;

// Where the game looks for each kind. It finds a disabled icon only by adding
// DIS to the enabled icon's name in the disabled folder, and shows a green
// square when it is not there.
constexpr std::string_view kCommandButtons = "ReplaceableTextures/CommandButtons/";
constexpr std::string_view kPassiveButtons = "ReplaceableTextures/PassiveButtons/";
constexpr std::string_view kDisabledButtons = "ReplaceableTextures/CommandButtonsDisabled/";

// The build steps: 1 BTN, 2 PASBTN, 3 BTN...ON, 4 the shrink (no kind of its
// own), 5 INFOCARD, 6 TYPE, 7 the disabled kinds, 8 the level icons, 9 the
// disabled level icons, which darken the level icons of step 8.
// clang-format off
constexpr IconVariant kCatalogue[] = {
    { 1, "BTN", "", kBtnPreview, kBtnCheck,  0, "btn", 1, Drawing::Frame, kBtnFrame, kWorkingCanvas, kCommandButtons},
    { 2, "PASBTN", "", kPasbtnPreview, kPasbtnCheck,  0, "pasbtn", 2, Drawing::Mask, kPasbtnMaskCanvas, kWorkingCanvas, kPassiveButtons},
    { 3, "DISBTN", "", kDisbtnPreview, kDisCheck,  0, "dis", 7, Drawing::Mask, kDisbtnMaskCanvas, kWorkingCanvas, kDisabledButtons},
    { 4, "DISPASBTN", "", kDisbtnPreview, kDisCheck,  0, "dis", 7, Drawing::Mask, kDisbtnMaskCanvas, kWorkingCanvas, kDisabledButtons},
    { 5, "DISBTN", "ON", kDisbtnPreview, kDisCheck,  0, "dis", 7, Drawing::Mask, kDisbtnMaskCanvas, kWorkingCanvas, kDisabledButtons},
    { 6, "BTN", "ON", kBtnOnPreview, kBtnOnCheck,  0, "btnon", 3, Drawing::Frame, kOnFrame, kWorkingCanvas, kCommandButtons},
    { 7, "INFOCARD", "", kInfocardPreview, kInfocardCheck,  0, "infocard", 5, Drawing::ShrunkFrame, kInfocardFrame, kWorkingCanvas, kCommandButtons},
    { 8, "TYPE", "", kTypePreview, kTypeCheck,  0, "type", 6, Drawing::ShrunkFrame, kTypeFrame, kWorkingCanvas, kCommandButtons},
    { 9, "BTNLV1", "", kLevelPreviews[0], kNoCheck,  1, "levels", 8, Drawing::Frame, kLevelFrames[0], kWorkingCanvas, kCommandButtons},
    {10, "BTNLV2", "", kLevelPreviews[1], kNoCheck,  2, "levels", 8, Drawing::Frame, kLevelFrames[1], kWorkingCanvas, kCommandButtons},
    {11, "BTNLV3", "", kLevelPreviews[2], kNoCheck,  3, "levels", 8, Drawing::Frame, kLevelFrames[2], kWorkingCanvas, kCommandButtons},
    {12, "BTNLV4", "", kLevelPreviews[3], kNoCheck,  4, "levels", 8, Drawing::Frame, kLevelFrames[3], kWorkingCanvas, kCommandButtons},
    {13, "BTNLV5", "", kLevelPreviews[4], kNoCheck,  5, "levels", 8, Drawing::Frame, kLevelFrames[4], kWorkingCanvas, kCommandButtons},
    {14, "BTNLV6", "", kLevelPreviews[5], kNoCheck,  6, "levels", 8, Drawing::Frame, kLevelFrames[5], kWorkingCanvas, kCommandButtons},
    {15, "BTNLV7", "", kLevelPreviews[6], kNoCheck,  7, "levels", 8, Drawing::Frame, kLevelFrames[6], kWorkingCanvas, kCommandButtons},
    {16, "BTNLV8", "", kLevelPreviews[7], kNoCheck,  8, "levels", 8, Drawing::Frame, kLevelFrames[7], kWorkingCanvas, kCommandButtons},
    {17, "BTNLV9", "", kLevelPreviews[8], kNoCheck,  9, "levels", 8, Drawing::Frame, kLevelFrames[8], kWorkingCanvas, kCommandButtons},
    {18, "BTNLV10", "", kLevelPreviews[9], kNoCheck, 10, "levels", 8, Drawing::Frame, kLevelFrames[9], kWorkingCanvas, kCommandButtons},
    {19, "DISBTNLV1", "", kDisabledLevelPreviews[0], kNoCheck, 11, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[0], kDisabledButtons},
    {20, "DISBTNLV2", "", kDisabledLevelPreviews[1], kNoCheck, 12, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[1], kDisabledButtons},
    {21, "DISBTNLV3", "", kDisabledLevelPreviews[2], kNoCheck, 13, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[2], kDisabledButtons},
    {22, "DISBTNLV4", "", kDisabledLevelPreviews[3], kNoCheck, 14, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[3], kDisabledButtons},
    {23, "DISBTNLV5", "", kDisabledLevelPreviews[4], kNoCheck, 15, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[4], kDisabledButtons},
    {24, "DISBTNLV6", "", kDisabledLevelPreviews[5], kNoCheck, 16, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[5], kDisabledButtons},
    {25, "DISBTNLV7", "", kDisabledLevelPreviews[6], kNoCheck, 17, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[6], kDisabledButtons},
    {26, "DISBTNLV8", "", kDisabledLevelPreviews[7], kNoCheck, 18, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[7], kDisabledButtons},
    {27, "DISBTNLV9", "", kDisabledLevelPreviews[8], kNoCheck, 19, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[8], kDisabledButtons},
    {28, "DISBTNLV10", "", kDisabledLevelPreviews[9], kNoCheck, 20, "levels", 9, Drawing::Mask, kDisbtnMaskCanvas, kLevelPreviews[9], kDisabledButtons},
};
// clang-format on

static_assert(std::size(kCatalogue) == kKindCount);

}  // namespace

QString IconVariant::stem(const QString& baseName) const {
  return runtime::toQString(prefix) + baseName + runtime::toQString(suffix);
}

bool IconVariant::isSelected(runtime::Runtime& rt) const {
  if (levelFlag > 0) return rt.state().levelFlags[static_cast<std::size_t>(levelFlag - 1)] == 1;
  return checkBox && rt.board().check(*checkBox) == 1;
}

std::span<const IconVariant> catalogue() {
  return kCatalogue;
}

const IconVariant& variantBySlot(int slot) {
  if (slot < 1 || slot > kKindCount)
    throw std::out_of_range("no icon kind in slot " + std::to_string(slot));
  return kCatalogue[slot - 1];
}

QString previewName(const IconVariant& variant) {
  return variant.stem(QString());
}

std::vector<std::string_view> kindKeys() {
  std::vector<std::string_view> keys;
  for (const IconVariant& kind : kCatalogue) {
    if (std::find(keys.begin(), keys.end(), kind.kindKey) == keys.end())
      keys.push_back(kind.kindKey);
  }
  return keys;
}

void selectLevelKinds(runtime::Runtime& rt, bool selected) {
  rt.state().levelFlags.fill(selected ? 1 : 0);
}

}  // namespace kelvaro::variants
