// The picture library: every picture file the program reads, through one
// table of readers (one per format), decoded to bitmap::Pixels with its alpha.
// No Qt, no global state; every function is safe to call from any thread.
//
// Reads BMP, JPEG, PNG, TGA, BLP1, BLP2 and DDS (level 0; texture.h for
// the other levels and what only textures have). The format is told from the
// first bytes, never from the file name: TGA, which has no signature, only
// after every signature failed. Sizes are checked from the header before any
// pixel is decoded: a side over bitmap::kMaxSide (16384) is TooLarge.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "bitmap/pixels.h"
#include "common/result.h"
#include "picture/byte_source.h"
#include "picture/picture_error.h"

namespace kelvaro::picture {

// TGA is decoded whole by stb_image: pictures whose decoded pixels would take
// more than this are refused from the header.
inline constexpr std::int64_t kMaxTgaDecodedBytes = std::int64_t{128} << 20;

// The bytes every probe decides from: a TGA header is 18 bytes long.
inline constexpr std::size_t kProbeBytes = 32;

struct Description {
  std::string_view format;  // "BMP", "JPEG", "PNG", "TGA", "BLP", "DDS"
  int width = 0;            // as shown: a JPEG's EXIF orientation applied
  int height = 0;
  bool hasAlpha = false;  // whether the pixels may be other than opaque
};

struct DecodeRequest {
  // 0: the picture at its own size. Otherwise the most pixels a side the
  // caller needs: see keptSides for the size it is decoded at.
  int keepWithin = 0;
};

struct Sides {
  int width = 0;
  int height = 0;
  friend bool operator==(const Sides&, const Sides&) = default;
};

// Rule: a picture whose larger side is over keepWithin (> 0) is kept with
// that side exactly keepWithin and the other scaled by the same factor,
// rounded to nearest and at least 1; any other picture keeps its own size.
// A reduced picture is area-averaged from the whole picture (JPEG first by
// DCT scaling to the smallest size that still covers it), row by row where
// the format allows, so that a 16384 by 16384 PNG kept within 1024 needs a
// few tens of MB, not the gigabyte of its pixels.
Sides keptSides(int width, int height, const DecodeRequest& request);

// One format. Adding a format is one file with its reader and one row of readers().
struct Reader {
  std::string_view format;      // "PNG"
  std::string_view extensions;  // "png", space-separated, for file dialogs and the desktop file
  // Whether the first kProbeBytes bytes (fewer for a shorter file) are this format's.
  bool (*probe)(std::span<const std::uint8_t> head);
  // What the header tells, from the source's start, checked as decode checks it.
  Result<Description, PictureError> (*describe)(ByteSource&);
  // The picture from the source's start, alpha kept (255 where the format has
  // none), kept as keptSides says. A failure leaves nothing allocated.
  Result<bitmap::Pixels, PictureError> (*decode)(ByteSource&, const DecodeRequest&);
};

// The one table of readers, the formats with signatures first, TGA last.
std::span<const Reader> readers();

// The reader whose probe accepts `head`, tried in table order; null when none does.
const Reader* findReader(std::span<const std::uint8_t> head);

// Whole files and buffers, what every caller uses: opened, told apart,
// described or decoded. An empty file is EmptyFile, an unknown one UnknownFormat.
Result<Description, PictureError> describeFile(const std::filesystem::path& path);
Result<bitmap::Pixels, PictureError> readPicture(const std::filesystem::path& path,
                                                 const DecodeRequest& request = {});
Result<bitmap::Pixels, PictureError> readPicture(std::span<const std::uint8_t> bytes,
                                                 const DecodeRequest& request = {});

// Whether `path` is a regular file whose first bytes a reader accepts: the
// signature check alone, cheap enough for walking folders. A file that
// passes may still turn out damaged when decoded.
bool isPicture(const std::filesystem::path& path);

// The picture as an 8-bit PNG: RGBA, or RGB when every alpha is 255. The
// compression settings are fixed and no time is written, so equal pictures
// give equal bytes. Returns a new buffer the caller owns; an empty picture
// is BadHeader.
Result<std::vector<std::uint8_t>, PictureError> encodePng(const bitmap::Pixels& picture);

}  // namespace kelvaro::picture
