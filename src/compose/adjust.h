// The handler the nine adjustment buttons share.
#pragma once

#include "bitmap/adjustment.h"
#include "runtime/runtime.h"

namespace kelvaro::compose {

// Reads the working canvas, runs the adjustment and writes the result back.
// An empty picture stays empty; a malformed one leaves the canvas unchanged.
void runAdjustment(runtime::Runtime& rt, bitmap::Adjustment adjustment);

}  // namespace kelvaro::compose
