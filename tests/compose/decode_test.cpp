// Large pictures decoded reduced, and the JPEG decoder beside Qt's: the size
// a picture is kept at, area averaging against its slow twin, JPEG at its own
// size byte for byte as Qt's reader gives it, and every kind of large picture
// looking on its canvas as the whole picture smoothly scaled would.
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <numeric>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include "compose/area_average.h"
#include "compose/convert_image.h"
#include "compose/import.h"
#include "compose/kept_size.h"
#include "fixtures.h"
#include "system/error_texts.h"

using namespace kelvaro;
using kelvaro::testing::Harness;
using kelvaro::testing::sizeOf;
using kelvaro::testing::writeBytes;
using kelvaro::testing::writeImage;

// Registers ImportError with Qt's meta-type system so values of it can be held in a QVariant.
Q_DECLARE_METATYPE(compose::ImportError)

namespace {

// Every canvas in these tests is 64 by 64; with the 16-canvas-pixel limit tested below, that caps
// a kept side at 1024.
constexpr QSize kCanvas(64, 64);

// Smooth colour fields with fine texture, like a photograph.
QImage photo(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      // A value from 0 to 15 that changes from pixel to pixel, added to all three channels so the
      // picture has fine detail that a smooth scale has to average out.
      const int texture = ((x * 7919) ^ (y * 104729)) & 15;
      line[x] =
          qRgb((x * 200 / size.width() + texture) & 255, (y * 180 / size.height() + texture) & 255,
               ((x + y) * 100 / (size.width() + size.height()) + 60 + texture) & 255);
    }
  }
  return image;
}

// Every channel of every pixel within `tolerance`; reports the largest difference.
void expectNear(const QImage& actual, const QImage& expected, int tolerance) {
  // QCOMPARE returns from this helper on a size mismatch, so the pixel loop only runs on equal
  // sizes.
  QCOMPARE(actual.size(), expected.size());
  int worst = 0;
  QPoint where;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                              std::abs(qBlue(a) - qBlue(e))});
      // The strict > keeps the first position, in row order, where the largest difference occurs.
      if (d > worst) worst = d, where = QPoint(x, y);
    }
  }
  QVERIFY2(
      worst <= tolerance,
      qPrintable(
          QStringLiteral("differs by %1 at (%2, %3)").arg(worst).arg(where.x()).arg(where.y())));
}

// The whole picture as Qt's reader gives it, laid over black and smoothly
// scaled to the canvas: what the canvas showed before pictures were reduced.
QImage wholePictureOnCanvas(const QString& file) {
  QImageReader reader(file);
  reader.setAutoTransform(true);
  // 0 removes Qt's image allocation limit for the whole process, so the reference read is never
  // refused for its size.
  QImageReader::setAllocationLimit(0);
  const QImage picture = reader.read();
  // Drawing onto an opaque black image composites translucent pixels over black, giving an opaque
  // look that a 24-bit canvas picture can be compared with.
  QImage overBlack(picture.size(), QImage::Format_RGB32);
  overBlack.fill(Qt::black);
  QPainter(&overBlack).drawImage(0, 0, picture);
  // IgnoreAspectRatio stretches each picture to fill all 64 by 64 pixels, whatever its
  // proportions.
  return overBlack.scaled(kCanvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// --- writers of what Qt's writers do not write ----------------------------------

struct PngWrite {
  png_structp png;
  png_infop info;
  std::FILE* file;
};

bool writeInterlacedRgba(PngWrite* w, const QImage& rgba, std::vector<png_bytep>& rows) {
  // libpng reports errors by longjmp back to this point; the call then returns false, and the
  // caller still destroys the structures and closes the file.
  if (setjmp(png_jmpbuf(w->png))) return false;
  png_init_io(w->png, w->file);
  png_set_compression_level(w->png, 1);
  // Adam7 interlacing stores the picture as seven passes over subsets of pixels, so a reader gets
  // each row in pieces.
  png_set_IHDR(w->png, w->info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w->png, w->info);
  png_write_image(w->png, rows.data());
  png_write_end(w->png, w->info);
  return true;
}

// An Adam7-interlaced 8-bit RGBA PNG of `image`.
QString writeInterlacedPng(const QString& path, const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  std::vector<png_bytep> rows;
  // The row pointers point into rgba, which outlives the write; const_cast only satisfies libpng's
  // non-const row type.
  for (int y = 0; y < rgba.height(); ++y) rows.push_back(const_cast<uchar*>(rgba.constScanLine(y)));
  // If fopen fails, file is null and nothing is written, but the libpng structures are still
  // created here and destroyed below.
  PngWrite w{png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr), nullptr,
             std::fopen(QFile::encodeName(path).constData(), "wb")};
  w.info = png_create_info_struct(w.png);
  const bool written = w.file && writeInterlacedRgba(&w, rgba, rows);
  png_destroy_write_struct(&w.png, &w.info);
  // An empty string on any failure, including a failed close; the test rows catch it with isEmpty.
  return (w.file && std::fclose(w.file) == 0 && written) ? path : QString();
}

struct JpegWrite {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  unsigned char* data;
  unsigned long size;
};

// A CMYK JPEG as Adobe writes it (inverted), from 4 bytes a pixel.
QByteArray cmykJpeg(int width, int height, const std::vector<JSAMPLE>& cmyk) {
  // Value-initialised, so data starts null and size zero, which jpeg_mem_dest takes as a request
  // to allocate its own output buffer.
  JpegWrite w{};
  w.cinfo.err = jpeg_std_error(&w.err);
  jpeg_create_compress(&w.cinfo);
  jpeg_mem_dest(&w.cinfo, &w.data, &w.size);
  w.cinfo.image_width = JDIMENSION(width);
  w.cinfo.image_height = JDIMENSION(height);
  w.cinfo.input_components = 4;
  w.cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&w.cinfo);
  // TRUE forces baseline-compatible quantisation tables.
  jpeg_set_quality(&w.cinfo, 95, TRUE);
  jpeg_start_compress(&w.cinfo, TRUE);
  for (int y = 0; y < height; ++y) {
    // Row y starts y times width times 4 samples into the buffer; the size_t casts keep that
    // product out of int arithmetic.
    JSAMPROW row = const_cast<JSAMPLE*>(&cmyk[std::size_t(y) * std::size_t(width) * 4]);
    jpeg_write_scanlines(&w.cinfo, &row, 1);
  }
  jpeg_finish_compress(&w.cinfo);
  jpeg_destroy_compress(&w.cinfo);
  // The buffer was allocated by libjpeg's memory destination with malloc, so it is copied into the
  // QByteArray and released with free.
  const QByteArray bytes(reinterpret_cast<const char*>(w.data), qsizetype(w.size));
  std::free(w.data);
  return bytes;
}

// `jpeg` with an EXIF block right after its start marker whose IFD0 holds
// `orientation`, in big-endian (Motorola) or little-endian (Intel) order.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool intel = false) {
  QByteArray tiff = QByteArray::fromHex(intel ? "49492a0008000000"
                                                "0100"
                                                "120103000100000000000000"
                                                "00000000"
                                              : "4d4d002a00000008"
                                                "0001"
                                                "011200030000000100000000"
                                                "00000000");
  const int value = 8 + 2 + 8;  // the entry's value field
  // 8 bytes of TIFF header, 2 of entry count and 8 of tag, type and count put the value at byte
  // 18; a SHORT sits in its first two bytes, so its low byte is at 18 in Intel order and at 19 in
  // Motorola order.
  tiff[value + (intel ? 0 : 1)] = char(orientation);
  // The APP1 payload is the Exif identifier and two zero bytes, followed by the TIFF data.
  const QByteArray payload = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
  QByteArray segment = QByteArray::fromHex("ffe1");
  // The big-endian segment length counts its own two bytes, hence the + 2.
  segment += char((payload.size() + 2) >> 8);
  segment += char((payload.size() + 2) & 0xFF);
  // Everything after those first two bytes, tables and scan alike, follows unchanged.
  return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// A bottom-up RLE8 BMP of `indices` (width by height, rows from the top),
// each row as runs of one index, then the end-of-bitmap code.
QByteArray rle8Bmp(int width, int height, const std::vector<std::uint8_t>& indices,
                   const QVector<QRgb>& palette) {
  QByteArray runs;
  // Rows are written from the bottom up because the header below gives a positive height.
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = &indices[std::size_t(y) * std::size_t(width)];
    for (int x = 0; x < width;) {
      int run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      runs += char(run);
      runs += char(row[x]);
      x += run;
    }
    // This code closes each row; the one after the last row ends the bitmap.
    runs += QByteArray::fromHex("0000");
  }
  runs += QByteArray::fromHex("0001");
  QByteArray table;
  for (QRgb c : palette) {
    // Palette entries are stored blue, green, red and a zero byte.
    const char entry[] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
    table += QByteArray(entry, 4);
  }
  // Writes the low n bytes of v in little-endian order.
  auto le = [](qint64 v, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
    return out;
  };
  // Pixel data begins after the 14-byte file header, the 40-byte info header and the palette.
  const qint64 offset = 54 + table.size();
  // Fields in order: file size, reserved, pixel offset, info header size, width, height, one
  // plane, 8 bits a pixel, compression 1 for RLE8, size of the run data, both resolutions as zero,
  // colours used and zero important colours.
  return "BM" + le(offset + runs.size(), 4) + le(0, 4) + le(offset, 4) + le(40, 4) + le(width, 4) +
         le(height, 4) + le(1, 2) + le(8, 2) + le(1, 4) + le(runs.size(), 4) + le(0, 8) +
         le(palette.size(), 4) + le(0, 4) + table + runs;
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  // A QBuffer over bytes lets QImageWriter encode straight into the array that is returned.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return bytes;
}

// A 24-bit BMP with a 54-byte header stored top-down: its height negated,
// its rows in the other order.
QByteArray topDown(const QByteArray& bmp) {
  // Byte 22 is the height field: it follows the 14-byte file header, the info header size and the
  // width.
  const qint32 height = qFromLittleEndian<qint32>(bmp.constData() + 22);
  // Row length including padding, taken as all bytes after the header divided evenly among the
  // rows.
  const qsizetype rowBytes = (bmp.size() - 54) / height;
  QByteArray flipped = bmp.left(54);
  // A negative height tells a BMP reader that the rows run from the top.
  qToLittleEndian<qint32>(-height, flipped.data() + 22);
  // Copying rows from last to first reverses their order to match the new height.
  for (qint32 row = height - 1; row >= 0; --row) flipped += bmp.mid(54 + row * rowBytes, rowBytes);
  return flipped;
}

}  // namespace

class DecodeTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Within 16 canvas pixels a side a picture keeps its size; beyond, both
  // sides shrink by one factor, each rounded up to whole canvas sides.
  void keptSizeFollowsTheCanvas_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("kept");
    QTest::newRow("fits") << QSize(1024, 1024) << QSize(1024, 1024);
    QTest::newRow("small") << QSize(200, 100) << QSize(200, 100);
    QTest::newRow("largest") << QSize(16384, 16384) << QSize(1024, 1024);
    // 9000 / 16 is 562.5, rounded up to 576, the next multiple of 64.
    QTest::newRow("wide") << QSize(16384, 9000) << QSize(1024, 576);
    // 2000 times 1024 / 3000 is about 683, rounded up to 704.
    QTest::newRow("photo") << QSize(3000, 2000) << QSize(1024, 704);
    QTest::newRow("tall") << QSize(2000, 3000) << QSize(704, 1024);
    // The long side drops to 1024 while the short side stays 10 instead of rounding up to 64, so
    // no side grows past the picture's own.
    QTest::newRow("one pixel over") << QSize(1025, 10) << QSize(1024, 10);
    // 100 / 16 is 6.25, rounded up to one canvas side, 64.
    QTest::newRow("a strip") << QSize(16384, 100) << QSize(1024, 64);
  }
  void keptSizeFollowsTheCanvas() {
    QFETCH(QSize, picture);
    QFETCH(QSize, kept);
    QCOMPARE(compose::keptSize(picture, kCanvas), kept);
    // With no canvas, the picture keeps its own size whatever it is.
    QCOMPARE(compose::keptSize(picture, std::nullopt), picture);
  }

  // Against the obvious computation: each kept pixel the exact mean of the
  // source area under it. Awkward sizes; rows in a shuffled order and split
  // into interlace-like passes give the same sums.
  void areaAveragingMatchesItsSlowTwin_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("kept");
    QTest::newRow("1x1") << QSize(1, 1) << QSize(1, 1);
    QTest::newRow("3x2 to 2x1") << QSize(3, 2) << QSize(2, 1);
    QTest::newRow("63x65 to 10x13") << QSize(63, 65) << QSize(10, 13);
    QTest::newRow("65x64 to 64x64") << QSize(65, 64) << QSize(64, 64);
    QTest::newRow("130x7 to 64x3") << QSize(130, 7) << QSize(64, 3);
  }
  void areaAveragingMatchesItsSlowTwin() {
    QFETCH(QSize, source);
    QFETCH(QSize, kept);
    // Seeded from the size, so each data row gets the same pixels on every run.
    QRandomGenerator random(source.width() * 1000 + source.height());
    QImage picture(source, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < source.width(); ++x) picture.setPixel(x, y, random.generate());

    QImage slow(kept, QImage::Format_RGB32);
    // Every kept pixel collects weights totalling this area, so dividing by it gives the mean.
    const qint64 area = qint64(source.width()) * source.height();
    // Length of the overlap of [a0, a1) and [b0, b1), or zero when they do not meet.
    auto overlap = [](qint64 a0, qint64 a1, qint64 b0, qint64 b1) {
      return std::max<qint64>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    for (int ky = 0; ky < kept.height(); ++ky) {
      for (int kx = 0; kx < kept.width(); ++kx) {
        qint64 sums[3] = {};
        for (int y = 0; y < source.height(); ++y) {
          // Source row y spans [y * kh, (y + 1) * kh) and kept row ky spans [ky * sh, (ky + 1) *
          // sh), in units of 1 / (kh * sh) pixel, so integer overlaps give exact weights; for 3 by
          // 2 to 2 by 1 the source columns weigh 2, 1, 0 in the first kept column and 0, 1, 2 in
          // the second.
          const qint64 wy = overlap(qint64(y) * kept.height(), qint64(y + 1) * kept.height(),
                                    qint64(ky) * source.height(), qint64(ky + 1) * source.height());
          // wy > 0 skips the whole source row when it lies outside this kept row.
          for (int x = 0; wy > 0 && x < source.width(); ++x) {
            const qint64 w =
                wy * overlap(qint64(x) * kept.width(), qint64(x + 1) * kept.width(),
                             qint64(kx) * source.width(), qint64(kx + 1) * source.width());
            const QRgb p = compose::overBlack(picture.pixel(x, y));
            sums[0] += w * qRed(p), sums[1] += w * qGreen(p), sums[2] += w * qBlue(p);
          }
        }
        // Adding half the area before dividing rounds to the nearest value, with halves going up.
        auto mean = [area](qint64 sum) { return int((sum + area / 2) / area); };
        slow.setPixel(kx, ky, qRgb(mean(sums[0]), mean(sums[1]), mean(sums[2])));
      }
    }

    compose::AreaAverager inOrder(source, kept);
    for (int y = 0; y < source.height(); ++y)
      inOrder.addPixels(y, reinterpret_cast<const QRgb*>(picture.constScanLine(y)), source.width());
    // The averager must equal the reference exactly, not within a tolerance.
    QCOMPARE(inOrder.take(), slow);

    std::vector<int> rows(std::size_t(source.height()));
    std::iota(rows.begin(), rows.end(), 0);
    // QRandomGenerator meets the standard random bit generator requirements, so it drives
    // std::shuffle; its seeded state makes the row order repeatable.
    std::shuffle(rows.begin(), rows.end(), random);
    compose::AreaAverager inPasses(source, kept);
    for (int y : rows) {
      const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      // Each row is split into three passes of columns first, first + 3, first + 6 and so on,
      // given with that start and a stride of 3, the way interlaced decoding delivers a row in
      // pieces.
      for (int first = 0; first < 3; ++first) {
        std::vector<QRgb> pass;
        for (int x = first; x < source.width(); x += 3) pass.push_back(line[x]);
        inPasses.addPixels(y, pass.data(), int(pass.size()), first, 3);
      }
    }
    QCOMPARE(inPasses.take(), slow);
  }

  // At its own size our JPEG decoder gives exactly Qt's pixels, EXIF
  // orientation included, so pictures that fit their canvas import as before.
  void jpegMatchesQtsReader_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("shown");
    // 37 by 29 is not a multiple of the 8-pixel JPEG block either way, so the edge blocks are
    // partial.
    const QImage odd = photo({37, 29});
    const QByteArray baseline = encoded(odd, "jpeg");
    QByteArray progressive;
    QBuffer buffer(&progressive);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(odd);
    const QSize size(37, 29), turned(29, 37);
    QTest::newRow("baseline 37x29") << baseline << size;
    QTest::newRow("progressive") << progressive << size;
    QTest::newRow("grey") << encoded(odd.convertToFormat(QImage::Format_Grayscale8), "jpeg")
                          << size;
    std::vector<JSAMPLE> cmyk(std::size_t(odd.width() * odd.height() * 4));
    for (std::size_t i = 0; i < cmyk.size(); ++i) cmyk[i] = JSAMPLE(i * 37 % 256);
    QTest::newRow("cmyk") << cmykJpeg(odd.width(), odd.height(), cmyk) << size;
    for (int orientation = 1; orientation <= 8; ++orientation) {
      // Orientations 5 to 8 transpose the picture, so Qt shows it 29 by 37.
      QTest::addRow("exif orientation %d", orientation)
          << withExifOrientation(baseline, orientation) << (orientation >= 5 ? turned : size);
    }
    // The same orientation stored little-endian checks that the TIFF byte order is honoured.
    QTest::newRow("exif orientation 6, Intel order")
        << withExifOrientation(baseline, 6, true) << turned;
  }
  void jpegMatchesQtsReader() {
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, shown);
    // Every data row writes to the same file name, replacing the previous picture.
    const QString file = writeBytes(path("picture.jpg"), jpeg);
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage qt = reader.read();
    // Checking the size first confirms that Qt itself applied the orientation.
    QCOMPARE(qt.size(), shown);
    // 37 by 29 is far below 1024 a side, so no reduction is involved and the result must match
    // byte for byte.
    const auto ours = compose::convertImageFile(file, kCanvas);
    QVERIFY(ours);
    // Both sides are compared as encoded 24-bit BMPs, so header and pixel bytes must all agree.
    QCOMPARE(*ours, runtime::encodeBmp24(qt));
  }

  // A picture larger than its canvas needs is kept at keptSize, and its
  // canvas shows what the whole picture smoothly scaled would show.
  void largePicturesLookTheSameReduced_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("kept");
    // A low compression setting keeps writing these large PNGs quick.
    auto fastPng = [](QImageWriter& w) { w.setCompression(10); };
    const QImage wide = photo({2100, 1400});
    QTest::newRow("png rgb") << writeImage(path("wide.png"), wide, "png", fastPng)
                             << QSize(1024, 704);
    QImage translucent = photo({1100, 1500}).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(translucent.scanLine(y));
      for (int x = 0; x < translucent.width(); ++x)
        line[x] = (line[x] & RGB_MASK) | (qRgba(0, 0, 0, (x + y) % 256) & ~RGB_MASK);
    }
    QTest::newRow("png interlaced alpha")
        << writeInterlacedPng(path("interlaced.png"), translucent) << QSize(768, 1024);
    QTest::newRow("png 16-bit") << writeImage(
                                       path("deep.png"),
                                       photo({1300, 1300}).convertToFormat(QImage::Format_RGBX64),
                                       "png", fastPng)
                                << QSize(1024, 1024);
    QTest::newRow("png palette") << writeImage(path("palette.png"),
                                               wide.convertToFormat(QImage::Format_Indexed8), "png",
                                               fastPng)
                                 << QSize(1024, 704);
    QTest::newRow("bmp 24-bit") << writeImage(path("wide.bmp"), wide, "bmp") << QSize(1024, 704);
    // topDown reverses the encoded BMP's rows and negates its height.
    QTest::newRow("bmp top-down") << writeBytes(path("topdown.bmp"), topDown(encoded(wide, "bmp")))
                                  << QSize(1024, 704);
    QTest::newRow("bmp 8-bit") << writeImage(path("palette.bmp"),
                                             wide.convertToFormat(QImage::Format_Indexed8), "bmp")
                               << QSize(1024, 704);
    QTest::newRow("bmp 1-bit") << writeImage(path("mono.bmp"),
                                             wide.convertToFormat(QImage::Format_Mono), "bmp")
                               << QSize(1024, 704);
    // The index (x / 40) + (y / 30) is at most 62 + 39, so it fits in a byte, and it stays
    // constant over 40-pixel stretches, so the encoder emits real runs.
    std::vector<std::uint8_t> indices(2500 * 1200);
    for (std::size_t i = 0; i < indices.size(); ++i)
      indices[i] = std::uint8_t((i % 2500) / 40 + (i / 2500) / 30);  // runs of 40
    QVector<QRgb> palette;
    for (int i = 0; i < 256; ++i) palette << qRgb(i, 255 - i, (i * 7) % 256);
    QTest::newRow("bmp rle8") << writeBytes(path("runs.bmp"), rle8Bmp(2500, 1200, indices, palette))
                              << QSize(1024, 512);
    // Decoded at half size by DCT scaling, then averaged from 1300 by 1050.
    const QImage large = photo({2600, 2100});
    // 1050 times 1024 / 1300 is about 827, rounded up to 832.
    QTest::newRow("jpeg") << writeImage(path("large.jpg"), large, "jpg") << QSize(1024, 832);
    QTest::newRow("jpeg progressive")
        << writeImage(path("progressive.jpg"), large, "jpg",
                      [](QImageWriter& w) { w.setProgressiveScanWrite(true); })
        << QSize(1024, 832);
    QTest::newRow("jpeg turned by exif")
        << writeBytes(path("turned.jpg"), withExifOrientation(encoded(wide, "jpeg"), 6))
        << QSize(704, 1024);
  }
  void largePicturesLookTheSameReduced() {
    QFETCH(QString, file);
    QFETCH(QSize, kept);
    // An empty name means one of the writers above failed.
    QVERIFY(!file.isEmpty());
    Harness h;
    // On failure, the importer's error messages are printed with the check.
    QVERIFY2(compose::importPath(h.rt, compose::ImportTarget::Single, file),
             qPrintable(h.messages.errors.join('\n')));
    QCOMPARE(sizeOf(h.board.picture(controls::kSingleCanvas)), kept);
    const QImage look = runtime::decodePicture(h.rt.snapshotCanvas(controls::kSingleCanvas));
    // A tolerance of 2 a channel allows small rounding differences between the reduced picture and
    // Qt's smooth scaling.
    expectNear(look, wholePictureOnCanvas(file), 2);
  }

  // A pasted picture is kept reduced as a file is.
  void largePastedPictureIsKeptReduced() {
    const QImage pasted = photo({2048, 1536});
    Harness h;
    QVERIFY(compose::importPastedImage(h.rt, pasted));
    // 2048 by 1536 shrinks by exactly half, to 1024 by 768, with no rounding.
    QCOMPARE(sizeOf(h.board.picture(controls::kSingleCanvas)), QSize(1024, 768));
    const QImage look = runtime::decodePicture(h.rt.snapshotCanvas(controls::kSingleCanvas));
    expectNear(look, pasted.scaled(kCanvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 2);
  }

  // A progressive JPEG needs all its coefficients at once: one whose header
  // claims 16000 by 16000 pixels is refused when libjpeg asks for that
  // memory, before any of its data is read.
  void hugeProgressiveJpegIsRefused() {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    QVERIFY(writer.write(photo({16, 16})));
    // Finds the frame header of the progressive JPEG by its marker.
    const qsizetype frame = jpeg.indexOf("\xff\xc2");
    QVERIFY(frame > 0);
    // The 16-bit big-endian fields 5 and 7 bytes past the marker, after the length and precision,
    // hold height and width; both become 16000 while the data stays that of a 16 by 16 picture.
    qToBigEndian<quint16>(16000, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(16000, jpeg.data() + frame + 7);
    // Passing the canvas makes the size limit apply; the result carries an ImportError when the
    // picture is refused.
    const auto converted = compose::convertImageData(
        {reinterpret_cast<const std::uint8_t*>(jpeg.constData()), std::size_t(jpeg.size())},
        kCanvas);
    QVERIFY(!converted);
    QCOMPARE(converted.error(), compose::ImportError::NeedsTooMuchMemory);
  }
};

QTEST_MAIN(DecodeTest)
#include "decode_test.moc"
