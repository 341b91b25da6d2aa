// The export job: snapshots of the selected kinds, converted to BLP files.
#include "export/export_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>

#include "blp/budget.h"
#include "export/output_layout.h"
#include "runtime/files.h"
#include "runtime/interrupts.h"
#include "runtime/language.h"
#include "runtime/texts.h"
#include "variants/catalogue.h"

namespace kelvaro::exporting {
namespace {

constexpr std::int32_t kModeBmpToBlp = 2;
constexpr int kLastSlot = 28;

using runtime::translated;

QString blpFileName(const QString& stem) {
  return stem + QStringLiteral(".blp");
}

// The kind's file without its extension, relative to the output folder: in
// the layout's subfolder when it has one.
QString outputName(runtime::Runtime& rt, const variants::IconVariant& kind) {
  return kindSubfolder(kind, rt.state().outputLayout) + kind.stem(rt.state().exportState.baseName);
}

void recordFailure(ExportReport& report, int slot, const QString& name, ExportError error) {
  report.failures.push_back(KindFailure{slot, blpFileName(name), std::move(error)});
}

// Every kind selected now fails with one cause (no folder to write into).
void failAllSelected(runtime::Runtime& rt, ExportReport& report, const ExportError& error) {
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (kind.isSelected(rt)) recordFailure(report, kind.slot, outputName(rt, kind), error);
  }
}

// Rule: a file in the private folder is written straight under its name; no
// one else writes there, so the temporary-name dance of the user's folders
// would only cost time.
Result<runtime::Done, runtime::FileError> writePrivateFile(const QString& path,
                                                           const runtime::Bytes& bytes) {
  QFile file(path);
  const auto size = static_cast<qint64>(bytes.size());
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    return fail(runtime::FileError{runtime::FileErrorCode::WriteFailed, file.errorString()});
  }
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) {
    const runtime::FileError error{runtime::FileErrorCode::WriteFailed, file.errorString()};
    file.close();
    file.remove();
    return fail(error);
  }
  return runtime::Done{};
}

// Phase 1, rule: in slot order, each kind selected at that moment is
// snapshotted at its canvas's own size into the private folder, its bare BMP
// name shown in the name carrier box, and its slot marked for phase 2. Nothing is written
// in a folder of the user's. No events are pumped here: every snapshot shows
// the canvases as they were at the click.
void writeTemporaryBitmaps(runtime::Runtime& rt, const QTemporaryDir& privateFolder,
                           ExportReport& report) {
  runtime::SlotTables& tables = rt.state().slotTables;
  const QString base = rt.state().exportState.baseName;
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (!kind.isSelected(rt)) continue;
    if (runtime::interrupts::stopRequested()) {
      report.stopped = true;
      return;
    }
    const runtime::Bytes bitmap = rt.snapshotCanvas(kind.previewCanvas);
    const QString stem = kind.stem(base);
    rt.board().setText(controls::kNameCarrierBox, stem + QStringLiteral(".bmp"));
    const QString tempPath = privateFolder.filePath(rt.board().text(controls::kNameCarrierBox));
    auto written = writePrivateFile(tempPath, bitmap);
    if (!written) {
      recordFailure(report, kind.slot, stem,
                    ExportError{ExportErrorCode::BmpNotWritten, written.error(), 0, tempPath});
      continue;
    }
    const std::size_t i = runtime::SlotTables::index(kind.slot);
    tables.selected[i] = 1;
    tables.outputName[i] = outputName(rt, kind);
    tables.tempPath[i] = tempPath;
  }
}

// Rule: the converter sizes the file, fills a buffer of exactly that size,
// and must report the same size both times.
Result<std::vector<std::uint8_t>, ExportError> convertBitmap(const Converter& converter,
                                                             const runtime::Bytes& bitmap,
                                                             std::int32_t quality) {
  auto size = blpFileSize(converter, bitmap, quality);
  if (!size) return fail(size.error());
  std::vector<std::uint8_t> blp(static_cast<std::size_t>(*size), 0);
  const auto length = static_cast<std::int32_t>(bitmap.size());
  const std::int32_t filled =
      converter(kModeBmpToBlp, bitmap.data(), length, blp.data(), 0, quality);
  if (filled != *size) {
    return fail(ExportError{ExportErrorCode::ConverterMismatch, std::nullopt, filled, {}});
  }
  return blp;
}

// Rule: the highest quality up to the box's whose file fits the budget
// (blp::fitToBudget); a kind that does not fit even at quality 0 fails and
// writes nothing.
Result<std::vector<std::uint8_t>, ExportError> convertWithinBudget(const Converter& converter,
                                                                   const runtime::Bytes& bitmap,
                                                                   std::int32_t quality,
                                                                   std::int64_t maxBytes) {
  const auto encodeAt = [&](int q) { return convertBitmap(converter, bitmap, q); };
  auto fit = blp::fitToBudget(encodeAt, quality,
                              static_cast<std::size_t>(std::max<std::int64_t>(maxBytes, 0)));
  if (!fit) return fail(fit.error());
  if (!fit->quality) {
    return fail(ExportError{ExportErrorCode::OverBudget, std::nullopt,
                            static_cast<std::int32_t>(fit->smallestSize),
                            QString::number(maxBytes)});
  }
  return std::move(fit->file);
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

// One slot of phase 2: read the temporary BMP back, convert it, write the BLP
// under a temporary name in the output folder (or its layout's subfolder) and
// rename it into place without replacing anything, then delete the temporary
// BMP.
Result<runtime::Done, ExportError> convertSlot(runtime::Runtime& rt, const Converter& converter,
                                               int slot) {
  const std::size_t i = runtime::SlotTables::index(slot);
  const QString tempPath = rt.state().slotTables.tempPath[i];
  auto bitmap = runtime::readWholeFile(tempPath);
  QFile::remove(tempPath);
  if (!bitmap) return fail(ExportError{ExportErrorCode::BmpNotRead, bitmap.error(), 0, tempPath});
  auto quality = qualityFromBox(rt);
  if (!quality) return fail(quality.error());
  const std::optional<std::int64_t> budget = rt.state().maxFileBytes;
  auto blp = budget ? convertWithinBudget(converter, *bitmap, *quality, *budget)
                    : convertBitmap(converter, *bitmap, *quality);
  if (!blp) return fail(blp.error());
  const QString target =
      rt.state().exportState.stagingFolder + blpFileName(rt.state().slotTables.outputName[i]);
  auto folder = makeSubfolderOf(target);
  if (!folder) return fail(folder.error());
  auto written = runtime::writeFileSafely(target, *blp, /*replace=*/false);
  if (!written) {
    // A subfolder made for this file alone would stay behind empty.
    runtime::removeEmptyFolders(QFileInfo(target).path(), *folder);
    return fail(ExportError{ExportErrorCode::BlpNotWritten, written.error(), 0, target});
  }
  return runtime::Done{};
}

// Phase 2, rule: every slot 1..28 in order; selected ones are converted, and
// every slot's `selected` ends at 0 whatever happened. The job works on its
// own BMPs now, so it lets the window answer before each kind; a close or a
// signal that comes in stops it there.
void convertTemporaryBitmaps(runtime::Runtime& rt, const Converter& converter,
                             ExportReport& report) {
  runtime::SlotTables& tables = rt.state().slotTables;
  for (int slot = 1; slot <= kLastSlot; ++slot) {
    const std::size_t i = runtime::SlotTables::index(slot);
    if (tables.selected[i] == 1 && !report.stopped) {
      rt.processEvents();
      report.stopped = runtime::interrupts::stopRequested();
    }
    if (tables.selected[i] == 1 && !report.stopped) {
      auto converted = convertSlot(rt, converter, slot);
      if (converted) {
        report.written << blpFileName(tables.outputName[i]);
      } else {
        report.failures.push_back(
            KindFailure{slot, blpFileName(tables.outputName[i]), converted.error()});
      }
    }
    tables.selected[i] = 0;
  }
}

// Confirmed export: names, staging folder, then phase 1 into a private
// folder that the caller keeps alive through phase 2.
void prepareConfirmedExport(runtime::Runtime& rt, const QTemporaryDir& privateFolder,
                            ExportReport& report) {
  splitSavePath(rt);
  if (runtime::interrupts::stopRequested()) {
    report.stopped = true;
    return;
  }
  auto folder = makeStagingFolder(rt);
  if (!folder) {
    report.folderError = folder.error();
    failAllSelected(rt, report, folder.error());
    return;
  }
  if (!privateFolder.isValid()) {
    const runtime::FileError why{runtime::FileErrorCode::WriteFailed, privateFolder.errorString()};
    const QString where = QFileInfo(runtime::privateScratchTemplate()).path();
    failAllSelected(rt, report, ExportError{ExportErrorCode::TempFolderNotMade, why, 0, where});
    return;
  }
  writeTemporaryBitmaps(rt, privateFolder, report);
}

// Removes the staging folder, with whatever the job wrote into it, unless
// the job moved it into place: stopped, failed or thrown through alike.
class StagingGuard {
 public:
  explicit StagingGuard(runtime::ExportState& names) : names_(names) {}
  StagingGuard(const StagingGuard&) = delete;
  StagingGuard& operator=(const StagingGuard&) = delete;
  ~StagingGuard() {
    if (names_.stagingFolder.isEmpty()) return;
    QDir(names_.stagingFolder).removeRecursively();
    names_.stagingFolder.clear();
  }

 private:
  runtime::ExportState& names_;
};

// Rule: the kinds written go into place together, or not at all. A stopped
// job keeps nothing, nor does one where every kind failed (its folder would
// be empty); a folder that cannot be moved into place turns its written
// kinds into failures. The guard then removes the staging folder.
void finishOutputFolder(runtime::Runtime& rt, ExportReport& report) {
  if (rt.state().exportState.stagingFolder.isEmpty()) return;
  if (report.stopped) {
    report.written.clear();
    return;
  }
  if (report.written.isEmpty() && !report.failures.empty()) return;
  auto published = publishOutputFolder(rt);
  if (published) {
    report.outputFolder = rt.state().exportState.outputFolder;
    return;
  }
  report.folderError = published.error();
  for (const variants::IconVariant& kind : variants::catalogue()) {
    const QString name = outputName(rt, kind);
    if (report.written.contains(blpFileName(name)))
      recordFailure(report, kind.slot, name, published.error());
  }
  report.written.clear();
}

const char* closingStatus(const ExportReport& report) {
  if (report.stopped) return texts::kStatusExportStopped;
  const bool failed = report.folderError.has_value() || !report.failures.empty();
  return failed ? texts::kStatusExportFailed : texts::kStatusExportEnd;
}

}  // namespace

Result<std::int32_t, ExportError> qualityFromBox(runtime::Runtime& rt) {
  const QString text = rt.board().text(controls::kQualityBox);
  bool ok = false;
  const int quality = text.trimmed().toInt(&ok);
  if (!ok) return fail(ExportError{ExportErrorCode::BadQuality, std::nullopt, 0, text});
  return std::int32_t{quality};
}

Result<std::int32_t, ExportError> blpFileSize(const Converter& converter,
                                              const runtime::Bytes& bitmap, std::int32_t quality) {
  if (bitmap.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return fail(ExportError{ExportErrorCode::BmpTooLarge, std::nullopt, 0, {}});
  }
  const auto length = static_cast<std::int32_t>(bitmap.size());
  const std::int32_t size = converter(kModeBmpToBlp, bitmap.data(), length, nullptr, 0, quality);
  if (size <= 0) return fail(ExportError{ExportErrorCode::ConverterFailed, std::nullopt, size, {}});
  return size;
}

ExportReport runExportJob(runtime::Runtime& rt, const Converter& converter) {
  ExportReport report;
  runtime::ExportState& names = rt.state().exportState;
  if (names.jobRunning) return report;
  names.jobRunning = true;
  rt.board().setText(controls::kStatusBox, translated(texts::kStatusExportStart));
  report.confirmed = rt.showOpenDialog(controls::kSaveDialog) == 1;
  {
    const StagingGuard staging(names);
    // Removed with everything in it when this block ends, failure or not.
    std::optional<QTemporaryDir> privateFolder;
    if (report.confirmed) {
      privateFolder.emplace(runtime::privateScratchTemplate());
      prepareConfirmedExport(rt, *privateFolder, report);
    }
    convertTemporaryBitmaps(rt, converter, report);
    finishOutputFolder(rt, report);
  }
  names.folderMade = 0;
  names.jobRunning = false;
  rt.board().setText(controls::kStatusBox, translated(closingStatus(report)));
  // A stop was asked for (Ctrl-C, the window closing): no message to answer.
  const bool failed = report.folderError.has_value() || !report.failures.empty();
  if (failed && !report.stopped)
    rt.report(runtime::ExportProblem{report.folderError, report.failures});
  return report;
}

// Before the first build the preview canvases hold nothing worth a file.
void exportSelected(runtime::Runtime& rt) {
  if (!rt.state().previewsBuilt) {
    rt.report(runtime::NoPreviewsProblem{});
    return;
  }
  runExportJob(rt, builtInConverter());
}

}  // namespace kelvaro::exporting
