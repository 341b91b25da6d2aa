// The inputs of make and convert: files as given, and with -r every picture
// below the folders given, each with the folder below the output folder that
// its output goes in, so that a tree of pictures comes out as a tree of
// outputs (in/units/orc/grunt.png under DIR/units/orc/).
//
// Folders are walked in sorted order (by code point, not by the locale), so
// two runs over one tree hand out the same list. A file below a folder
// counts as a picture by its first bytes (picture::isPicture), never by its
// name; any other entry is skipped with a note on standard error. A file
// given by name is taken as it is, so that its conversion says what is wrong
// with it. Links are followed, but no folder is walked twice: a link back up
// the tree (or a second link to a folder) is skipped with a note, and so is
// the output folder when it lies inside the tree.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "common/result.h"

namespace kelvaro::cli {

struct Input {
  QString path;       // the file given, or found below a folder given
  QString subfolder;  // below the output folder, with '/': empty, or "units/orc"
};

struct Inputs {
  QList<Input> files;
  // A folder could not be read: pictures in it may have been left out. Each
  // such folder was named in an error line.
  bool incomplete = false;
};

// The inputs `given`, leaving out the output folder where it lies in a tree
// walked. The error is a sentence for a usage error: a folder given without -r.
Result<Inputs, QString> findInputs(const QStringList& given, bool recursive,
                                   const QString& outputDir);

}  // namespace kelvaro::cli
