// Internal: the row kernels of mirrorLeftRight, declared apart so that tests
// can hold the vector kernel against the scalar one on every machine that has
// both. Each writes the 3 * width pixel bytes of one output row from one input row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/vector_clones.h"

namespace kelvaro::bitmap::detail {

using MirrorRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::size_t width);

void mirrorRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t width);
#if KELVARO_HAS_SSSE3_PATH
// Needs SSSE3; call only where pickMirrorRow would choose it.
void mirrorRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t width);
#endif
// The fastest kernel this processor runs.
MirrorRow pickMirrorRow();

}  // namespace kelvaro::bitmap::detail
