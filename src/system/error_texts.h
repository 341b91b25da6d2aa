// Every error code in the user's words: one table per enum, each row the
// code and its Chinese, marked for translation, and one lookup per enum; the
// other languages come from translations/kelvaro_<code>.ts like every other
// text. Any language on demand: the message boxes show the interface's
// language, the command lines print English. The core (bitmap, blp, picture)
// keeps its codes and its developers' toString; the words meant for the user
// are here.
#pragma once

#include <QString>

#include "bitmap/bitmap.h"
#include "blp/blp_error.h"
#include "blp/examine.h"
#include "map/map_error.h"
#include "system/files.h"
#include "system/language.h"
#include "system/problems.h"

namespace kelvaro::runtime {

QString words(FileErrorCode code, Language language);
// The picture library's reasons: what the command line prints for a picture
// it cannot read (never picture::englishWords, its developers' words).
QString words(ImportError code, Language language);
// With %1 (and %2) where describe() puts the details of an ExportError.
QString words(ExportErrorCode code, Language language);
QString words(blp::BlpError code, Language language);
QString words(bitmap::BitmapError code, Language language);
QString words(map::MapErrorCode code, Language language);

// The code's words with the details filled in: the system's own reason, the
// folder, the converter's result.
QString describe(const FileError& error, Language language);
QString describe(const ExportError& error, Language language);
// The code's words, then the file or reason the detail names.
QString describe(const map::MapError& error, Language language);
// What keeps the game from reading a BLP file, its level or value filled in.
QString describe(const blp::Fault& fault, Language language);
// The whole message of a message box, files in native separators.
QString describe(const Problem& problem, Language language);

}  // namespace kelvaro::runtime
