// What went wrong, as codes plus the file concerned: the handlers report
// these, and only the edge (a message box, the command line) puts them into
// the user's words, through system/error_texts.h. The codes live here, below
// the handler libraries, so that the edge can name every one of them.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "map/map_error.h"
#include "picture/picture_error.h"
#include "system/files.h"

namespace kelvaro::runtime {

// Why a picture could not be imported.
// Why a picture could not be imported: the picture library's reasons.
using ImportError = picture::PictureError;

// Why an icon kind could not be exported.
enum class ExportErrorCode {
  FolderNotMade,      // the output folder could not be created
  TempFolderNotMade,  // the private temporary folder could not be created
  BmpNotWritten,      // the temporary BMP could not be written
  BmpNotRead,         // the temporary BMP could not be read back
  BmpTooLarge,        // the snapshot exceeds what the converter's length can hold
  BadQuality,         // the quality box holds no whole number
  ConverterFailed,    // the converter returned 0 or less
  ConverterMismatch,  // the filling call returned another size than the sizing call
  BlpNotWritten,      // the BLP file could not be written into the output folder
  OverBudget,         // not even quality 0 fits the size budget (detail: the budget)
};

struct ExportError {
  ExportErrorCode code;
  std::optional<FileError> file;  // the file operation's own reason
  // ConverterFailed / ConverterMismatch: the converter's result; OverBudget:
  // the smallest file's size.
  std::int32_t converterResult = 0;
  QString detail;  // a path or the quality text
};

struct KindFailure {
  int slot;
  QString fileName;  // stem + ".blp", after the layout's subfolder when it has one
  ExportError error;
};

// A picture that could not be imported.
struct ImportProblem {
  ImportError code;
  std::optional<QString> file;  // '/' separators; none for the clipboard's picture
};

// An export that did not write every selected kind.
struct ExportProblem {
  std::optional<ExportError> folderError;
  std::vector<KindFailure> failures;
};

// A map that refused the icons: nothing of it was changed.
struct MapProblem {
  QString map;  // the map file or folder, '/' separators
  map::MapError error;
};

// The guide could not be shown: no browser answered, or the program's copy is
// missing.
struct LinkProblem {
  QString target;  // the local file with '/' separators, or the address as given
  bool found;      // false: no such file beside the program or in its install
};

// The export button before any build: there is nothing to export yet.
struct NoPreviewsProblem {};
// The build button with an empty working canvas: nothing to build icons of.
struct NoWorkingPictureProblem {};
// The compose button before any import chose a mode: nothing to compose.
struct NoModeProblem {};

using Problem = std::variant<ImportProblem, ExportProblem, MapProblem, LinkProblem,
                             NoPreviewsProblem, NoWorkingPictureProblem, NoModeProblem>;

}  // namespace kelvaro::runtime
