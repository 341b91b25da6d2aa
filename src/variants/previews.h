// The build button: draws all 28 icon kinds onto their preview canvases.
#pragma once

#include "runtime/runtime.h"

namespace kelvaro::variants {

// Rule: refused, with a message, while the working canvas is empty (no
// picture composed since the last import): icons of nothing are grey
// squares. The status line then says the mode again, not how the last
// export ended.
void buildPreviews(runtime::Runtime& rt);

// Empties every preview canvas and marks the icons as not built: a new
// import leaves them showing a picture that is gone.
void clearPreviews(runtime::Runtime& rt);

}  // namespace kelvaro::variants
