// Painters shared between the template families. Internal to the template art library.
#pragma once

#include "art_canvas.h"

namespace kelvaro::templateart {

// The silver button frame; the level frames start from it.
Canvas paintBtnFrame();

}  // namespace kelvaro::templateart
