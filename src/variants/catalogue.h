// The 28 icon kinds: one constant table that the preview builder, the export,
// the command line and the tests all read.
#pragma once

#include "runtime/runtime.h"

#include <QString>

#include <span>
#include <string_view>

namespace kelvaro::variants {

struct IconVariant {
  int slot;                        // 1..28: export order and index of the slot tables
  std::string_view prefix;
  std::string_view suffix;
  std::string_view previewCanvas;
  std::string_view checkBox;       // selector: a check box, or empty for a level flag
  int levelFlag;                   // selector: level flag 1..20, or 0 for a check box
  std::string_view kindKey;        // its name on the command line (--kinds)

  // prefix + baseName + suffix.
  QString stem(const QString& baseName) const;
  // Reads the check box or the level flag now; keeps no copy.
  bool isSelected(runtime::Runtime& rt) const;
};

std::span<const IconVariant> catalogue();
const IconVariant& variantBySlot(int slot);

// The preview picture files of the command line: the kind's name without a
// base name ("BTN", "DISBTNON", "BTNLV3"), one per preview canvas.
QString previewName(const IconVariant& variant);

}  // namespace kelvaro::variants
