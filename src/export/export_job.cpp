// The export job: the selected kinds of the last build, written as BLP files.
#include "export/export_job.h"

#include "export/output_layout.h"
#include "system/interrupts.h"
#include "system/texts.h"
#include "variants/catalogue.h"

namespace kelvaro::exporting {
namespace {

using runtime::translated;

// The save path is split first, so that baseName is set before selectedIcons notes each kind's
// stem. A stop requested by then ends the job before anything is marked or encoded.
void writeConfirmedExport(runtime::Runtime& rt, const Encoder& encoder, ExportReport& report) {
  splitSavePath(rt);
  if (runtime::interrupts::stopRequested()) {
    report.stopped = true;
    return;
  }
  const std::vector<icons::Icon> chosen = selectedIcons(rt);
  auto quality = qualityFromBox(rt);
  // A quality box without a whole number fails every chosen kind with the same BadQuality error,
  // and nothing is written.
  if (!quality) {
    report.failures = everyKindFailing(chosen, rt.state().exportState.baseName,
                                       rt.state().outputLayout, quality.error());
    return;
  }
  // Bundles the layout with the encode settings: the box's quality, the state's maxFileBytes
  // budget and the encoder, which may be the empty default.
  const output::ExportSettings settings{rt.state().outputLayout,
                                        {*quality, rt.state().maxFileBytes, encoder}};
  output::exportIcons(
      chosen, rt.state().exportState, settings, rt.services().clock->now(),
      [&rt] { return stopBetweenKinds(rt); }, report);
}

// A stop outranks failure, so a stopped job shows the stopped status even when some kinds failed.
const char* closingStatus(const ExportReport& report) {
  if (report.stopped) return texts::kStatusExportStopped;
  return report.failed() ? texts::kStatusExportFailed : texts::kStatusExportEnd;
}

}  // namespace

bool stopBetweenKinds(runtime::Runtime& rt) {
  // Events are processed before the check, so a close or a signal delivered through this pump is
  // seen by this same call.
  rt.processEvents();
  return runtime::interrupts::stopRequested();
}

// Rule: in slot order, each kind selected at this moment; its slot is marked
// and its file name noted, and its icon is the one the last build made.
std::vector<icons::Icon> selectedIcons(runtime::Runtime& rt) {
  runtime::SlotTables& tables = rt.state().slotTables;
  const std::vector<icons::Icon>& built = rt.state().icons;
  std::vector<icons::Icon> chosen;
  for (const variants::IconVariant& variant : variants::catalogue()) {
    if (!variant.isSelected(rt)) continue;
    const auto slot = static_cast<std::size_t>(variant.slot);
    // Slots are 1-based: slot n takes built[n-1], and a slot past the end of the last build's
    // icons is skipped without being marked.
    if (slot > built.size()) continue;
    const std::size_t i = runtime::SlotTables::index(variant.slot);
    tables.selected[i] = 1;
    tables.outputName[i] = variant.stem(rt.state().exportState.baseName);
    chosen.push_back(built[slot - 1]);
  }
  return chosen;
}

std::vector<KindFailure> everyKindFailing(std::span<const icons::Icon> icons,
                                          const QString& baseName, output::Layout layout,
                                          const ExportError& error) {
  std::vector<KindFailure> failures;
  for (const icons::Icon& icon : icons)
    failures.push_back(
        KindFailure{icon.kind->slot, output::kindFilePath(*icon.kind, baseName, layout), error});
  return failures;
}

Result<std::int32_t, ExportError> qualityFromBox(runtime::Runtime& rt) {
  const QString text = rt.board().text(controls::kQualityBox);
  bool ok = false;
  // The text is trimmed before parsing, so " 75 " gives 75, while "" or "7.5" fails. No range is
  // checked here, and the untrimmed text becomes the error's detail.
  const int quality = text.trimmed().toInt(&ok);
  if (!ok) return fail(ExportError{ExportErrorCode::BadQuality, std::nullopt, 0, text});
  return std::int32_t{quality};
}

ExportReport runExportJob(runtime::Runtime& rt, const Encoder& encoder) {
  ExportReport report;
  runtime::ExportState& names = rt.state().exportState;
  // A second click that arrives through the event pump while a job runs returns an empty report
  // with confirmed false.
  if (names.jobRunning) return report;
  names.jobRunning = true;
  rt.board().setText(controls::kStatusBox, translated(texts::kStatusExportStart));
  // Only a dialog result of 1 counts as confirmed. Any other result writes nothing, but the
  // cleanup below still runs.
  report.confirmed = rt.showOpenDialog(controls::kSaveDialog) == 1;
  if (report.confirmed) writeConfirmedExport(rt, encoder, report);
  // Runs on every path past the guard, whether the job was confirmed, stopped or failed: selection
  // marks go back to 0, folderMade to 0, and the guard is released.
  rt.state().slotTables.selected.fill(0);
  names.folderMade = 0;
  names.jobRunning = false;
  rt.board().setText(controls::kStatusBox, translated(closingStatus(report)));
  // A stop was asked for (Ctrl-C, the window closing): no message to answer.
  if (report.failed() && !report.stopped)
    rt.report(runtime::ExportProblem{report.folderError, report.failures});
  return report;
}

// Before the first build the preview canvases hold nothing worth a file.
void exportSelected(runtime::Runtime& rt) {
  if (!rt.state().previewsBuilt) {
    rt.report(runtime::NoPreviewsProblem{});
    return;
  }
  // Uses the default empty encoder and discards the report.
  runExportJob(rt);
}

}  // namespace kelvaro::exporting
