// The three import buttons: pick a picture, convert it to a 24-bit BMP and put
// it on a source canvas, choosing the composition mode on the way.
#pragma once

#include <QImage>
#include <QString>

#include "runtime/runtime.h"

namespace kelvaro::compose {

enum class ImportTarget { Background, Overlay, Single };

void importBackground(runtime::Runtime& rt);
void importOverlay(runtime::Runtime& rt);
void importSingle(runtime::Runtime& rt);

// The same import without the dialog: a dropped file or a path from the
// command line. Returns false (after reporting why) when the file could not
// be imported; the target canvas then ends empty.
bool importPath(runtime::Runtime& rt, ImportTarget target, const QString& path);
// The Mode B import of a picture pasted from the clipboard.
bool importPastedImage(runtime::Runtime& rt, const QImage& image);

}  // namespace kelvaro::compose
