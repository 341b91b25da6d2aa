// The 28 icon kinds: one constant table that the preview builder, the export,
// the command line and the tests all read. A row says where a kind is shown,
// what selects it for export, its name on the command line, how its preview
// is drawn and the game's folder for it; adding a kind means one row and its
// art.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace kelvaro::variants {

inline constexpr int kKindCount = 28;

enum class Drawing {
  Frame,        // the working picture, then the frame drawn over it
  ShrunkFrame,  // the whole working picture shrunk into 55 by 55, then the frame
  Mask,         // the source canvas's look multiplied by the mask canvas's look
};

struct IconVariant {
  int slot;  // 1..28: export order and index of the slot tables
  std::string_view prefix;
  std::string_view suffix;
  runtime::ControlId previewCanvas;
  std::optional<runtime::ControlId> checkBox;  // selector: a check box, or none for a level flag
  int levelFlag;                               // selector: level flag 1..20, or 0 for a check box
  std::string_view kindKey;                    // its name on the command line (--kinds)
  // Previews are built in ascending steps, later steps reading canvases that
  // earlier ones wrote; kinds sharing a preview canvas draw it once.
  int buildStep;
  Drawing drawing;
  runtime::ControlId art;     // Frame, ShrunkFrame: the frame; Mask: the mask canvas
  runtime::ControlId source;  // Mask: the canvas darkened; frames: the working canvas
  // Where the game looks for this kind, relative to the output folder; ends with '/'.
  std::string_view gameFolder;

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

// The kinds' names on the command line, in catalogue order, each once.
std::vector<std::string_view> kindKeys();

// The level kinds are selected all together: the auxiliary area's switch and
// the command line's "levels" turn their twenty flags on or off.
void selectLevelKinds(runtime::Runtime& rt, bool selected);

}  // namespace kelvaro::variants
