// The build button: draws all 28 icon kinds onto their preview canvases.
#pragma once

#include "runtime/runtime.h"

namespace kelvaro::variants {

void buildPreviews(runtime::Runtime& rt);

}  // namespace kelvaro::variants
