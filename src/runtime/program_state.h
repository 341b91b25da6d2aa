// Program-wide state that lives from start to end of a run.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace kelvaro::runtime {

// What the export carries from its first phase to its second, per slot 1..30
// (slots 29 and 30 are never used).
struct SlotTables {
  static constexpr int kEntries = 30;
  std::array<std::int32_t, kEntries> selected{};
  std::array<QString, kEntries> outputName;
  std::array<QString, kEntries> tempPath;

  static constexpr std::size_t index(int slot) { return static_cast<std::size_t>(slot - 1); }
};

// How the export arranges its files inside the output folder: all side by
// side, or in the folders where the game looks for each kind.
enum class OutputLayout { Flat, Game };

// Names the export derives from the confirmed save path.
struct ExportState {
  QString saveDirectory;  // ends with '/'
  QString baseName;
  QString outputFolder;   // the final folder, ends with '/'; set once the job put it in place
  QString folderBase;     // the final folder's first choice: saveDirectory + baseName_time
  QString stagingFolder;  // where the running job writes, ends with '/'; empty when none
  std::int32_t folderMade = 0;
  bool jobRunning = false;  // an export is on the stack (it pumps events)
};

struct ProgramState {
  static constexpr int kLevelFlags = 20;
  SlotTables slotTables;
  std::int32_t auxAreaOpen = 0;
  std::array<std::int32_t, kLevelFlags> levelFlags{};  // flag k at index k - 1
  ExportState exportState;
  QString lastImportFolder;    // where the save dialog opens
  bool previewsBuilt = false;  // the build button has run since start-up
  // The shell sets it from the remembered choice; the command line from --layout.
  OutputLayout outputLayout = OutputLayout::Flat;
  // The largest BLP file the export may write, in bytes; none: no limit. The
  // command line sets it from --max-size.
  std::optional<std::int64_t> maxFileBytes;
};

}  // namespace kelvaro::runtime
