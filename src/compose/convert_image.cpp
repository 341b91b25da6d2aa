#include "compose/convert_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <initializer_list>

#include "bitmap/bmp_file.h"
#include "compose/blp_picture.h"
#include "compose/bmp_stream.h"
#include "compose/jpeg_decode.h"
#include "compose/kept_size.h"
#include "compose/png_stream.h"
#include "compose/row_sink.h"
#include "compose/tga_picture.h"
#include "runtime/files.h"
#include "runtime/quiet_decoding.h"

namespace kelvaro::compose {
namespace {

// Converting this many rows at a time keeps a second full-size copy of a
// large picture out of memory.
constexpr int kStripRows = 64;

enum class Format { Bmp, Jpeg, Png, Blp, Tga };

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.constData()),
          static_cast<std::size_t>(data.size())};
}

// The formats the import offers, by their signatures; TGA, which has none,
// only when no signature matched and its header is plausible.
std::optional<Format> formatOf(const QByteArray& start) {
  auto startsWith = [&](std::initializer_list<std::uint8_t> magic) {
    return start.size() >= qsizetype(magic.size()) &&
           std::equal(magic.begin(), magic.end(),
                      reinterpret_cast<const std::uint8_t*>(start.constData()));
  };
  if (startsWith({'B', 'M'})) return Format::Bmp;
  if (startsWith({0xFF, 0xD8, 0xFF})) return Format::Jpeg;
  if (startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Format::Png;
  if (startsAsBlp(bytesOf(start))) return Format::Blp;
  if (readTgaHeader(bytesOf(start))) return Format::Tga;
  return std::nullopt;
}

// The format of the picture on `device`, from its first bytes (a TGA's whole
// header, which has no signature), read from its current position, which stays.
std::optional<Format> sniffFormat(QIODevice& device) {
  return formatOf(device.peek(qint64(kTgaHeaderBytes)));
}

// The name `info` and messages show for a format.
const char* displayNameOf(Format format) {
  switch (format) {
    case Format::Bmp:
      return "BMP";
    case Format::Jpeg:
      return "JPEG";
    case Format::Png:
      return "PNG";
    case Format::Blp:
      return "BLP";
    case Format::Tga:
      return "TGA";
  }
  return "";
}

const char* qtNameOf(Format format) {
  return format == Format::Bmp ? "bmp" : format == Format::Png ? "png" : "jpeg";
}

ImportError fromFileError(const runtime::FileError& error) {
  switch (error.code) {
    case runtime::FileErrorCode::NotFound:
      return ImportError::FileNotFound;
    case runtime::FileErrorCode::NotAFile:
      return ImportError::NotAFile;
    case runtime::FileErrorCode::TooLarge:
      return ImportError::FileTooLarge;
    case runtime::FileErrorCode::NameNotUtf8:
      return ImportError::NameNotUtf8;
    case runtime::FileErrorCode::LinkLoop:
      return ImportError::LinkLoop;
    default:
      return ImportError::ReadFailed;
  }
}

bool sidesWithin(QSize size, int maxSide) {
  return size.width() >= 1 && size.height() >= 1 && size.width() <= maxSide &&
         size.height() <= maxSide;
}

// Each pixel laid over black, as the 24-bit rows store it.
void writeRowOverBlack(const QRgb* line, std::span<std::uint8_t> bgr) {
  for (std::size_t x = 0; x < bgr.size() / 3; ++x) {
    const QRgb pixel = overBlack(line[x]);
    bgr[3 * x] = static_cast<std::uint8_t>(qBlue(pixel));
    bgr[3 * x + 1] = static_cast<std::uint8_t>(qGreen(pixel));
    bgr[3 * x + 2] = static_cast<std::uint8_t>(qRed(pixel));
  }
}

// Hands out the rows of `image` as 32-bit pixels, converting kStripRows rows
// at a time when it is stored in another format.
class StripRows {
 public:
  explicit StripRows(const QImage& image)
      : image_(image),
        work_(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32) {}
  bool hasAlpha() const { return work_ == QImage::Format_ARGB32; }
  const QRgb* line(int y) {
    if (image_.format() == work_) return reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    if (strip_.isNull() || y < stripTop_ || y >= stripTop_ + strip_.height()) {
      stripTop_ = y;
      const int rows = std::min(kStripRows, image_.height() - y);
      strip_ = image_.copy(0, y, image_.width(), rows).convertToFormat(work_);
    }
    return reinterpret_cast<const QRgb*>(strip_.constScanLine(y - stripTop_));
  }

 private:
  const QImage& image_;
  QImage::Format work_;
  QImage strip_;
  int stripTop_ = 0;
};

// The picture as the bytes of a 24-bit BMP file.
Result<runtime::Bytes, ImportError> encodeOverBlack(const QImage& image) {
  StripRows rows(image);
  auto writeRow = [&](std::size_t y, std::span<std::uint8_t> bgr) {
    if (rows.hasAlpha()) {
      writeRowOverBlack(rows.line(int(y)), bgr);
    } else {
      runtime::writeBgrRow(rows.line(int(y)), bgr);
    }
  };
  auto file = bitmap::bmp24FromRows(image.width(), image.height(), writeRow);
  if (!file) return fail(ImportError::PictureTooLarge);
  return std::move(file).value();
}

// A picture already in memory, area averaged down to `kept`.
Result<QImage, ImportError> reduceImage(const QImage& image, QSize kept) {
  const auto sink = makeRowSink(image.size(), kept);
  if (!sink) return fail(ImportError::NeedsTooMuchMemory);
  StripRows rows(image);
  for (int y = 0; y < image.height(); ++y) sink->addPixels(y, rows.line(y), image.width());
  return sink->take();
}

// What the headers say, before any pixel is decoded.
struct Probe {
  Format format;
  QSize size;                       // as shown
  std::optional<BmpLayout> layout;  // BMP only
  std::optional<TgaHeader> tga;     // TGA only
};

Result<Probe, ImportError> probe(QIODevice& device) {
  if (device.size() == 0) return fail(ImportError::EmptyFile);
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  const auto format = sniffFormat(device);
  if (!format) return fail(ImportError::UnknownFormat);
  switch (*format) {
    case Format::Bmp: {
      auto layout = readBmpLayout(device);
      if (!layout) return fail(layout.error());
      return Probe{*format, layout->size, *layout, std::nullopt};
    }
    case Format::Png: {
      auto size = readPngSize(device);
      if (!size) return fail(size.error());
      return Probe{*format, *size, std::nullopt, std::nullopt};
    }
    case Format::Blp: {
      auto size = readBlpSize(device);
      if (!size) return fail(size.error());
      return Probe{*format, *size, std::nullopt, std::nullopt};
    }
    case Format::Tga: {
      const auto header = readTgaHeader(bytesOf(device.peek(qint64(kTgaHeaderBytes))));
      return Probe{*format, header->size(), std::nullopt, header};
    }
    case Format::Jpeg:
      break;
  }
  auto header = readJpegHeader(device);
  if (!header) return fail(header.error());
  return Probe{*format, header->shown(), std::nullopt, std::nullopt};
}

// Whether the file holds all of the picture's data, where the file's frame
// tells (JPEG's decoder tells while decoding, BLP's header told already), and
// for TGA, which is decoded whole, whether that fits the memory allowed.
std::optional<ImportError> checkComplete(QIODevice& device, const Probe& probe) {
  switch (probe.format) {
    case Format::Bmp:
      return checkBmpComplete(device, *probe.layout);
    case Format::Png:
      return checkPngComplete(device);
    case Format::Tga:
      return checkTga(*probe.tga, device.size());
    case Format::Jpeg:
    case Format::Blp:
      break;
  }
  return std::nullopt;
}

// A picture kept at its own size, through Qt's reader as before.
Result<QImage, ImportError> decodeWithQt(QIODevice& device, const Probe& probe) {
  if (!device.seek(0)) return fail(ImportError::ReadFailed);
  QImageReader reader(&device, qtNameOf(probe.format));
  reader.setDecideFormatFromContent(false);
  reader.setAutoTransform(true);
  runtime::allowLargestPictures();
  QImage image;
  if (!reader.read(&image) || image.size() != probe.size) return fail(ImportError::DecodeFailed);
  return image;
}

// A BLP's level 0 is decoded whole (at most 4096 pixels a side), then kept
// as any picture in memory is.
Result<QImage, ImportError> decodeBlpKept(QIODevice& device, QSize kept) {
  auto image = readBlp(device);
  if (!image || image->size() == kept) return image;
  return reduceImage(*image, kept);
}

Result<QImage, ImportError> decode(QIODevice& device, const Probe& probe, QSize kept) {
  if (probe.format == Format::Jpeg) {
    if (!device.seek(0)) return fail(ImportError::ReadFailed);
    return decodeJpeg(device, kept);
  }
  if (probe.format == Format::Blp) return decodeBlpKept(device, kept);
  if (probe.format == Format::Tga) return decodeTga(device, *probe.tga, kept);
  if (kept == probe.size) return decodeWithQt(device, probe);
  if (probe.format == Format::Png) return decodePngReduced(device, kept);
  return decodeBmpReduced(device, *probe.layout, kept);
}

Result<QImage, ImportError> decodeDevice(QIODevice& device, std::optional<QSize> canvas,
                                         int maxSide) {
  const auto found = probe(device);
  if (!found) return fail(found.error());
  if (!sidesWithin(found->size, std::min(maxSide, kMaxPictureSide)))
    return fail(ImportError::PictureTooLarge);
  if (auto incomplete = checkComplete(device, *found)) return fail(*incomplete);
  return decode(device, *found, keptSize(found->size, canvas));
}

Result<runtime::Bytes, ImportError> convertDevice(QIODevice& device, std::optional<QSize> canvas,
                                                  int maxSide) {
  const auto image = decodeDevice(device, canvas, maxSide);
  if (!image) return fail(image.error());
  return encodeOverBlack(*image);
}

Result<std::unique_ptr<QFile>, ImportError> openPicture(const QString& sourcePath) {
  auto file = runtime::openForReading(sourcePath);
  if (!file) return fail(fromFileError(file.error()));
  return std::move(file).value();
}

}  // namespace

// A file that fails is reported once, by its caller, naming it; what the
// decoders say meanwhile is dropped. (Decoding bytes in memory keeps their
// voices: a fuzzer's crash report must not vanish with them.)
Result<runtime::Bytes, ImportError> convertImageFile(const QString& sourcePath,
                                                     std::optional<QSize> canvas) {
  auto file = openPicture(sourcePath);
  if (!file) return fail(file.error());
  const runtime::QuietDecoding quiet;
  return convertDevice(**file, canvas, kMaxPictureSide);
}

Result<runtime::Bytes, ImportError> convertImageData(std::span<const std::uint8_t> data,
                                                     std::optional<QSize> canvas, int maxSide) {
  QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                           static_cast<qsizetype>(data.size()));
  QBuffer buffer(&raw);
  buffer.open(QIODevice::ReadOnly);
  return convertDevice(buffer, canvas, maxSide);
}

Result<runtime::Bytes, ImportError> convertImage(const QImage& image, std::optional<QSize> canvas) {
  if (image.isNull()) return fail(ImportError::NoPicture);
  if (!sidesWithin(image.size(), kMaxPictureSide)) return fail(ImportError::PictureTooLarge);
  const QSize kept = keptSize(image.size(), canvas);
  if (kept == image.size()) return encodeOverBlack(image);
  const auto reduced = reduceImage(image, kept);
  if (!reduced) return fail(reduced.error());
  return encodeOverBlack(*reduced);
}

Result<QImage, ImportError> readPictureKeepingAlpha(const QString& sourcePath,
                                                    std::optional<QSize> canvas) {
  auto file = openPicture(sourcePath);
  if (!file) return fail(file.error());
  const runtime::QuietDecoding quiet;
  const auto found = probe(**file);
  if (!found) return fail(found.error());
  if (found->format == Format::Blp) return readBlp(**file);
  auto bitmap = convertDevice(**file, canvas, kMaxPictureSide);
  if (!bitmap) return fail(bitmap.error());
  QImage image = runtime::decodePicture(*bitmap);
  if (image.isNull()) return fail(ImportError::DecodeFailed);
  return image;
}

bool isPicture(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;  // a pipe would block the open
  // Unbuffered: the first bytes only, not the buffer's worth.
  QFile file(path);
  return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && sniffFormat(file).has_value();
}

Result<QSize, ImportError> readPictureSize(const QString& sourcePath) {
  const auto header = readPictureHeader(sourcePath);
  if (!header) return fail(header.error());
  return header->size;
}

Result<PictureHeader, ImportError> readPictureHeader(const QString& sourcePath) {
  auto file = openPicture(sourcePath);
  if (!file) return fail(file.error());
  const runtime::QuietDecoding quiet;
  const auto found = probe(**file);
  if (!found) return fail(found.error());
  return PictureHeader{QString::fromLatin1(displayNameOf(found->format)), found->size};
}

Result<QImage, ImportError> decodeImageFile(const QString& sourcePath) {
  auto file = openPicture(sourcePath);
  if (!file) return fail(file.error());
  const runtime::QuietDecoding quiet;
  const auto image = decodeDevice(**file, std::nullopt, kMaxPictureSide);
  if (!image) return fail(image.error());
  return image->convertToFormat(QImage::Format_ARGB32);
}

}  // namespace kelvaro::compose
