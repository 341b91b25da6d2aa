// TGA pictures: told apart by a plausible header (the format has no
// signature), checked for length and memory from it, decoded by stb_image.
//
// Reads image types 1, 2, 3 and their run-length forms 9, 10, 11: colour
// mapped with 8 or 16-bit indices into 8, 15, 16, 24 or 32-bit entries,
// true colour of 15, 16, 24 or 32 bits, grey of 8 bits or 16 (grey and
// alpha); rows bottom-up or top-down, left to right or right to left. 15 and
// 16-bit colours are opaque; 32-bit ones, and 16-bit grey, carry alpha when
// the header counts attribute bits (else they are opaque). Does not read:
// colour maps whose first entry index is not 0, interleaved rows, pictures
// whose decoded pixels would take more than kMaxTgaDecodedBytes.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>
#include <span>

#include "common/result.h"
#include "system/problems.h"

namespace kelvaro::compose {

// stb_image decodes a whole TGA picture at once, and a run-length one cannot
// be read in bands without a scan of its own: its decoded pixels (1 to 4
// bytes each) may take at most this much, 32 Mpixels of 32-bit colour (8192
// by 4096), so that an import stays within its budget (a process under 300
// MB) beside the kept picture.
inline constexpr std::int64_t kMaxTgaDecodedBytes = std::int64_t{128} << 20;

inline constexpr std::size_t kTgaHeaderBytes = 18;

struct TgaHeader {
  int idLength = 0;
  int colourMapType = 0;  // 0 none, 1 present
  int imageType = 0;      // 1, 2, 3; 9, 10, 11 run-length encoded
  int mapFirst = 0;
  int mapLength = 0;
  int mapEntryBits = 0;
  int width = 0;
  int height = 0;
  int pixelBits = 0;
  std::uint8_t descriptor = 0;  // bit 4 right to left, bit 5 top-down

  bool runLength() const { return imageType >= 9; }
  bool colourMapped() const { return imageType == 1 || imageType == 9; }
  QSize size() const { return {width, height}; }
  // The channels stb_image decodes it into: 1 grey, 2 grey and alpha, 3, 4.
  int channels() const;
  // Where the pixel data starts: after the header, the id field and the colour map.
  std::int64_t dataStart() const;
};

// The header when the first bytes of a file are a plausible TGA header: a
// known image type, colour-map fields that fit it, a known pixel depth,
// nonzero sides, no interleaving. Without a signature this is a guess, so
// callers try it only after every format that has one.
std::optional<TgaHeader> readTgaHeader(std::span<const std::uint8_t> start);

// What the header alone refuses for a file of `fileSize` bytes: a colour map
// we do not read (DecodeFailed), data that would need more memory than
// allowed, a file shorter than its colour map or, uncompressed, its pixels
// (TruncatedData).
std::optional<runtime::ImportError> checkTga(const TgaHeader& header, std::int64_t fileSize);

// Decodes the file `device` holds (whose header is `header`, passed by
// checkTga) into a Format_RGB32 picture of `kept`, each pixel laid over
// black. Run-length data that ends before the last pixel is TruncatedData.
Result<QImage, runtime::ImportError> decodeTga(QIODevice& device, const TgaHeader& header,
                                               QSize kept);

}  // namespace kelvaro::compose
