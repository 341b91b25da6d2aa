// TGA through stb_image, told apart by a plausible header (the format has no
// signature). Reads image types 1, 2, 3 and their run-length forms 9, 10,
// 11: colour-mapped with 8 or 16-bit indices into 8, 15, 16, 24 or 32-bit
// entries, true colour of 15, 16, 24 or 32 bits, grey of 8 bits or 16 (grey
// and alpha); rows bottom-up or top-down, left to right or right to left.
// 15 and 16-bit colours are opaque; 32-bit ones and 16-bit grey keep their
// alpha when the header counts attribute bits (writers that count none tend
// to leave that byte 0: read as alpha, the picture would vanish). Does not
// read: colour maps whose first entry index is not 0, interleaved rows,
// pictures whose decoded pixels would take more than kMaxTgaDecodedBytes
// (stb_image decodes a picture whole).
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "picture/kept_rows.h"
#include "picture/reader_support.h"

// stb_image from Debian's libstb-dev, its TGA reader alone, every function
// private to this file: no other format can be read through it by accident.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kelvaro::picture {
namespace {

// 32 Mpixels of 32-bit colour (8192 by 4096): a decode stays within the
// budget of a process under 300 MB beside the kept picture.
constexpr std::size_t kTgaHeaderBytes = 18;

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
  std::uint8_t descriptor = 0;  // bits 0-3 attribute bits, 4 right to left, 5 top-down

  bool runLength() const { return imageType >= 9; }
  bool colourMapped() const { return imageType == 1 || imageType == 9; }
  bool grey() const { return imageType == 3 || imageType == 11; }
  bool rightToLeft() const { return (descriptor & 0x10) != 0; }
  // The channels stb_image decodes it into: 1 grey, 2 grey and alpha, 3, 4.
  int channels() const {
    switch (colourMapped() ? mapEntryBits : pixelBits) {
      case 8:
        return 1;
      case 16:
        return grey() ? 2 : 3;
      case 32:
        return 4;
      default:
        return 3;
    }
  }
  bool hasAlpha() const { return (channels() == 2 || channels() == 4) && (descriptor & 0x0F) != 0; }
};

bool isOneOf(int value, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Rule: the bytes a stored pixel (or colour-map entry) takes, 15 bits in two.
std::int64_t bytesPerPixel(int bits) {
  return (bits + 7) / 8;
}

// Rule: a colour-mapped type has a colour map of known entry size and 8 or
// 16-bit indices; the others have none (its fields zero) and a depth of
// their kind; sides are nonzero and the rows are not interleaved.
std::optional<TgaHeader> readTgaHeader(std::span<const std::uint8_t> head) {
  if (head.size() < kTgaHeaderBytes) return std::nullopt;
  TgaHeader h;
  h.idLength = head[0];
  h.colourMapType = head[1];
  h.imageType = head[2];
  h.mapFirst = int(littleEndian16(head, 3));
  h.mapLength = int(littleEndian16(head, 5));
  h.mapEntryBits = head[7];
  h.width = int(littleEndian16(head, 12));
  h.height = int(littleEndian16(head, 14));
  h.pixelBits = head[16];
  h.descriptor = head[17];
  if (h.width == 0 || h.height == 0 || (h.descriptor & 0xC0) != 0) return std::nullopt;
  if (h.colourMapped()) {
    if (h.colourMapType != 1 || h.mapLength == 0 || !isOneOf(h.mapEntryBits, {8, 15, 16, 24, 32}) ||
        !isOneOf(h.pixelBits, {8, 16}))
      return std::nullopt;
    return h;
  }
  if (!isOneOf(h.imageType, {2, 3, 10, 11})) return std::nullopt;
  if (h.colourMapType != 0 || h.mapFirst != 0 || h.mapLength != 0) return std::nullopt;
  if (!isOneOf(h.pixelBits, h.grey() ? std::initializer_list<int>{8, 16}
                                     : std::initializer_list<int>{15, 16, 24, 32}))
    return std::nullopt;
  return h;
}

bool probeTga(std::span<const std::uint8_t> head) {
  return readTgaHeader(head).has_value();
}

// Rule: refused from the header and the file's length alone: a colour map
// not starting at entry 0 (stb_image cannot place its entries), sides over
// the cap, decoded pixels over kMaxTgaDecodedBytes, a file shorter than its
// colour map or, uncompressed, its pixels.
Result<TgaHeader, PictureError> checkTga(ByteSource& source) {
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  const auto head = source.readUpTo(kTgaHeaderBytes);
  const auto h = readTgaHeader(head);
  if (!h)
    return fail(head.size() < kTgaHeaderBytes ? PictureError::Truncated : PictureError::BadHeader);
  if (h->colourMapped() && h->mapFirst != 0) return fail(PictureError::TgaColourMapStart);
  if (auto error = checkSides(h->width, h->height)) return fail(*error);
  const std::int64_t pixels = std::int64_t{h->width} * h->height;
  if (pixels * h->channels() > kMaxTgaDecodedBytes) return fail(PictureError::NeedsTooMuchMemory);
  const std::int64_t map =
      h->colourMapType == 1 ? std::int64_t{h->mapLength} * bytesPerPixel(h->mapEntryBits) : 0;
  const std::int64_t stored = h->runLength() ? 0 : pixels * bytesPerPixel(h->pixelBits);
  if (source.size() < std::uint64_t(std::int64_t{kTgaHeaderBytes} + h->idLength + map + stored))
    return fail(PictureError::Truncated);
  return *h;
}

Result<Description, PictureError> describeTga(ByteSource& source) {
  const auto h = checkTga(source);
  if (!h) return fail(h.error());
  return Description{"TGA", h->width, h->height, h->hasAlpha()};
}

// Reads for stb_image from the source. stb asks for more only when it needs
// a byte it has not got, so a read that finds the source at its end means
// the data ended before the picture did (stb itself would carry on with zeros).
struct StbInput {
  ByteSource* source;
  bool ranOut = false;
};

int readBytes(void* user, char* data, int size) {
  auto* input = static_cast<StbInput*>(user);
  const std::size_t got =
      size > 0 ? input->source->readSome({reinterpret_cast<std::uint8_t*>(data), std::size_t(size)})
               : 0;
  if (got == 0) input->ranOut = true;
  return int(got);
}

void skipBytes(void* user, int count) {
  auto* input = static_cast<StbInput*>(user);
  ByteSource& source = *input->source;
  if (count < 0 || !source.seek(source.position() + std::uint64_t(count))) input->ranOut = true;
}

int atEnd(void* user) {
  return static_cast<StbInput*>(user)->source->atEnd() ? 1 : 0;
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Rule: stb_image gives rows top-down, channels grey, grey and alpha, RGB or
// RGBA; a row's stored pixels may still run right to left; the second or
// fourth channel is alpha only when the header counts attribute bits.
void toBgra(const stbi_uc* row, int width, const TgaHeader& h, std::uint8_t* bgra) {
  const int channels = h.channels();
  const bool alpha = h.hasAlpha();
  for (int x = 0; x < width; ++x, bgra += 4) {
    const stbi_uc* p =
        row + std::size_t(h.rightToLeft() ? width - 1 - x : x) * std::size_t(channels);
    const bool colour = channels >= 3;
    bgra[0] = colour ? p[2] : p[0];
    bgra[1] = colour ? p[1] : p[0];
    bgra[2] = p[0];
    bgra[3] = !alpha ? 255 : channels == 2 ? p[1] : p[3];
  }
}

Result<bitmap::Pixels, PictureError> decodeTgaChecked(ByteSource& source,
                                                      const DecodeRequest& request) {
  const auto h = checkTga(source);
  if (!h) return fail(h.error());
  if (!source.seek(0)) return fail(PictureError::ReadFailed);
  StbInput input{&source};
  const stbi_io_callbacks callbacks{readBytes, skipBytes, atEnd};
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_callbacks(&callbacks, &input, &width, &height, &channels, 0));
  if (input.ranOut) return fail(source.shortReadError());
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    const bool memory = reason != nullptr && std::strcmp(reason, "outofmem") == 0;
    return fail(memory ? PictureError::NeedsTooMuchMemory : PictureError::Corrupt);
  }
  if (width != h->width || height != h->height || channels != h->channels())
    return fail(PictureError::Corrupt);

  const Sides kept = keptSides(width, height, request);
  KeptRows rows(width, height, kept.width, kept.height);
  const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
  std::vector<std::uint8_t> bgra(bitmap::bgraBytes(width, 1));
  for (int y = 0; y < height; ++y) {
    toBgra(pixels.get() + std::size_t(y) * rowBytes, width, *h, bgra.data());
    rows.addPixels(y, bgra.data(), width);
  }
  return rows.take();
}

Result<bitmap::Pixels, PictureError> decodeTga(ByteSource& source, const DecodeRequest& request) {
  return withMemoryGuard([&] { return decodeTgaChecked(source, request); });
}

}  // namespace

const Reader kTgaReader{"TGA", "tga", probeTga, describeTga, decodeTga};

}  // namespace kelvaro::picture
