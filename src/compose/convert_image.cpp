#include "compose/convert_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <initializer_list>

#include "runtime/files.h"
#include "runtime/quiet_decoding.h"

namespace kelvaro::compose {
namespace {

// Converting this many rows at a time keeps a second full-size copy of a
// large picture out of memory.
constexpr int kStripRows = 64;

// The three formats the import offers, by their signatures.
const char* formatOf(std::span<const std::uint8_t> data) {
  auto startsWith = [&](std::initializer_list<std::uint8_t> magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
  };
  if (startsWith({'B', 'M'})) return "bmp";
  if (startsWith({0xFF, 0xD8, 0xFF})) return "jpeg";
  if (startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "png";
  return nullptr;
}

ImportError fromFileError(const runtime::FileError& error) {
  switch (error.code) {
    case runtime::FileErrorCode::NotFound:
      return ImportError::FileNotFound;
    case runtime::FileErrorCode::NotAFile:
      return ImportError::NotAFile;
    case runtime::FileErrorCode::TooLarge:
      return ImportError::FileTooLarge;
    default:
      return ImportError::ReadFailed;
  }
}

bool sidesWithinCap(QSize size) {
  return size.width() >= 1 && size.height() >= 1 && size.width() <= kMaxPictureSide &&
         size.height() <= kMaxPictureSide;
}

// One colour value of a pixel with coverage `alpha` laid over black, rounded.
std::uint8_t overBlack(unsigned value, unsigned alpha) {
  return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

// Blue, green, red of each pixel, as the 24-bit rows store them.
void writeOpaqueRow(const QRgb* line, std::size_t width, std::uint8_t* dst) {
  for (std::size_t x = 0; x < width; ++x, dst += 3) {
    dst[0] = static_cast<std::uint8_t>(qBlue(line[x]));
    dst[1] = static_cast<std::uint8_t>(qGreen(line[x]));
    dst[2] = static_cast<std::uint8_t>(qRed(line[x]));
  }
}

void writeRowOverBlack(const QRgb* line, std::size_t width, std::uint8_t* dst) {
  for (std::size_t x = 0; x < width; ++x, dst += 3) {
    const auto a = static_cast<unsigned>(qAlpha(line[x]));
    dst[0] = overBlack(static_cast<unsigned>(qBlue(line[x])), a);
    dst[1] = overBlack(static_cast<unsigned>(qGreen(line[x])), a);
    dst[2] = overBlack(static_cast<unsigned>(qRed(line[x])), a);
  }
}

void putLe32(runtime::Bytes& out, std::size_t position, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[position - 1 + i] = std::uint8_t(value >> (8 * i));
}

// The 54-byte header every canvas picture carries: bfSize, bfOffBits 54,
// biSize 40, width, height (positive: bottom-up), 1 plane, 24 bits, biSizeImage.
void writeHeader(runtime::Bytes& out, std::uint32_t width, std::uint32_t height,
                 std::uint32_t imageSize) {
  out[0] = 'B';
  out[1] = 'M';
  putLe32(out, bitmap::kFileSizePos, std::uint32_t(bitmap::kHeaderSize) + imageSize);
  putLe32(out, 11, std::uint32_t(bitmap::kHeaderSize));
  putLe32(out, 15, 40);
  putLe32(out, bitmap::kWidthPos, width);
  putLe32(out, bitmap::kHeightPos, height);
  out[26] = 1;
  out[28] = 24;
  putLe32(out, bitmap::kImageSizePos, imageSize);
}

// Writes a picture whose sides are within the cap as a 24-bit bottom-up BMP,
// rows padded with zero bytes to a multiple of 4. Sizes cannot overflow: with
// both sides at most 16384 the pixel data stays under 2^30 bytes.
runtime::Bytes encodeOverBlack(const QImage& image) {
  const auto width = static_cast<std::size_t>(image.width());
  const auto height = static_cast<std::size_t>(image.height());
  const std::size_t rowLength = (bitmap::kBytesPerPixel * width + 3) & ~std::size_t{3};
  const std::size_t imageSize = rowLength * height;
  runtime::Bytes out(bitmap::kHeaderSize + imageSize, 0);
  writeHeader(out, std::uint32_t(width), std::uint32_t(height), std::uint32_t(imageSize));

  const bool alpha = image.hasAlphaChannel();
  const QImage::Format work = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  for (int top = 0; top < image.height(); top += kStripRows) {
    const int rows = std::min(kStripRows, image.height() - top);
    const bool direct = image.format() == work;
    const QImage strip =
        direct ? image : image.copy(0, top, image.width(), rows).convertToFormat(work);
    for (int r = 0; r < rows; ++r) {
      const int y = top + r;
      const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(direct ? y : r));
      std::uint8_t* dst =
          out.data() + bitmap::kHeaderSize + (height - 1 - std::size_t(y)) * rowLength;
      if (alpha) {
        writeRowOverBlack(line, width, dst);
      } else {
        writeOpaqueRow(line, width, dst);
      }
    }
  }
  return out;
}

}  // namespace

// A file that fails is reported once, by its caller, naming it; what the
// decoders say meanwhile is dropped. (Decoding bytes in memory keeps their
// voices: a fuzzer's crash report must not vanish with them.)
Result<runtime::Bytes, ImportError> convertImageFile(const QString& sourcePath) {
  auto data = runtime::readWholeFile(sourcePath);
  if (!data) return fail(fromFileError(data.error()));
  const runtime::QuietDecoding quiet;
  return convertImageData(*data);
}

// Decodes with the reader of the format the signature names, checking the
// size in the header before any pixel is decoded.
Result<runtime::Bytes, ImportError> convertImageData(std::span<const std::uint8_t> data,
                                                     int maxSide) {
  if (data.empty()) return fail(ImportError::EmptyFile);
  const char* format = formatOf(data);
  if (format == nullptr) return fail(ImportError::UnknownFormat);

  QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                           static_cast<qsizetype>(data.size()));
  QBuffer buffer(&raw);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  reader.setAutoTransform(true);
  const QSize reported = reader.size();
  const qint64 width = reported.width();
  qint64 height = reported.height();
  if (width > 0 && height < 0) height = -height;  // Qt's BMP reader: a top-down picture
  if (width <= 0 || height <= 0) return fail(ImportError::BadHeader);
  if (width > std::min(maxSide, kMaxPictureSide) || height > std::min(maxSide, kMaxPictureSide)) {
    return fail(ImportError::PictureTooLarge);
  }
  runtime::allowLargestPictures();
  QImage image;
  if (!reader.read(&image) || image.isNull()) return fail(ImportError::DecodeFailed);
  return convertImage(image);
}

Result<runtime::Bytes, ImportError> convertImage(const QImage& image) {
  if (image.isNull()) return fail(ImportError::NoPicture);
  if (!sidesWithinCap(image.size())) return fail(ImportError::PictureTooLarge);
  runtime::allowLargestPictures();
  return encodeOverBlack(image);
}

}  // namespace kelvaro::compose
