// The names an export derives from the confirmed save path.
#include <QDir>

#include "export/export_job.h"

namespace kelvaro::exporting {

void splitSavePath(runtime::Runtime& rt) {
  const QString path = QDir::fromNativeSeparators(rt.board().fileName(controls::kSaveDialog));
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return;
  runtime::ExportState& names = rt.state().exportState;
  names.saveDirectory = path.left(slash + 1);
  names.baseName = path.mid(slash + 1);
  rt.board().setText(controls::kPathBox, QDir::toNativeSeparators(names.saveDirectory));
  rt.board().setText(controls::kNameBox, names.baseName);
}

}  // namespace kelvaro::exporting
