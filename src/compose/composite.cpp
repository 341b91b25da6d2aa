#include "compose/composite.h"
namespace kelvaro::compose {
void selectGradient(runtime::Runtime&) {}
void composePreliminary(runtime::Runtime&) {}
void resetWorking(runtime::Runtime&) {}
}  // namespace kelvaro::compose
