#include "compose/convert_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <initializer_list>

#include "bitmap/bmp_file.h"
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

// Each pixel laid over black, as the 24-bit rows store it.
void writeRowOverBlack(const QRgb* line, std::span<std::uint8_t> bgr) {
  for (std::size_t x = 0; x < bgr.size() / 3; ++x) {
    const auto a = static_cast<unsigned>(qAlpha(line[x]));
    bgr[3 * x] = overBlack(static_cast<unsigned>(qBlue(line[x])), a);
    bgr[3 * x + 1] = overBlack(static_cast<unsigned>(qGreen(line[x])), a);
    bgr[3 * x + 2] = overBlack(static_cast<unsigned>(qRed(line[x])), a);
  }
}

// The picture as the bytes of a 24-bit BMP file. A picture in another format
// than the one its rows are read in is converted kStripRows rows at a time.
Result<runtime::Bytes, ImportError> encodeOverBlack(const QImage& image) {
  const bool alpha = image.hasAlphaChannel();
  const QImage::Format work = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  const bool direct = image.format() == work;
  QImage strip;
  int stripTop = 0;
  auto line = [&](int y) {
    if (direct) return reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if (strip.isNull() || y >= stripTop + strip.height()) {
      stripTop = y;
      const int rows = std::min(kStripRows, image.height() - y);
      strip = image.copy(0, y, image.width(), rows).convertToFormat(work);
    }
    return reinterpret_cast<const QRgb*>(strip.constScanLine(y - stripTop));
  };
  auto writeRow = [&](std::size_t y, std::span<std::uint8_t> bgr) {
    if (alpha) {
      writeRowOverBlack(line(int(y)), bgr);
    } else {
      runtime::writeBgrRow(line(int(y)), bgr);
    }
  };
  auto file = bitmap::bmp24FromRows(image.width(), image.height(), writeRow);
  if (!file) return fail(ImportError::PictureTooLarge);
  return std::move(file).value();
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
