#include "compose/import.h"
namespace kelvaro::compose {
void importBackground(runtime::Runtime&) {}
void importOverlay(runtime::Runtime&) {}
void importSingle(runtime::Runtime&) {}
bool importPath(runtime::Runtime&, ImportTarget, const QString&) { return false; }
bool importPastedImage(runtime::Runtime&, const QImage&) { return false; }
}  // namespace kelvaro::compose
