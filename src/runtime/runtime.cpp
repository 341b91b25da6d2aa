/*
 * Implements the Runtime's work on the board: picture handles decoded once and drawn onto canvas
 * layers, canvas snapshots and gradients, links, file dialogs and problem reports. Each method
 * that changes a layer calls layerChanged afterwards. Each call that needs a service (dialogs,
 * links, windows, pump, messages) does nothing when that service is null. The filter helpers turn
 * the picture readers' table into a Qt name filter.
 */
#include "runtime/runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "picture/picture.h"
#include "system/data_files.h"
#include "system/error_texts.h"
#include "system/language.h"
#include "system/texts.h"

namespace kelvaro::runtime {
namespace {

// The value keeps red in its low byte, then green, then blue: 0x123456 gives red 0x56, green 0x34
// and blue 0x12.
QRgb fromColourValue(std::int32_t value) {
  return qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

int Runtime::loadPicture(const Bytes& picture) {
  const int handle = nextHandle_++;
  // The next handle restarts at 1 whenever the counter is no longer positive.
  if (nextHandle_ <= 0) nextHandle_ = 1;
  // The picture is decoded once here; drawing reuses the decoded form, and an entry already under
  // this handle is replaced.
  handles_[handle] = decodePicture(picture);
  return handle;
}

void Runtime::unloadPicture(int handle) {
  handles_.erase(handle);
}

void Runtime::clearCanvas(ControlId canvas) {
  board_.canvas(canvas).clearLayer();
  board_.layerChanged(canvas);
}

void Runtime::drawPicture(ControlId canvas, int handle, int left, int top, int width, int height,
                          std::optional<std::int32_t> mode) {
  auto it = handles_.find(handle);
  // An unknown or unloaded handle draws nothing and reports no layer change.
  if (it == handles_.end()) return;
  std::optional<QRgb> transparent;
  // A negative mode carries the transparent colour negated: mode -0x00FF00 makes pure green pixels
  // transparent, while an absent or non-negative mode leaves transparent unset.
  if (mode && *mode < 0) transparent = fromColourValue(-*mode);
  drawOnLayer(board_.canvas(canvas), it->second, QRect(left, top, width, height), transparent);
  board_.layerChanged(canvas);
}

Bytes Runtime::snapshotCanvas(ControlId canvas, std::optional<QSize> size) {
  return encodeBmp24(board_.canvas(canvas).look(size));
}

void Runtime::fillGradient(ControlId canvas, int left, int top, int width, int height,
                           int direction, std::int32_t from, std::int32_t to) {
  fillGradientOnLayer(board_.canvas(canvas), QRect(left, top, width, height), direction,
                      fromColourValue(from), fromColourValue(to));
  board_.layerChanged(canvas);
}

void Runtime::openLink(ControlId hyperlinkBox) {
  if (services_.links == nullptr) return;
  const QString address = board_.text(hyperlinkBox);
  QUrl url = QUrl::fromUserInput(address);
  QString target = address;
  if (QFileInfo(address).isRelative()) {
    // A relative address names a file the program ships with (the guide), in
    // the interface's language where there is a twin for it.
    target = findDataFile(localisedName(address, interfaceLanguage()));
    // Without a localised twin, the untranslated name is looked up.
    if (target.isEmpty()) target = findDataFile(address);
    if (target.isEmpty()) {
      // Here the file was not found; the report below carries true instead, for a file found but
      // not opened.
      report(LinkProblem{address, false});
      return;
    }
    url = QUrl::fromLocalFile(target);
  }
  // Without a browser the user still learns where the guide is.
  if (!services_.links->open(url)) report(LinkProblem{target, true});
}

// Rule: the save dialog opens where the last export went, then where the last
// picture came from, then in the home folder; open dialogs skip the first.
QString Runtime::startFolder(bool save) const {
  const QString exportFolder = state_.exportState.saveDirectory;
  // Each candidate is skipped when empty or no longer a folder, so a deleted export folder falls
  // through to the next one.
  if (save && !exportFolder.isEmpty() && QFileInfo(exportFolder).isDir()) return exportFolder;
  const QString remembered = state_.lastExportFolder;
  if (save && !remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  const QString importFolder = state_.lastImportFolder;
  if (!importFolder.isEmpty() && QFileInfo(importFolder).isDir()) return importFolder;
  return QDir::homePath();
}

int Runtime::showOpenDialog(ControlId dialog) {
  if (services_.dialogs == nullptr) return 0;
  const ControlEntry* row = &dialog.entry();
  DialogRequest request;
  request.title = translated(row->text);
  // The control's entry supplies the title, the kind, and in detail both the filter choice and a
  // save dialog's suggested name.
  request.save = row->kind == ControlKind::SaveDialog;
  if (row->detail == "picture") request.filter = pictureFilter(interfaceLanguage());
  if (request.save) request.initialName = toQString(row->detail);
  request.directory = startFolder(request.save);
  const std::optional<QString> path = services_.dialogs->run(request);
  // Returns 0 for a cancel, an empty path or no dialogs service, and 1 once the chosen path, with
  // forward slashes, is stored on the dialog control.
  if (!path || path->isEmpty()) return 0;
  board_.setFileName(dialog, QDir::fromNativeSeparators(*path));
  return 1;
}

void Runtime::loadWindow(WindowId window, bool modal) {
  if (services_.windows != nullptr) services_.windows->loadWindow(window, modal);
}

void Runtime::destroyWindow(WindowId window) {
  if (services_.windows != nullptr) services_.windows->destroyWindow(window);
}

void Runtime::processEvents() {
  if (services_.pump != nullptr) services_.pump->processEvents();
}

void Runtime::report(const Problem& problem) {
  if (services_.messages != nullptr) services_.messages->report(problem);
}

void MessageBoxes::report(const Problem& problem) {
  // The default report shows the problem as an error in the interface's language;
  // CollectedMessages keeps the problem and then calls this too.
  error(describe(problem, interfaceLanguage()));
}

QString toQtFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split('|');
  QStringList filters;
  // Parts come in label and pattern pairs; a trailing label without patterns is dropped.
  // "Bitmaps|*.bmp" becomes "Bitmaps (*.[bB][mM][pP])".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      // Match extensions in any letter case: *.bmp also finds PHOTO.BMP.
      QString anyCase;
      for (QChar c : pattern) {
        anyCase +=
            c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper()) : QString(c);
      }
      patterns << anyCase;
    }
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
  }
  return filters.join(QStringLiteral(";;"));
}

// Rule: the readers' table makes the filter, in its order, so that a reader
// added to the table is offered by itself.
QString pictureFilter(Language language) {
  QStringList everyPattern;
  QStringList entries;
  for (const picture::Reader& reader : picture::readers()) {
    const QString format = QString::fromUtf8(reader.format.data(), qsizetype(reader.format.size()));
    const QString extensions =
        QString::fromUtf8(reader.extensions.data(), qsizetype(reader.extensions.size()));
    QStringList patterns;
    for (const QString& extension : extensions.split(' ', Qt::SkipEmptyParts))
      patterns << QStringLiteral("*.") + extension;
    everyPattern << patterns;
    entries << translatedInto(texts::kFormatPictures, language).arg(format) << patterns.join(';');
  }
  // The all-pictures entry comes first and lists every reader's patterns, followed by one entry
  // per reader.
  const QStringList all{translatedInto(texts::kAllPictures, language), everyPattern.join(';')};
  return toQtFilter((all + entries).join('|'));
}

}  // namespace kelvaro::runtime
