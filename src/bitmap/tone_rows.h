// Internal: the row kernels of toGray, declared apart so that tests can hold
// each vector kernel against the scalar one on every machine that runs it.
// Each reads the 3 * width pixel bytes of one input row and writes the same
// bytes of the output row, every pixel's three bytes set to (B + G + R) / 3.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/vector_clones.h"

namespace kelvaro::bitmap::detail {

using GrayRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::size_t width);

void grayRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t width);
#if KELVARO_HAS_SSSE3_PATH
// Need SSSE3 and AVX2 respectively; call only where the processor has them.
void grayRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t width);
void grayRowAvx2(const std::uint8_t* in, std::uint8_t* out, std::size_t width);
#endif
// The fastest kernel this processor runs.
GrayRow pickGrayRow();

}  // namespace kelvaro::bitmap::detail
