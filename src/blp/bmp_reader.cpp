#include "blp/bmp_reader.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "bitmap/bmp_file.h"
#include "common/little_endian.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELVARO_BLP_SSE2 1
#endif

namespace kelvaro::blp {
namespace {

using bitmap::kFileHeaderSize;
using bitmap::kInfoHeaderSize;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

struct BmpLayout {
  int width = 0;
  int height = 0;
  bool bottomUp = true;
  int bytesPerPixel = 0;
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;
};

// Rule: 32-bit BI_BITFIELDS is accepted only with the masks of plain BGRA byte order.
bool standardMasks(std::span<const std::uint8_t> file, std::size_t masksAt, bool hasAlphaMask) {
  if (masksAt + (hasAlphaMask ? 16 : 12) > file.size()) return false;
  const bool rgb = littleEndian32(file, masksAt) == 0x00FF0000u &&
                   littleEndian32(file, masksAt + 4) == 0x0000FF00u &&
                   littleEndian32(file, masksAt + 8) == 0x000000FFu;
  if (!hasAlphaMask) return rgb;
  const std::uint32_t alpha = littleEndian32(file, masksAt + 12);
  return rgb && (alpha == 0 || alpha == 0xFF000000u);
}

BlpError fromHeaderError(bitmap::BmpFileError error) {
  switch (error) {
    case bitmap::BmpFileError::NoSignature:
      return BlpError::NotBmp;
    case bitmap::BmpFileError::OldInfoHeader:
      return BlpError::UnsupportedBmp;
    case bitmap::BmpFileError::EndsInFileHeader:
    case bitmap::BmpFileError::FileSizePastEnd:
    case bitmap::BmpFileError::EndsInInfoHeader:
      return BlpError::Truncated;
    case bitmap::BmpFileError::SideOutOfRange:  // the writer's, never the reader's
    case bitmap::BmpFileError::PixelCountMismatch:
      break;
  }
  return BlpError::BadBmpHeader;
}

// Validation apart from work: returns the first reason the file cannot be read, or its layout.
Result<BmpLayout, BlpError> checkHeader(std::span<const std::uint8_t> file) {
  auto read = bitmap::readBmpHeader(file);
  if (!read) return fail(fromHeaderError(read.error()));
  const bitmap::BmpHeader& header = *read;

  const std::int32_t width = header.width;
  const std::int32_t rawHeight = header.height;
  const long long height = rawHeight < 0 ? -static_cast<long long>(rawHeight) : rawHeight;
  if (!validDimensions(width, height)) return fail(BlpError::BadDimensions);
  if (header.planes != 1) return fail(BlpError::BadBmpHeader);

  const std::uint16_t bits = header.bitCount;
  if (bits != 24 && bits != 32) return fail(BlpError::UnsupportedBmp);
  if (header.compression == kBiBitfields) {
    const bool ok = bits == 32 && standardMasks(file, kFileHeaderSize + kInfoHeaderSize,
                                                header.infoSize >= kInfoHeaderSize + 16);
    if (!ok) return fail(BlpError::UnsupportedBmp);
  } else if (header.compression != kBiRgb) {
    return fail(BlpError::UnsupportedBmp);
  }

  BmpLayout layout;
  layout.width = width;
  layout.height = static_cast<int>(height);
  layout.bottomUp = rawHeight > 0;
  layout.bytesPerPixel = bits / 8;
  layout.pixelOffset = header.pixelOffset;
  layout.stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  if (layout.pixelOffset < kFileHeaderSize + kInfoHeaderSize) return fail(BlpError::BadBmpHeader);
  // The last row may lack its padding; everything else must be present.
  const std::size_t needed = layout.stride * static_cast<std::size_t>(layout.height - 1) +
                             static_cast<std::size_t>(width) * layout.bytesPerPixel;
  if (layout.pixelOffset > file.size() || needed > file.size() - layout.pixelOffset) {
    return fail(BlpError::Truncated);
  }
  return layout;
}

// Rule: a 24-bit pixel gains an opaque fourth byte. Several pixels are widened per step, but
// no step reads past the row's own 3 * width bytes, since the last row may end the file
// without padding; the last few pixels go one by one.
void expandRow24(const std::uint8_t* src, int width, std::uint8_t* dst) {
  int x = 0;
#ifdef KELVARO_BLP_SSE2
  // Four pixels from one 16-byte load (the last four bytes unused, hence x + 6).
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x + 6 <= width; x += 4, src += 12, dst += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    // Byte shifts by 3, 6, 9 bring pixels 1, 2, 3 to the lowest word.
    const __m128i p01 = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
    const __m128i p23 = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
    const __m128i pixels = _mm_or_si128(_mm_unpacklo_epi64(p01, p23), opaque);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), pixels);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint32_t kOpaque = 0xFF000000u;
    for (; x + 4 <= width; x += 4, src += 12, dst += 16) {
      std::uint32_t in[3];
      std::memcpy(in, src, sizeof in);  // B0G0R0B1 G1R1B2G2 R2B3G3R3
      const std::uint32_t out[4] = {in[0] | kOpaque, in[0] >> 24 | in[1] << 8 | kOpaque,
                                    in[1] >> 16 | in[2] << 16 | kOpaque, in[2] >> 8 | kOpaque};
      std::memcpy(dst, out, sizeof out);
    }
  }
  for (; x < width; ++x, src += 3, dst += 4) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    dst[3] = 255;
  }
}

// Rule: a 32-bit file whose fourth byte is zero everywhere never meant alpha.
void makeOpaqueIfAlphaUnused(std::vector<std::uint8_t>& bgra) {
  for (std::size_t i = 3; i < bgra.size(); i += 4) {
    if (bgra[i] != 0) return;
  }
  for (std::size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
}

}  // namespace

Result<Pixels, BlpError> readBmp(std::span<const std::uint8_t> file) {
  auto checked = checkHeader(file);
  if (!checked) return fail(checked.error());
  const BmpLayout& layout = *checked;

  Pixels out;
  out.width = layout.width;
  out.height = layout.height;
  out.bgra.resize(bgraBytes(layout.width, layout.height));
  const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * 4;
  for (int y = 0; y < layout.height; ++y) {
    const int fileRow = layout.bottomUp ? layout.height - 1 - y : y;
    const std::uint8_t* src =
        file.data() + layout.pixelOffset + layout.stride * static_cast<std::size_t>(fileRow);
    std::uint8_t* dst = out.bgra.data() + rowBytes * static_cast<std::size_t>(y);
    if (layout.bytesPerPixel == 4) {
      std::memcpy(dst, src, rowBytes);
    } else {
      expandRow24(src, layout.width, dst);
    }
  }
  if (layout.bytesPerPixel == 4) makeOpaqueIfAlphaUnused(out.bgra);
  return out;
}

}  // namespace kelvaro::blp
