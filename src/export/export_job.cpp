#include "export/export_job.h"
namespace kelvaro::exporting {
void exportSelected(runtime::Runtime&) {}
void splitSavePath(runtime::Runtime&) {}
void makeOutputFolder(runtime::Runtime&) {}
}  // namespace kelvaro::exporting
