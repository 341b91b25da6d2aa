// Internal: the copy-then-overwrite walk shared by the tone operations and the
// filters. Not part of the public interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/bitmap.h"

namespace kelvaro::bitmap::detail {

// A complete copy of `picture` (header, rows with their padding, bytes after
// the pixel data), built row by row so that `rewriteRow(row, inRow, outRow)`
// can overwrite pixel bytes of output row `row` while the row is still in cache.
// inRow and outRow point at the first byte of the row in input and output.
template <class RewriteRow>
BitmapBytes copyRewritingRows(const BitmapBytes& picture, const RowGeometry& geometry,
                              RewriteRow&& rewriteRow) {
  BitmapBytes out;
  out.reserve(picture.size());
  const std::uint8_t* in = picture.data();
  out.insert(out.end(), in, in + kHeaderSize);
  for (std::size_t row = 0; row < geometry.height; ++row) {
    const std::size_t start = geometry.rowStart(row);
    out.insert(out.end(), in + start, in + start + geometry.rowLength);
    rewriteRow(row, in + start, out.data() + start);
  }
  out.insert(out.end(), in + geometry.pixelDataEnd(), in + picture.size());
  return out;
}

}  // namespace kelvaro::bitmap::detail
