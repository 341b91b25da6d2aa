// The gradient combo box, the compose button and the reset button.
#pragma once

#include "runtime/runtime.h"

namespace kelvaro::compose {

void selectGradient(runtime::Runtime& rt);
void composePreliminary(runtime::Runtime& rt);
void resetWorking(runtime::Runtime& rt);

}  // namespace kelvaro::compose
