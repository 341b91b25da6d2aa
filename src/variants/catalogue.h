// The window's side of the icon kinds (icons/catalogue.h): the preview canvas
// that shows each kind and what selects it for export. Everything else about
// a kind (names, drawing, art, game folder) is the pipeline's row.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "icons/catalogue.h"
#include "runtime/runtime.h"

namespace kelvaro::variants {

inline constexpr int kKindCount = static_cast<int>(icons::kKindCount);

struct IconVariant {
  int slot;  // 1..28: the pipeline's row and index of the slot tables
  runtime::ControlId previewCanvas;
  std::optional<runtime::ControlId> checkBox;  // selector: a check box, or none for a level flag
  int levelFlag;                               // selector: level flag 1..20, or 0 for a check box

  const icons::IconKind& kind() const { return icons::kCatalogue[static_cast<std::size_t>(slot - 1)]; }
  // prefix + baseName + suffix.
  QString stem(const QString& baseName) const;
  // Reads the check box or the level flag now; keeps no copy.
  bool isSelected(runtime::Runtime& rt) const;
};

std::span<const IconVariant> catalogue();
const IconVariant& variantBySlot(int slot);

// The preview picture files of the command line and the kinds' names in the
// tooltips: the kind's stem without a base name ("BTN", "DISBTNON", "BTNLV3").
QString previewName(const IconVariant& variant);

// The level kinds are selected all together: the auxiliary area's switch
// turns their twenty flags on or off.
void selectLevelKinds(runtime::Runtime& rt, bool selected);

}  // namespace kelvaro::variants
