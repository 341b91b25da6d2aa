#include "compose/adjust.h"
namespace kelvaro::compose {
void runAdjustment(runtime::Runtime&, bitmap::Adjustment) {}
}  // namespace kelvaro::compose
