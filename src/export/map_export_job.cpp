// The export into a map: the selected kinds of the last build, into a map.
#include "export/map_export_job.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <memory>
#include <optional>

#include "map/map_contents.h"
#include "output/layout.h"
#include "runtime/gui_pump.h"
#include "system/interrupts.h"
#include "system/texts.h"

namespace kelvaro::exporting {
namespace {

using runtime::translated;

// The map's description, which every map folder holds.

// The map chosen last, a file or a folder, where the map dialog opens next.
QString mapKey() {
  return QStringLiteral("export/map");
}

QString rememberedMap(const runtime::Runtime& rt) {
  const runtime::Settings* settings = rt.services().settings;
  return settings != nullptr ? settings->value(mapKey()) : QString();
}

// Rule: beside the last map file, or inside the last folder map with its
// description proposed; before any map, where the export's folder is.
runtime::DialogRequest mapRequest(runtime::Runtime& rt) {
  runtime::DialogRequest request;
  request.title = translated(texts::kMapDialogTitle);
  request.filter = runtime::toQtFilter(translated(texts::kMapFilter));
  const QString last = rememberedMap(rt);
  const QFileInfo map(last);
  if (!last.isEmpty() && map.isDir()) {
    request.directory = last;
    request.initialName = QString::fromLatin1(map::kDescriptionName);
  } else if (!last.isEmpty()) {
    request.directory = map.path();
    request.initialName = map.fileName();
  } else {
    const runtime::ExportState& names = rt.state().exportState;
    request.directory =
        names.saveDirectory.isEmpty() ? rt.state().lastExportFolder : names.saveDirectory;
  }
  return request;
}

// The map the user picked, remembered for the next time; nothing when the
// dialog was cancelled.
std::optional<QString> askForMap(runtime::Runtime& rt) {
  runtime::Dialogs* dialogs = rt.services().dialogs;
  if (dialogs == nullptr) return std::nullopt;
  const std::optional<QString> chosen = dialogs->run(mapRequest(rt));
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  const QString map = mapOfChosenFile(*chosen);
  if (runtime::Settings* settings = rt.services().settings) settings->setValue(mapKey(), map);
  return map;
}

// Rule: the map is rewritten on a thread of its own while this one lets the
// window answer every few milliseconds, as the export's pump does. It returns
// only once the map is whole again, old or new: a close or a signal meanwhile
// waits for it. The job works on its own copies, so handlers that run inside
// the pump cannot change what it writes.
output::MapExportReport writeWhilePumping(runtime::Runtime& rt, std::vector<icons::Icon> icons,
                                          QString baseName, output::EncodeSettings settings,
                                          QString mapPath) {
  output::MapExportReport report;
  const std::unique_ptr<QThread> worker(QThread::create(
      [&] { report = output::exportIconsIntoMap(icons, baseName, settings, mapPath); }));
  worker->start();
  while (!worker->wait(QDeadlineTimer(runtime::GuiPump::kIntervalMillis))) rt.processEvents();
  return report;
}

// After both dialogs: the ticked kinds at the box's quality into the map. The
// window answers once before the map is touched; a close or a signal that
// comes in then stops the job with the map as it was.
void writeSelectedKinds(runtime::Runtime& rt, const Encoder& encoder, MapExportOutcome& outcome) {
  const std::vector<icons::Icon> chosen = selectedIcons(rt);
  if (chosen.empty()) return;
  const QString baseName = rt.state().exportState.baseName;
  const auto quality = qualityFromBox(rt);
  if (!quality) {
    outcome.report.failures =
        everyKindFailing(chosen, baseName, output::Layout::Game, quality.error());
    return;
  }
  if (stopBetweenKinds(rt)) {
    outcome.stopped = true;
    return;
  }
  const output::EncodeSettings settings{*quality, rt.state().maxFileBytes, encoder};
  outcome.report = writeWhilePumping(rt, chosen, baseName, settings, outcome.mapPath);
}

QString closingStatus(const MapExportOutcome& outcome) {
  if (!outcome.confirmed) return translated(texts::kStatusExportEnd);
  if (outcome.stopped) return translated(texts::kStatusExportStopped);
  if (outcome.report.failed()) return translated(texts::kStatusExportFailed);
  if (outcome.report.written.empty()) return translated(texts::kStatusMapNothingTicked);
  const QString mapName = QFileInfo(outcome.mapPath).fileName();
  return runtime::translatedCount(texts::kStatusMapExportEnd,
                                  static_cast<long long>(outcome.report.written.size()),
                                  runtime::interfaceLanguage())
      .arg(mapName);
}

void reportFailure(runtime::Runtime& rt, const MapExportOutcome& outcome) {
  const output::MapExportReport& report = outcome.report;
  if (!report.failures.empty()) rt.report(runtime::ExportProblem{std::nullopt, report.failures});
  if (report.mapError) rt.report(runtime::MapProblem{outcome.mapPath, *report.mapError});
}

}  // namespace

QString mapOfChosenFile(const QString& chosen) {
  const QFileInfo file(QDir::cleanPath(QDir::fromNativeSeparators(chosen)));
  if (!file.isDir() &&
      file.fileName().compare(QLatin1String(map::kDescriptionName), Qt::CaseInsensitive) == 0)
    return file.path();
  return file.filePath();
}

QString mapFilesTip(const MapExportOutcome& outcome) {
  if (outcome.report.written.empty()) return {};
  QStringList lines{translated(texts::kMapFilesTip).arg(QDir::toNativeSeparators(outcome.mapPath))};
  for (const std::string& path : outcome.report.written) lines << QString::fromStdString(path);
  return lines.join(QLatin1Char('\n'));
}

MapExportOutcome exportIntoMap(runtime::Runtime& rt, const Encoder& encoder) {
  MapExportOutcome outcome;
  if (!rt.state().previewsBuilt) {
    rt.report(runtime::NoPreviewsProblem{});
    return outcome;
  }
  runtime::ExportState& names = rt.state().exportState;
  if (names.jobRunning) return outcome;
  names.jobRunning = true;
  rt.board().setText(controls::kStatusBox, translated(texts::kStatusExportStart));
  if (const std::optional<QString> map = askForMap(rt)) {
    outcome.mapPath = *map;
    outcome.confirmed = rt.showOpenDialog(controls::kSaveDialog) == 1;
  }
  if (outcome.confirmed) {
    splitSavePath(rt);
    outcome.stopped = runtime::interrupts::stopRequested();
    if (!outcome.stopped) writeSelectedKinds(rt, encoder, outcome);
  }
  rt.state().slotTables.selected.fill(0);
  names.jobRunning = false;
  rt.board().setText(controls::kStatusBox, closingStatus(outcome));
  // A stop was asked for (Ctrl-C, the window closing): no message to answer.
  if (!runtime::interrupts::stopRequested()) reportFailure(rt, outcome);
  return outcome;
}

}  // namespace kelvaro::exporting
