// Internal: the kernels of mirrorLeftRight and rotateQuarter, declared apart so
// that tests can hold each vector kernel against the scalar one (or its rule) on
// every machine that runs it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/bitmap.h"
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
//
// turnBlocks runs the kernel over every whole block of a band of output rows in
// one loop compiled for the kernel's target. `pixels` is the first pixel of an
// input `width` pixels wide; output row n in [n0, n0 + blockedRows) starts at
// band + (n - n0) * outRowLength and gets input column width - 1 - n, rows
// [0, blockedPixels), as its pixels; both counts are multiples of side, and the
// bounds above hold for every block.
struct RotateBlock {
  void (*turn)(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
               std::size_t outRowLength);
  std::size_t side;
  void (*turnBlocks)(const std::uint8_t* pixels, std::size_t inRowLength, std::size_t width,
                     std::uint8_t* band, std::size_t outRowLength, std::size_t n0,
                     std::size_t blockedRows, std::size_t blockedPixels);
};

void rotateBlockScalar(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                       std::size_t outRowLength);
void rotateBlocksScalar(const std::uint8_t* pixels, std::size_t inRowLength, std::size_t width,
                        std::uint8_t* band, std::size_t outRowLength, std::size_t n0,
                        std::size_t blockedRows, std::size_t blockedPixels);
inline constexpr RotateBlock kRotateScalar{rotateBlockScalar, 8, rotateBlocksScalar};
#if KELVARO_HAS_SSSE3_PATH
// Need SSSE3 and AVX2 respectively; call only where the processor has them.
void rotateBlockSsse3(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                      std::size_t outRowLength);
void rotateBlockAvx2(const std::uint8_t* in, std::size_t inRowLength, std::uint8_t* out,
                     std::size_t outRowLength);
void rotateBlocksSsse3(const std::uint8_t* pixels, std::size_t inRowLength, std::size_t width,
                       std::uint8_t* band, std::size_t outRowLength, std::size_t n0,
                       std::size_t blockedRows, std::size_t blockedPixels);
void rotateBlocksAvx2(const std::uint8_t* pixels, std::size_t inRowLength, std::size_t width,
                      std::uint8_t* band, std::size_t outRowLength, std::size_t n0,
                      std::size_t blockedRows, std::size_t blockedPixels);
inline constexpr RotateBlock kRotateSsse3{rotateBlockSsse3, 4, rotateBlocksSsse3};
inline constexpr RotateBlock kRotateAvx2{rotateBlockAvx2, 8, rotateBlocksAvx2};
#endif
// The fastest kernel this processor runs.
RotateBlock pickRotateBlock();

// rotateQuarter with the given kernel; the kernel must run on this processor.
OpResult rotateQuarterWith(const BitmapBytes& picture, const RotateBlock& block);

}  // namespace kelvaro::bitmap::detail
