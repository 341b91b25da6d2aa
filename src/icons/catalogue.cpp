#include "icons/catalogue.h"

#include <algorithm>

namespace kelvaro::icons {
namespace {

// Slots count 1, 2, 3, ... in table order, so a slot is its row's index + 1;
// a kind starts from the working picture or from an earlier kind's icon.
constexpr bool rowsAreSound() {
  for (std::size_t i = 0; i < kKindCount; ++i) {
    const IconKind& kind = kCatalogue[i];
    if (kind.slot != static_cast<int>(i) + 1) return false;
    if (kind.startsFrom < kWorkingPicture || kind.startsFrom >= kind.slot) return false;
  }
  return true;
}
static_assert(rowsAreSound());

}  // namespace

std::string IconKind::stem(std::string_view baseName) const {
  std::string name;
  name.reserve(prefix.size() + baseName.size() + suffix.size());
  name.append(prefix).append(baseName).append(suffix);
  return name;
}

std::span<const IconKind> catalogue() {
  return kCatalogue;
}

const IconKind* kindBySlot(int slot) {
  if (slot < 1 || slot > static_cast<int>(kKindCount)) return nullptr;
  return &kCatalogue[static_cast<std::size_t>(slot - 1)];
}

std::vector<std::string_view> kindKeys() {
  std::vector<std::string_view> keys;
  for (const IconKind& kind : kCatalogue) {
    if (std::ranges::find(keys, kind.kindKey) == keys.end()) keys.push_back(kind.kindKey);
  }
  return keys;
}

std::vector<const IconKind*> kindsWithKey(std::string_view key) {
  std::vector<const IconKind*> kinds;
  for (const IconKind& kind : kCatalogue) {
    if (kind.kindKey == key) kinds.push_back(&kind);
  }
  return kinds;
}

}  // namespace kelvaro::icons
