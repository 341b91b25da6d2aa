// The export button: every selected icon kind as a BLP file in a new folder.
//
// What it promises the user: nothing of theirs is written, replaced or deleted.
// The temporary BMPs live in a private temporary folder of the process and are
// gone when the job ends, whatever happened; each BLP file is written into a
// hidden staging folder made for this export, which is renamed into place when
// the job ends, never over an existing folder; every kind that could not be
// written is named in one message, and the kinds that succeeded stay written.
// A job stopped midway (a signal, the window closing) leaves nothing: its
// staging folder and its temporaries are removed.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/result.h"
#include "runtime/files.h"
#include "runtime/problems.h"
#include "runtime/runtime.h"

namespace kelvaro::exporting {

// The quality box's initial value, which the command line takes by default too.
inline constexpr int kDefaultQuality = [] {
  int value = 0;
  for (char digit : controls::kQualityBox.entry().text) value = value * 10 + (digit - '0');
  return value;
}();

// The contract of the converter library's PicConv: mode 2 turns the `length`
// bytes of a BMP file at `source` into a BLP file. With a null `destination` it
// returns the size N and writes nothing; with one, which the caller allocates
// with exactly N bytes, it fills it and returns N. 0 or less means failure.
using Converter = std::function<std::int32_t(std::int32_t mode, const std::uint8_t* source,
                                             std::int32_t length, std::uint8_t* destination,
                                             std::int32_t reserved, std::int32_t quality)>;

// Our BLP encoder (blp::convertBmpToBlp) behind that contract. It remembers its
// last conversion, so the filling call that follows a sizing call with equal
// inputs copies the result instead of encoding again. Failures return the
// negated blp::BlpError. Each returned converter has its own memory.
Converter builtInConverter();

// Why a kind was not exported; the words are in runtime/error_texts.h.
using runtime::ExportError;
using runtime::ExportErrorCode;
using runtime::KindFailure;

struct ExportReport {
  bool confirmed = false;
  bool stopped = false;  // stopped midway: nothing was kept
  QString outputFolder;  // '/' separators, ends with '/'; empty when none was made
  std::optional<ExportError> folderError;
  QStringList written;  // BLP files written, relative to outputFolder (subfolder included)
  std::vector<KindFailure> failures;

  bool complete() const { return confirmed && !stopped && !folderError && failures.empty(); }
};

// The click handler of the export button: status text, save dialog, staging
// folder, phase 1 (snapshots in slot order), phase 2 (conversion with the
// quality of the quality box, pumping events before each kind, each file in
// the subfolder that the program state's layout gives its kind), the folder
// moved into place, every slot's `selected` back to 0, closing status text
// and, when anything failed, one message listing the kinds and why. Between
// kinds it looks at interrupts::stopRequested() and, when asked to stop,
// removes what it made and shows no message. A click on export while one runs
// (through the pump) does nothing. Before the first build it only says that
// there is nothing to export yet.
void exportSelected(runtime::Runtime& rt);
// The same job with the converter given and the outcome returned, for the
// command line and tests. When the program state holds a maxFileBytes, each
// kind is converted at the highest quality up to the box's whose file fits
// (blp::fitToBudget, at most 8 sizing calls per kind); a kind that does not
// fit even at quality 0 fails with OverBudget and writes nothing.
ExportReport runExportJob(runtime::Runtime& rt, const Converter& converter);

// Rule: the quality is the whole number in the quality box; the converter
// clamps it, but text that is no number is refused rather than read as 0.
Result<std::int32_t, ExportError> qualityFromBox(runtime::Runtime& rt);
// The size of the BLP file the converter makes of `bitmap` (a whole BMP
// file) at `quality`: its sizing call, which writes nothing.
Result<std::int32_t, ExportError> blpFileSize(const Converter& converter,
                                              const runtime::Bytes& bitmap, std::int32_t quality);

// Cuts the save dialog's confirmed path at its last '/' into saveDirectory
// (with the '/') and baseName (as typed, extension included) and shows both,
// in native separators, in the path box and the name box. A path without '/' leaves
// everything as it was.
void splitSavePath(runtime::Runtime& rt);

// The time text of an output folder: yyyy-MM-dd HH.mm.ss.
QString folderTimeText(const QDateTime& time);

// Once per export (folderMade 0): the final folder's first choice is
// saveDirectory + baseName + "_" + the time text (folderBase); creates the
// hidden staging folder beside it, ".<that name>.kelvaro-staging-<pid>" or the
// first free of that + "-2", "-3", ..., never entering a folder that already
// exists; sets stagingFolder and folderMade. On failure stagingFolder is
// empty, folderMade stays 0 and the error names the final folder.
Result<runtime::Done, ExportError> makeStagingFolder(runtime::Runtime& rt);
// Renames the staging folder to the first free of folderBase, folderBase_2,
// folderBase_3, ..., never replacing anything; sets outputFolder and clears
// stagingFolder. On failure the staging folder stays where it was.
Result<runtime::Done, ExportError> publishOutputFolder(runtime::Runtime& rt);
// The longest file name the system takes: 255 bytes (on Windows, 255 UTF-16
// units).
inline constexpr int kMaxNameLength = 255;
// Rule: the longest base name an export takes. Its staging folder's name,
// "." + base + "_" + time (19) + ".kelvaro-staging-" + pid + "-" + attempt,
// must be a file name, with a pid of up to 7 digits and an attempt up to
// 1000; the final folder's name and the files' names are shorter.
inline constexpr int kMaxBaseNameLength = kMaxNameLength - (1 + 1 + 19 + 17 + 7 + 5);
// A name's length as kMaxNameLength counts it.
int nameLength(const QString& name);
// "205 bytes" (on Windows, "205 characters").
QString nameLengthText(int length);
bool baseNameFits(const QString& baseName);

// Removes the staging folders in `folder` that the process `pid` made and
// never moved into place (a worker that crashed).
void removeStagingFoldersOf(const QString& folder, qint64 pid);

}  // namespace kelvaro::exporting
