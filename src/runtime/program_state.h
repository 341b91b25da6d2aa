// Program-wide state that lives from start to end of a run.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "icons/icon_builder.h"
#include "output/folder.h"
#include "output/layout.h"
#include "runtime/picture_history.h"

namespace kelvaro::runtime {

// What the export carries from choosing the kinds to writing them, per slot
// 1..30 (slots 29 and 30 are never used). The pictures travel in memory, so
// no slot has a temporary file any more.
struct SlotTables {
  static constexpr int kEntries = 30;
  std::array<std::int32_t, kEntries> selected{};
  std::array<QString, kEntries> outputName;

  static constexpr std::size_t index(int slot) { return static_cast<std::size_t>(slot - 1); }
};

// How the export arranges its files inside the output folder: all side by
// side, or in the folders where the game looks for each kind.
using OutputLayout = output::Layout;

// Names the export derives from the confirmed save path.
using ExportState = output::FolderNames;

struct ProgramState {
  static constexpr int kLevelFlags = 20;
  SlotTables slotTables;
  std::int32_t auxAreaOpen = 0;
  std::array<std::int32_t, kLevelFlags> levelFlags{};  // flag k at index k - 1
  ExportState exportState;
  QString lastImportFolder;    // where the open dialogs open, kept between runs
  QString lastExportFolder;    // where the save dialog opens before this run exports
  bool previewsBuilt = false;  // the build button has run since start-up
  // The gradient the mask canvas shows, 1..8; 0 while none was chosen.
  int gradientDirection = 0;
  // What the last build made, in slot order: the previews show these and the
  // export writes them.
  std::vector<icons::Icon> icons;
  // The shell sets it from the remembered choice; the command line from --layout.
  OutputLayout outputLayout = OutputLayout::Flat;
  // The largest BLP file the export may write, in bytes; none: no limit. The
  // command line sets it from --max-size.
  std::optional<std::int64_t> maxFileBytes;
  // The working and preliminary pictures before each change, for undo.
  PictureHistory pictureHistory;
};

}  // namespace kelvaro::runtime
