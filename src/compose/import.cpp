#include "compose/import.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <span>

#include "icons/compose.h"
#include "icons/recipe.h"
#include "compose/recent_pictures.h"
#include "runtime/bmp_codec.h"
#include "system/language.h"
#include "system/texts.h"

namespace kelvaro::compose {

using runtime::ImportError;
namespace {

using namespace controls;
using runtime::ControlId;

constexpr ControlId kEmptiedByModeA[] = {kSingleCanvas, kPreliminaryCanvas, kWorkingCanvas};
constexpr ControlId kEmptiedByModeB[] = {kBackgroundCanvas, kOverlayCanvas, kPreliminaryCanvas,
                                         kWorkingCanvas};

// One row of the import table: what a button switches, empties and fills.
struct ImportRow {
  ControlId radioOn;
  ControlId radioOff;
  std::span<const ControlId> emptied;  // in this order
  const char* status;
  ControlId dialog;
  ControlId target;
};

// clang-format off
constexpr ImportRow kBackgroundRow{kModeARadio, kModeBRadio, kEmptiedByModeA, texts::kStatusModeA, kBackgroundDialog, kBackgroundCanvas};
constexpr ImportRow kOverlayRow   {kModeARadio, kModeBRadio, kEmptiedByModeA, texts::kStatusModeA, kOverlayDialog, kOverlayCanvas};
constexpr ImportRow kSingleRow    {kModeBRadio, kModeARadio, kEmptiedByModeB, texts::kStatusModeB, kSingleDialog, kSingleCanvas};
// clang-format on

const ImportRow& rowFor(ImportTarget target) {
  switch (target) {
    case ImportTarget::Background:
      return kBackgroundRow;
    case ImportTarget::Overlay:
      return kOverlayRow;
    case ImportTarget::Single:
      break;
  }
  return kSingleRow;
}

// Steps 1 to 3 of every import: the mode radios (the one switched on first),
// the emptied canvases in order, the status text. They hold even when the
// user then cancels or the picture cannot be read.
void chooseMode(runtime::Runtime& rt, const ImportRow& row) {
  runtime::Board& board = rt.board();
  board.setCheck(row.radioOn, 1);
  board.setCheck(row.radioOff, 0);
  for (ControlId canvas : row.emptied) board.setPicture(canvas, {});
  // The icons built before were built of the picture just emptied.
  rt.state().previewsBuilt = false;
  board.setText(kStatusBox, runtime::translated(row.status));
}

// Puts the converted picture on the target canvas. A picture that cannot be
// imported leaves the canvas empty and is reported once, naming the source
// file (none for the clipboard).
bool putOnTarget(runtime::Runtime& rt, const ImportRow& row,
                 Result<runtime::Bytes, ImportError> converted,
                 const std::optional<QString>& sourceFile) {
  if (!converted) {
    rt.board().setPicture(row.target, {});
    rt.report(runtime::ImportProblem{converted.error(), sourceFile});
    return false;
  }
  rt.board().setPicture(row.target, std::move(converted).value());
  return true;
}

// Loads a file onto the target canvas as the pipeline reads it (its 64 by 64
// source picture), and remembers its folder, where the save dialog will open.
// An imported file joins the recent list, however it came.
bool importFileOnto(runtime::Runtime& rt, ImportTarget target, const QString& path) {
  const ImportRow& row = rowFor(target);
  const QFileInfo info(path);
  if (info.absoluteDir().exists()) rt.state().lastImportFolder = info.absolutePath();
  if (!putOnTarget(rt, row, icons::readSourcePicture(runtime::toPath(path)), path)) return false;
  rememberImport(rt, path, target);
  return true;
}

// The button handler: mode, dialog, then the chosen file. A cancelled dialog
// keeps the target's picture.
void importWithDialog(runtime::Runtime& rt, ImportTarget target) {
  const ImportRow& row = rowFor(target);
  chooseMode(rt, row);
  if (rt.showOpenDialog(row.dialog) != 1) return;
  importFileOnto(rt, target, rt.board().fileName(row.dialog));
}

}  // namespace

void importBackground(runtime::Runtime& rt) {
  importWithDialog(rt, ImportTarget::Background);
}
void importOverlay(runtime::Runtime& rt) {
  importWithDialog(rt, ImportTarget::Overlay);
}
void importSingle(runtime::Runtime& rt) {
  importWithDialog(rt, ImportTarget::Single);
}

bool importPath(runtime::Runtime& rt, ImportTarget target, const QString& path) {
  const ImportRow& row = rowFor(target);
  chooseMode(rt, row);
  return importFileOnto(rt, target, QDir::fromNativeSeparators(path));
}

bool importPastedImage(runtime::Runtime& rt, const QImage& image) {
  const ImportRow& row = rowFor(ImportTarget::Single);
  chooseMode(rt, row);
  Result<runtime::Bytes, ImportError> source = fail(ImportError::NoPicture);
  if (!image.isNull()) source = icons::sourcePicture(runtime::pixelsOf(image));
  return putOnTarget(rt, row, std::move(source), std::nullopt);
}

}  // namespace kelvaro::compose
