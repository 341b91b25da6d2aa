// Where the program finds the files it ships with (the user guide), the way an
// installed program does: relative to its own executable, never through the
// source or build tree.
#pragma once

#include <QString>

namespace kelvaro::runtime {

// The first file that exists of <exeDir>/<relativePath> (a build folder keeps
// the data beside its programs) and <exeDir>/../share/kelvaro/<relativePath>
// (an installed prefix: programs in bin/, data under share/kelvaro/), as a
// canonical path; empty when there is neither.
QString findDataFile(const QString& relativePath, const QString& exeDir);

// The same for the running program.
QString findDataFile(const QString& relativePath);

}  // namespace kelvaro::runtime
