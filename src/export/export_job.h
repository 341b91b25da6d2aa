// The export button: every selected icon kind as a BLP file in a new folder.
//
// What it promises the user: nothing of theirs is written, replaced or deleted.
// The icons are encoded in memory; each BLP file is written into a hidden
// staging folder made for this export, which is renamed into place when the
// job ends, never over an existing folder; every kind that could not be
// written is named in one message, and the kinds that succeeded stay written.
// A job stopped midway (a signal, the window closing) leaves nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "common/result.h"
#include "output/folder_export.h"
#include "output/layout.h"
#include "runtime/runtime.h"
#include "system/files.h"
#include "system/problems.h"

namespace kelvaro::exporting {

// The quality box's initial value, which the command line takes by default too.
inline constexpr int kDefaultQuality = [] {
  int value = 0;
  for (char digit : controls::kQualityBox.entry().text) value = value * 10 + (digit - '0');
  return value;
}();
static_assert(kDefaultQuality == output::kDefaultQuality,
              "the quality box starts at the output layer's default quality");

// Why a kind was not exported; the words are in system/error_texts.h.
using runtime::ExportError;
using runtime::ExportErrorCode;
using runtime::KindFailure;

using output::Encoder;
using output::ExportReport;

// The click handler of the export button: status text, save dialog, the
// selected kinds' icons of the last build in slot order, written by
// output::exportIcons with the quality of the quality box (pumping events
// before each kind, each file where the program state's layout puts its
// kind), every slot's `selected` back to 0, closing status text and, when
// anything failed, one message listing the kinds and why. Between kinds it
// looks at interrupts::stopRequested() and, when asked to stop, removes what
// it made and shows no message. A click on export while one runs (through the
// pump) does nothing. Before the first build it only says that there is
// nothing to export yet.
void exportSelected(runtime::Runtime& rt);
// The same job with the encoder given and the outcome returned, for tests.
// When the program state holds a maxFileBytes, each kind is encoded at the
// highest quality up to the box's whose file fits (output::encodeIcon).
ExportReport runExportJob(runtime::Runtime& rt, const Encoder& encoder = {});

// An export lets the window answer before each kind; a close or a signal that
// comes in stops it there.
bool stopBetweenKinds(runtime::Runtime& rt);

// The kinds ticked at this moment, in slot order, with the icons the last
// build made of them; each slot is marked selected and its file's stem noted
// under the base name, for the job that writes them to clear afterwards.
std::vector<icons::Icon> selectedIcons(runtime::Runtime& rt);

// Rule: the quality is the whole number in the quality box; the converter
// clamps it, but text that is no number is refused rather than read as 0.
Result<std::int32_t, ExportError> qualityFromBox(runtime::Runtime& rt);
// The same failure for every kind in `icons`, each named by its file in
// `layout`: a quality box that holds no number stops them all.
std::vector<KindFailure> everyKindFailing(std::span<const icons::Icon> icons,
                                          const QString& baseName, output::Layout layout,
                                          const ExportError& error);

// Cuts the save dialog's confirmed path at its last '/' into saveDirectory
// (with the '/') and baseName (as typed, extension included) and shows both,
// in native separators, in the path box and the name box. A path without '/' leaves
// everything as it was. The folder is remembered for the next run.
void splitSavePath(runtime::Runtime& rt);
// At start: the save dialog opens in the folder of the last run's export.
void restoreExportFolder(runtime::Runtime& rt);

using output::baseNameFits;
using output::folderTimeText;
using output::kMaxBaseNameLength;
using output::kMaxNameLength;
using output::nameLength;
using output::nameLengthText;
using output::removeStagingFoldersOf;

}  // namespace kelvaro::exporting
