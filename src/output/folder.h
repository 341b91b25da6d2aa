// The output folder of an export: named after the chosen name and the time,
// made under a hidden staging name beside its final place, and moved into
// place, never over anything, when its job ends.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "common/result.h"
#include "system/problems.h"

namespace kelvaro::output {

using runtime::ExportError;
using runtime::ExportErrorCode;

// Names an export derives from the confirmed save path.
struct FolderNames {
  QString saveDirectory;  // ends with '/'
  QString baseName;
  QString outputFolder;   // the final folder, ends with '/'; set once the job put it in place
  QString folderBase;     // the final folder's first choice: saveDirectory + baseName_time
  QString stagingFolder;  // where the running job writes, ends with '/'; empty when none
  std::int32_t folderMade = 0;
  bool jobRunning = false;  // an export is on the stack (the window's pumps events)
};

// The time text of an output folder: yyyy-MM-dd HH.mm.ss.
QString folderTimeText(const QDateTime& time);

// Once per export (folderMade 0): the final folder's first choice is
// saveDirectory + baseName + "_" + the time text (folderBase); creates the
// hidden staging folder beside it, ".<that name>.kelvaro-staging-<pid>" or the
// first free of that + "-2", "-3", ..., never entering a folder that already
// exists; sets stagingFolder and folderMade. On failure stagingFolder is
// empty, folderMade stays 0 and the error names the final folder.
Result<runtime::Done, ExportError> makeStagingFolder(FolderNames& names, const QDateTime& now);
// Renames the staging folder to the first free of folderBase, folderBase_2,
// folderBase_3, ..., never replacing anything; sets outputFolder and clears
// stagingFolder. On failure the staging folder stays where it was.
Result<runtime::Done, ExportError> publishOutputFolder(FolderNames& names);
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

}  // namespace kelvaro::output
