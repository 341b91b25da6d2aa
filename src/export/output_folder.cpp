// The names an export derives from the confirmed save path.
#include <QDir>

#include "export/export_job.h"

namespace kelvaro::exporting {
namespace {

// The folder of the last export, where the save dialog opens in the next run.
QString exportFolderKey() {
  return QStringLiteral("export/folder");
}

}  // namespace

void splitSavePath(runtime::Runtime& rt) {
  const QString path = QDir::fromNativeSeparators(rt.board().fileName(controls::kSaveDialog));
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return;
  runtime::ExportState& names = rt.state().exportState;
  names.saveDirectory = path.left(slash + 1);
  names.baseName = path.mid(slash + 1);
  rt.board().setText(controls::kPathBox, QDir::toNativeSeparators(names.saveDirectory));
  rt.board().setText(controls::kNameBox, names.baseName);
  if (runtime::Settings* settings = rt.services().settings)
    settings->setValue(exportFolderKey(), names.saveDirectory);
}

void restoreExportFolder(runtime::Runtime& rt) {
  if (const runtime::Settings* settings = rt.services().settings)
    rt.state().lastExportFolder = settings->value(exportFolderKey());
}

}  // namespace kelvaro::exporting
