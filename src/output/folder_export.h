// Icons into an output folder: each selected kind encoded in memory and
// written into a hidden staging folder, which moves into place when the job
// ends. The window's export button and `kelvaro-cli make` both call it.
//
// What it promises: nothing of the user's is written, replaced or deleted;
// the kinds written go into place together or not at all; a job stopped
// midway leaves nothing; a folder that would end with no file although kinds
// were asked for is removed, so only folders that hold something are listed.
#pragma once

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "icons/icon_builder.h"
#include "output/encode.h"
#include "output/folder.h"
#include "output/layout.h"

namespace kelvaro::output {

using runtime::KindFailure;

struct ExportSettings {
  Layout layout = Layout::Flat;
  EncodeSettings encode;
};

struct ExportReport {
  bool confirmed = false;  // the window's save dialog was confirmed (always, from a caller)
  bool stopped = false;    // stopped midway: nothing was kept
  QString outputFolder;    // '/' separators, ends with '/'; empty when none was kept
  std::optional<ExportError> folderError;
  QStringList written;  // BLP files written, relative to outputFolder (subfolder included)
  std::vector<KindFailure> failures;

  bool failed() const { return folderError.has_value() || !failures.empty(); }
  bool complete() const { return confirmed && !stopped && !failed(); }
};

// Asked between kinds: true stops the job there. The window lets its events
// run in it; the command line looks at its signals.
using StopCheck = std::function<bool()>;

// Writes `icons` (the selected kinds, slot order) into a new folder named
// from `names` (saveDirectory, baseName) and `now`, as the settings say.
// Fills `report` (confirmed is left to the caller).
void exportIcons(std::span<const icons::Icon> icons, FolderNames& names,
                 const ExportSettings& settings, const QDateTime& now,
                 const StopCheck& stopRequested, ExportReport& report);

}  // namespace kelvaro::output
