#include "compose/blp_picture.h"

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "blp/blp_layout.h"
#include "blp/decoder.h"
#include "blp/pixels.h"

namespace kelvaro::compose {
namespace {

using runtime::ImportError;
namespace layout = blp::layout;

// Level 0 of the largest paletted BLP we read (4096 by 4096, 8 alpha bits)
// takes 32 MiB of the file. A JPEG level is copied once more while it is
// decoded, and its pixels take 64 MiB: with this cap a BLP's import holds at
// most about 150 MiB, within the import's budget (a process under 300 MB).
constexpr qint64 kMaxLevelZeroBytes = qint64{40} << 20;

// Enough of the file to know its size and where level 0 ends: the header and,
// for JPEG content, the size of the shared JPEG header.
constexpr qint64 kProbeBytes = layout::kJpegHeader;

struct LevelZero {
  QSize size;
  qint64 end = 0;  // the file's bytes needed to decode level 0
};

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()),
          static_cast<std::size_t>(data.size())};
}

// Rule: only BLP1 is read; sides must lie in 1..kMaxPictureSide (the import's
// cap) and 1..blp::kMaxDimension (the decoder's); level 0 lies after the
// palette or the shared JPEG header, inside the file.
Result<LevelZero, ImportError> checkHeader(std::span<const std::uint8_t> head, qint64 fileSize) {
  if (!startsAsBlp(head)) return fail(ImportError::UnknownFormat);
  if (head[3] != '1') return fail(ImportError::UnsupportedBlp);
  if (head.size() < layout::kHeaderSize) return fail(ImportError::TruncatedData);
  const std::uint32_t width = layout::readU32(head, layout::kWidth);
  const std::uint32_t height = layout::readU32(head, layout::kHeight);
  if (width == 0 || height == 0) return fail(ImportError::BadHeader);
  if (width > std::uint32_t(bitmap::kMaxSide) ||
      height > std::uint32_t(bitmap::kMaxSide))
    return fail(ImportError::PictureTooLarge);
  if (!blp::validDimensions(width, height)) return fail(ImportError::UnsupportedBlp);

  // The decoder reads any content but 1 as JPEG, as the game does.
  const bool paletted = layout::readU32(head, layout::kContent) == layout::kContentPaletted;
  qint64 end = 0;
  if (paletted) {
    end = qint64(layout::kPalette + layout::kPaletteBytes);
  } else {
    if (head.size() < layout::kJpegHeader) return fail(ImportError::TruncatedData);
    end = qint64(layout::kJpegHeader) + layout::readU32(head, layout::kJpegHeaderSize);
  }
  const qint64 chunkEnd = qint64(layout::readU32(head, layout::kMipOffsets)) +
                          qint64(layout::readU32(head, layout::kMipSizes));
  end = std::max(end, chunkEnd);
  if (end > fileSize) return fail(ImportError::TruncatedData);
  if (end > kMaxLevelZeroBytes) return fail(ImportError::NeedsTooMuchMemory);
  return LevelZero{QSize(int(width), int(height)), end};
}

Result<LevelZero, ImportError> readHeader(QIODevice& device) {
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  const QByteArray head = device.peek(kProbeBytes);
  return checkHeader(bytesOf(head), device.size());
}

ImportError fromBlpError(blp::BlpError error) {
  switch (error) {
    case blp::BlpError::Truncated:
      return ImportError::TruncatedData;
    case blp::BlpError::UnsupportedJpeg:
    case blp::BlpError::BadDimensions:
      return ImportError::UnsupportedBlp;
    case blp::BlpError::OutOfMemory:
    case blp::BlpError::TooLarge:
      return ImportError::NeedsTooMuchMemory;
    default:
      return ImportError::DecodeFailed;
  }
}

// Rule: a file without alpha bits is opaque, whatever its alpha bytes hold;
// Format_RGB32 wants them 255.
void makeOpaque(std::vector<std::uint8_t>& bgra) {
  for (std::size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
}

}  // namespace

bool startsAsBlp(std::span<const std::uint8_t> start) {
  return start.size() >= 4 && start[0] == 'B' && start[1] == 'L' && start[2] == 'P' &&
         start[3] >= '0' && start[3] <= '9';
}

Result<QSize, ImportError> readBlpSize(QIODevice& device) {
  const auto level = readHeader(device);
  if (!level) return fail(level.error());
  return level->size;
}

Result<QImage, ImportError> readBlp(QIODevice& device) {
  const auto level = readHeader(device);
  if (!level) return fail(level.error());
  const QByteArray file = device.read(level->end);
  if (file.size() != level->end) return fail(ImportError::ReadFailed);
  auto decoded = blp::decodeBlp(bytesOf(file), 1);
  if (!decoded) return fail(fromBlpError(decoded.error()));

  // The decoded rows are B, G, R, A bytes: QRgb as a little-endian machine
  // stores it, so the picture takes them over without a copy.
  static_assert(std::endian::native == std::endian::little);
  auto bgra = std::make_unique<std::vector<std::uint8_t>>(std::move(decoded->mips.front().bgra));
  const bool hasAlpha = decoded->alphaBits > 0;
  if (!hasAlpha) makeOpaque(*bgra);
  const int width = decoded->width, height = decoded->height;
  std::uint8_t* pixels = bgra->data();
  QImage image(
      pixels, width, height, qsizetype(width) * 4,
      hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
      [](void* owner) { delete static_cast<std::vector<std::uint8_t>*>(owner); }, bgra.get());
  if (image.isNull()) return fail(ImportError::NeedsTooMuchMemory);
  bgra.release();
  return image;
}

}  // namespace kelvaro::compose
