// Internal: the kernels of mirrorLeftRight and rotateQuarter, declared apart so
// that tests can hold each vector kernel against the scalar one (or its rule) on
// every machine that runs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/vector_clones.h"

namespace kelvaro::bitmap::detail {

// Mirror kernels write the 3 * width pixel bytes of one output row from one input row.
using MirrorRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::size_t width);

void mirrorRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t width);
#if KELVARO_HAS_SSSE3_PATH
// Needs SSSE3; call only where pickMirrorRow would choose it.
void mirrorRowSsse3(const std::uint8_t* in, std::uint8_t* out, std::size_t width);
#endif
// The fastest kernel this processor runs.
MirrorRow pickMirrorRow();

// A rotate kernel turns one square block of `side` by `side` pixels. `in` points
// at the block's first pixel in its lowest input row; input row i of the block
// starts at in + i * inRowLength. Output row j (at out + j * outRowLength)
// receives input pixel side - 1 - j of every block row i, at pixel i.
// Bounds: each input row is read from 4 bytes before its first pixel up to 4
// bytes past its last (so `in` lies at least 4 bytes into the buffer), and each output row is
// written up to 4 bytes past its last pixel, so the caller keeps 2 more pixels after the block in
// every output row, writes them afterwards, and has pixel data after the block in every input row.
struct RotateBlock {
  void (*turn)(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
               std::size_t outRowLength);
  std::size_t side;
};

void rotateBlockScalar(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                       std::size_t outRowLength);
inline constexpr RotateBlock kRotateScalar{rotateBlockScalar, 8};
#if KELVARO_HAS_SSSE3_PATH
// Need SSSE3 and AVX2 respectively; call only where the processor has them.
void rotateBlockSsse3(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                      std::size_t outRowLength);
void rotateBlockAvx2(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                     std::size_t outRowLength);
inline constexpr RotateBlock kRotateSsse3{rotateBlockSsse3, 4};
inline constexpr RotateBlock kRotateAvx2{rotateBlockAvx2, 8};
#endif
// The fastest kernel this processor runs.
RotateBlock pickRotateBlock();

}  // namespace kelvaro::bitmap::detail
