#pragma once
#include "runtime/runtime.h"
namespace kelvaro::exporting {
void exportSelected(runtime::Runtime& rt);
void splitSavePath(runtime::Runtime& rt);
void makeOutputFolder(runtime::Runtime& rt);
}  // namespace kelvaro::exporting
