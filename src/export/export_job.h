// The export button: every selected icon kind as a BLP file in a new folder.
//
// What it promises the user: nothing of theirs is written, replaced or deleted.
// The temporary BMPs live in a private temporary folder of the process and are
// gone when the job ends, whatever happened; each BLP file is written under a
// temporary name inside a folder made for this export and renamed into place,
// never over an existing file; every kind that could not be written is named in
// one message, and the kinds that succeeded stay written.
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
  for (char digit : controls::kQualityBox.spec().text) value = value * 10 + (digit - '0');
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
  QString outputFolder;  // '/' separators, ends with '/'; empty when none was made
  std::optional<ExportError> folderError;
  QStringList written;  // BLP file names written into outputFolder
  std::vector<KindFailure> failures;

  bool complete() const { return confirmed && !folderError && failures.empty(); }
};

// The click handler of the export button: status text, save dialog, output folder,
// phase 1 (snapshots in slot order), phase 2 (conversion with the quality of the
// quality box), every slot's `selected` back to 0, closing status text and,
// when anything failed, one message listing the kinds and why. Before the
// first build it only says that there is nothing to export yet.
void exportSelected(runtime::Runtime& rt);
// The same job with the converter given and the outcome returned, for the
// command line and tests.
ExportReport runExportJob(runtime::Runtime& rt, const Converter& converter);

// Cuts the save dialog's confirmed path at its last '/' into saveDirectory
// (with the '/') and baseName (as typed, extension included) and shows both,
// in native separators, in the path box and the name box. A path without '/' leaves
// everything as it was.
void splitSavePath(runtime::Runtime& rt);

// The time text of an output folder: yyyy-MM-dd HH.mm.ss.
QString folderTimeText(const QDateTime& time);

// Once per export (folderMade 0): creates saveDirectory + baseName + "_" + the
// time text, or the first free of that name + "_2", "_3", ..., never entering a
// folder that already exists; sets outputFolder and folderMade. On failure
// outputFolder is empty, folderMade stays 0 and the error names the folder.
Result<runtime::Done, ExportError> makeOutputFolder(runtime::Runtime& rt);

}  // namespace kelvaro::exporting
