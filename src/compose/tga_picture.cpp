#include "compose/tga_picture.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "compose/row_sink.h"

// stb_image from Debian's libstb-dev, its TGA reader alone, every function
// private to this file: no other format can be read through it by accident.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace kelvaro::compose {
namespace {

using runtime::ImportError;

int u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

bool isOneOf(int value, std::initializer_list<int> allowed) {
  for (int a : allowed)
    if (value == a) return true;
  return false;
}

// Rule: the bytes a stored pixel (or colour-map index) takes, 15 bits in two.
std::int64_t bytesPerPixel(int bits) {
  return (bits + 7) / 8;
}

// Reads for stb_image from the device. stb asks for more only when it needs
// a byte it has not got, so a read that finds the device at its end means
// the data ended before the picture did (stb itself would carry on with
// zeros).
struct DeviceSource {
  QIODevice* device;
  bool ranOut = false;
};

int readBytes(void* user, char* data, int size) {
  auto* source = static_cast<DeviceSource*>(user);
  const qint64 read = size > 0 ? source->device->read(data, size) : 0;
  if (read <= 0) {
    source->ranOut = true;
    return 0;
  }
  return int(read);
}

void skipBytes(void* user, int count) {
  auto* source = static_cast<DeviceSource*>(user);
  const qint64 to = source->device->pos() + count;
  if (to > source->device->size() || !source->device->seek(to)) source->ranOut = true;
}

int atEnd(void* user) {
  return static_cast<DeviceSource*>(user)->device->atEnd() ? 1 : 0;
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Rule: stb_image gives rows top-down, channels grey, grey and alpha, RGB or
// RGBA; the stored order of a row's pixels may still run right to left, and
// a fourth (or second) channel is alpha only when the header counts
// attribute bits, else the picture is opaque.
void toQRgb(const stbi_uc* row, int width, int channels, bool rightToLeft, bool hasAlpha,
            QRgb* out) {
  for (int x = 0; x < width; ++x) {
    const stbi_uc* p = row + std::size_t(rightToLeft ? width - 1 - x : x) * std::size_t(channels);
    switch (channels) {
      case 1:
        out[x] = qRgb(p[0], p[0], p[0]);
        break;
      case 2:
        out[x] = qRgba(p[0], p[0], p[0], hasAlpha ? p[1] : 255);
        break;
      case 3:
        out[x] = qRgb(p[0], p[1], p[2]);
        break;
      default:
        out[x] = qRgba(p[0], p[1], p[2], hasAlpha ? p[3] : 255);
        break;
    }
  }
}

}  // namespace

int TgaHeader::channels() const {
  const int bits = colourMapped() ? mapEntryBits : pixelBits;
  const bool grey = imageType == 3 || imageType == 11;
  switch (bits) {
    case 8:
      return 1;
    case 16:
      return grey ? 2 : 3;
    case 32:
      return 4;
    default:
      return 3;
  }
}

std::int64_t TgaHeader::dataStart() const {
  const std::int64_t map =
      colourMapType == 1 ? std::int64_t{mapLength} * bytesPerPixel(mapEntryBits) : 0;
  return std::int64_t{kTgaHeaderBytes} + idLength + map;
}

// Rule: a colour-mapped type has a colour map of known entry size and 8 or
// 16-bit indices; the others have none (its fields zero) and a depth of their
// kind; sides are nonzero and the rows are not interleaved.
std::optional<TgaHeader> readTgaHeader(std::span<const std::uint8_t> start) {
  if (start.size() < kTgaHeaderBytes) return std::nullopt;
  TgaHeader h;
  h.idLength = start[0];
  h.colourMapType = start[1];
  h.imageType = start[2];
  h.mapFirst = u16At(start, 3);
  h.mapLength = u16At(start, 5);
  h.mapEntryBits = start[7];
  h.width = u16At(start, 12);
  h.height = u16At(start, 14);
  h.pixelBits = start[16];
  h.descriptor = start[17];

  if (h.width == 0 || h.height == 0 || (h.descriptor & 0xC0) != 0) return std::nullopt;
  switch (h.imageType) {
    case 1:
    case 9:
      if (h.colourMapType != 1 || h.mapLength == 0 ||
          !isOneOf(h.mapEntryBits, {8, 15, 16, 24, 32}) || !isOneOf(h.pixelBits, {8, 16}))
        return std::nullopt;
      return h;
    case 2:
    case 10:
    case 3:
    case 11: {
      const bool grey = h.imageType == 3 || h.imageType == 11;
      if (h.colourMapType != 0 || h.mapFirst != 0 || h.mapLength != 0) return std::nullopt;
      if (!isOneOf(h.pixelBits, grey ? std::initializer_list<int>{8, 16}
                                     : std::initializer_list<int>{15, 16, 24, 32}))
        return std::nullopt;
      return h;
    }
    default:
      return std::nullopt;
  }
}

std::optional<ImportError> checkTga(const TgaHeader& h, std::int64_t fileSize) {
  // stb_image would skip bytes where the colour map's first index is; it
  // cannot place the entries, so such a map is not read at all.
  if (h.colourMapped() && h.mapFirst != 0) return ImportError::DecodeFailed;
  const std::int64_t pixels = std::int64_t{h.width} * h.height;
  if (pixels * h.channels() > kMaxTgaDecodedBytes) return ImportError::NeedsTooMuchMemory;
  const std::int64_t stored = h.runLength() ? 0 : pixels * bytesPerPixel(h.pixelBits);
  if (fileSize < h.dataStart() + stored) return ImportError::TruncatedData;
  return std::nullopt;
}

Result<QImage, ImportError> decodeTga(QIODevice& device, const TgaHeader& header, QSize kept) {
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  DeviceSource source{&device};
  const stbi_io_callbacks callbacks{readBytes, skipBytes, atEnd};
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 0));
  if (source.ranOut) return fail(ImportError::TruncatedData);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    const bool memory = reason != nullptr && std::strcmp(reason, "outofmem") == 0;
    return fail(memory ? ImportError::NeedsTooMuchMemory : ImportError::DecodeFailed);
  }
  if (QSize(width, height) != header.size() || channels != header.channels())
    return fail(ImportError::DecodeFailed);

  const auto sink = makeRowSink(header.size(), kept);
  if (!sink) return fail(ImportError::NeedsTooMuchMemory);
  const bool rightToLeft = (header.descriptor & 0x10) != 0;
  // Writers that leave the attribute bits unset tend to leave the fourth
  // byte zero too: read as alpha, the picture would import black.
  const bool hasAlpha = (header.descriptor & 0x0F) != 0;
  const std::size_t rowBytes = std::size_t(width) * std::size_t(channels);
  std::vector<QRgb> line(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    toQRgb(pixels.get() + std::size_t(y) * rowBytes, width, channels, rightToLeft, hasAlpha,
           line.data());
    sink->addPixels(y, line.data(), width);
  }
  return sink->take();
}

}  // namespace kelvaro::compose
