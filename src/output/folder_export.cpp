#include "output/folder_export.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "system/files.h"

namespace kelvaro::output {
namespace {

void recordFailure(ExportReport& report, const icons::Icon& icon, const QString& file,
                   ExportError error) {
  report.failures.push_back(KindFailure{icon.kind->slot, file, std::move(error)});
}

// Rule: a layout's subfolders are made inside the staging folder, as the
// kinds that go there are written, so they move into place with the rest.
// Returns the outermost folder made, empty when none was.
Result<QString, ExportError> makeSubfolderOf(const QString& target) {
  const QString folder = QFileInfo(target).path();
  auto made = runtime::makeFolders(folder);
  if (made) return *made;
  return fail(ExportError{ExportErrorCode::FolderNotMade,
                          runtime::FileError{runtime::FileErrorCode::WriteFailed, {}}, 0, folder});
}

// One kind: encoded in memory and written as a new file into the staging
// folder (or its layout's subfolder), which is the job's own: nothing there
// is ever replaced, and the folder goes into place only when the job ends.
Result<runtime::Done, ExportError> writeIcon(const icons::Icon& icon, const QString& target,
                                             EncodedPictures& encoded) {
  auto blp = encoded.of(icon.picture);
  if (!blp) return fail(blp.error());
  auto folder = makeSubfolderOf(target);
  if (!folder) return fail(folder.error());
  auto written = runtime::writeNewFile(target, **blp);
  if (!written) {
    // A subfolder made for this file alone would stay behind empty.
    runtime::removeEmptyFolders(QFileInfo(target).path(), *folder);
    return fail(ExportError{ExportErrorCode::BlpNotWritten, written.error(), 0, target});
  }
  return runtime::Done{};
}

// Removes the staging folder, with whatever the job wrote into it, unless
// the job moved it into place: stopped, failed or thrown through alike.
class StagingGuard {
 public:
  explicit StagingGuard(FolderNames& names) : names_(names) {}
  StagingGuard(const StagingGuard&) = delete;
  StagingGuard& operator=(const StagingGuard&) = delete;
  ~StagingGuard() {
    if (names_.stagingFolder.isEmpty()) return;
    QDir(names_.stagingFolder).removeRecursively();
    names_.stagingFolder.clear();
  }

 private:
  FolderNames& names_;
};

// Rule: the kinds written go into place together, or not at all. A stopped
// job keeps nothing, nor does one that wrote none of the kinds asked for; a
// folder that cannot be moved into place turns its written kinds into
// failures (the guard then removes it).
void finishOutputFolder(FolderNames& names, bool askedForKinds, ExportReport& report) {
  if (names.stagingFolder.isEmpty()) return;
  if (report.stopped || (askedForKinds && report.written.isEmpty())) {
    report.written.clear();
    return;
  }
  auto published = publishOutputFolder(names);
  if (published) {
    report.outputFolder = names.outputFolder;
    return;
  }
  report.folderError = published.error();
  for (const QString& file : std::as_const(report.written))
    report.failures.push_back(KindFailure{0, file, published.error()});
  report.written.clear();
}

}  // namespace

void exportIcons(std::span<const icons::Icon> icons, FolderNames& names,
                 const ExportSettings& settings, const QDateTime& now,
                 const StopCheck& stopRequested, ExportReport& report) {
  const StagingGuard staging(names);
  auto folder = makeStagingFolder(names, now);
  if (!folder) {
    report.folderError = folder.error();
    for (const icons::Icon& icon : icons)
      recordFailure(report, icon, kindFilePath(*icon.kind, names.baseName, settings.layout),
                    folder.error());
    return;
  }
  const auto stopNow = [&] { return stopRequested && stopRequested(); };
  EncodedPictures encoded(settings.encode);
  for (const icons::Icon& icon : icons) {
    if (stopNow()) {
      report.stopped = true;
      break;
    }
    const QString file = kindFilePath(*icon.kind, names.baseName, settings.layout);
    auto written = writeIcon(icon, names.stagingFolder + file, encoded);
    if (written) {
      report.written << file;
    } else {
      recordFailure(report, icon, file, written.error());
    }
  }
  // A stop that came in while the last kind was written still keeps nothing.
  if (!report.stopped && stopNow()) report.stopped = true;
  finishOutputFolder(names, !icons.empty(), report);
  names.folderMade = 0;
}

}  // namespace kelvaro::output
