// BLP and TGA pictures in: each kind imports as the same picture saved as PNG
// does (byte for byte where both are lossless, closely through JPEG), at its
// own size and kept reduced for a canvas; and the files the import refuses,
// each with its reason and the file named.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <vector>

#include "blp_test_support.h"
#include "compose/convert_image.h"
#include "compose/import.h"
#include "compose/tga_picture.h"
#include "blp/blp_layout.h"
#include "blp/encoder.h"
#include "fixtures.h"
#include "system/error_texts.h"
#include "system/texts.h"

using namespace kelvaro;
using kelvaro::testing::Harness;
using kelvaro::testing::pixelAt;
using kelvaro::testing::sizeOf;
using kelvaro::testing::writeBytes;
using kelvaro::testing::writeImage;

Q_DECLARE_METATYPE(compose::ImportError)

namespace {

namespace layout = blp::layout;

QByteArray toBytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A picture with colour in every channel, at most 32 times its height
// colours (a palette's worth for short pictures), and, with `alphaLevels`
// over 1, an alpha that takes each of that many evenly spread values (as a
// BLP with log2(alphaLevels) alpha bits stores them).
QImage pattern(QSize size, int alphaLevels) {
  QImage image(size, alphaLevels > 1 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const int alpha = alphaLevels > 1 ? (x + 2 * y) % alphaLevels * 255 / (alphaLevels - 1) : 255;
      image.setPixel(x, y, qRgba((x % 32 * 37) % 256, (y * 53) % 256, ((x + y) % 4) * 80, alpha));
    }
  }
  return image;
}

// Smooth fields: what JPEG keeps closely.
QImage smooth(QSize size, bool withAlpha) {
  QImage image(size, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      image.setPixel(x, y,
                     qRgba(40 + x * 150 / size.width(), 200 - y * 120 / size.height(), 90,
                           withAlpha ? 255 - x * 255 / (size.width() - 1) : 255));
    }
  }
  return image;
}

blp::Pixels pixelsOf(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  blp::Pixels p{argb.width(), argb.height(), {}};
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      p.bgra.insert(p.bgra.end(), {std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)),
                                   std::uint8_t(qRed(c)), std::uint8_t(qAlpha(c))});
    }
  }
  return p;
}

// The 156-byte BLP1 header of a picture with level 0 alone, at `offset`.
std::vector<std::uint8_t> blpHeader(std::uint32_t content, std::uint32_t alphaBits, QSize size,
                                    std::size_t offset, std::size_t levelBytes) {
  std::vector<std::uint8_t> f(layout::kHeaderSize, 0);
  std::memcpy(f.data(), "BLP1", 4);
  layout::writeU32(f, layout::kContent, content);
  layout::writeU32(f, layout::kAlphaBits, alphaBits);
  layout::writeU32(f, layout::kWidth, std::uint32_t(size.width()));
  layout::writeU32(f, layout::kHeight, std::uint32_t(size.height()));
  layout::writeU32(f, layout::kExtra, layout::kExtraValue);
  layout::writeU32(f, layout::kMipOffsets, std::uint32_t(offset));
  layout::writeU32(f, layout::kMipSizes, std::uint32_t(levelBytes));
  return f;
}

// A paletted BLP1 of `image`, its alpha packed LSB first at `alphaBits` bits
// a pixel, each value the top bits of the alpha; empty when the picture has
// more than 256 colours.
QByteArray palettedBlp(const QImage& image, std::uint32_t alphaBits) {
  std::vector<QRgb> palette;
  std::vector<std::uint8_t> indices, alpha;
  const std::size_t pixels = std::size_t(image.width()) * std::size_t(image.height());
  alpha.resize((pixels * alphaBits + 7) / 8);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      const QRgb opaque = c | 0xFF000000u;
      auto at = std::find(palette.begin(), palette.end(), opaque);
      if (at == palette.end()) at = palette.insert(palette.end(), opaque);
      indices.push_back(std::uint8_t(at - palette.begin()));
      if (alphaBits == 0) continue;
      const std::size_t bit = indices.size() - 1;
      alpha[bit * alphaBits / 8] |=
          std::uint8_t((qAlpha(c) >> (8 - alphaBits)) << (bit * alphaBits % 8));
    }
  }
  if (palette.size() > 256) return {};
  const std::size_t offset = layout::kPalette + layout::kPaletteBytes;
  auto f = blpHeader(layout::kContentPaletted, alphaBits, image.size(), offset,
                     indices.size() + alpha.size());
  f.resize(offset, 0);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    f[layout::kPalette + 4 * i] = std::uint8_t(qBlue(palette[i]));
    f[layout::kPalette + 4 * i + 1] = std::uint8_t(qGreen(palette[i]));
    f[layout::kPalette + 4 * i + 2] = std::uint8_t(qRed(palette[i]));
  }
  f.insert(f.end(), indices.begin(), indices.end());
  f.insert(f.end(), alpha.begin(), alpha.end());
  return toBytes(f);
}

// A JPEG-content BLP1 whose level 0 is a plain 4-component JPEG of the
// picture's B, G, R and A samples as they are, cut into a shared header and
// the level's chunk.
QByteArray jpegBlp(const QImage& image, std::uint32_t alphaBits) {
  const auto jpeg = blp::testing::bareEncode(pixelsOf(image), 95);
  const std::size_t shared = 100;
  const std::size_t offset = layout::kJpegHeader + shared;
  auto f = blpHeader(layout::kContentJpeg, alphaBits, image.size(), offset, jpeg.size() - shared);
  f.resize(layout::kJpegHeader, 0);
  layout::writeU32(f, layout::kJpegHeaderSize, std::uint32_t(shared));
  f.insert(f.end(), jpeg.begin(), jpeg.end());
  return toBytes(f);
}

// An uncompressed or run-length (one raw packet a pixel) 24-bit TGA,
// bottom-up, its rows stored right to left when asked; at 32 bits with a
// fourth byte of 0 that the header does not count as alpha.
QByteArray tgaFile(const QImage& image, bool runLength, bool rightToLeft, int bits = 24) {
  QByteArray f(18, '\0');
  f[2] = char(runLength ? 10 : 2);
  f[12] = char(image.width() & 0xFF);
  f[13] = char(image.width() >> 8);
  f[14] = char(image.height() & 0xFF);
  f[15] = char(image.height() >> 8);
  f[16] = char(bits);
  f[17] = char(rightToLeft ? 0x10 : 0);
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int i = 0; i < image.width(); ++i) {
      const QRgb c = image.pixel(rightToLeft ? image.width() - 1 - i : i, y);
      if (runLength) f.append('\0');
      f.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
      if (bits == 32) f.append('\0');
    }
  }
  return f;
}

// A TGA header alone: `type`, sides, depth, and a colour map when `mapLength` is set.
QByteArray tgaHeader(int type, int width, int height, int bits, int mapLength = 0,
                     int mapFirst = 0) {
  QByteArray f(18, '\0');
  f[1] = char(mapLength > 0 ? 1 : 0);
  f[2] = char(type);
  f[3] = char(mapFirst & 0xFF);
  f[5] = char(mapLength & 0xFF);
  f[6] = char(mapLength >> 8);
  f[7] = char(mapLength > 0 ? 24 : 0);
  f[12] = char(width & 0xFF);
  f[13] = char(width >> 8);
  f[14] = char(height & 0xFF);
  f[15] = char(height >> 8);
  f[16] = char(bits);
  return f;
}

// The largest difference of any channel of any pixel.
int largestDifference(const runtime::Bytes& a, const runtime::Bytes& b) {
  int worst = 0;
  const QSize size = sizeOf(a);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return worst;
}

// The first python3 with Pillow, or empty.
QString pythonWithPil() {
  for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    QProcess probe;
    probe.start(candidate, {"-c", "import PIL.TgaImagePlugin"});
    if (probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit &&
        probe.exitCode() == 0)
      return candidate;
  }
  return {};
}

}  // namespace

class PictureFormatsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

  // Imports `file` and the PNG of `expected` alike (for `canvas`, or at their
  // own size) and compares the two pictures.
  void expectImportsLike(const QString& file, const QImage& expected, int tolerance,
                         std::optional<QSize> canvas) {
    const QString png = writeImage(path("expected.png"), expected, "png");
    QVERIFY(!png.isEmpty());
    const auto got = compose::convertImageFile(file, canvas);
    const auto want = compose::convertImageFile(png, canvas);
    if (!got) QFAIL(qPrintable(runtime::words(got.error(), runtime::Language::English)));
    QVERIFY(want.ok());
    QCOMPARE(sizeOf(*got), sizeOf(*want));
    if (tolerance == 0) {
      QCOMPARE(*got, *want);
    } else {
      const int worst = largestDifference(*got, *want);
      QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("differs by %1").arg(worst)));
    }
    const auto size = compose::readPictureSize(file);
    QVERIFY(size.ok());
    QCOMPARE(*size, expected.size());
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Level 0 of every kind of BLP1 the decoder reads, laid over black.
  void blpImportsAsItsPicture_data() {
    QTest::addColumn<QByteArray>("blp");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QSize>("canvas");  // empty: at its own size
    const QSize own;

    // Our own encoder: opaque, JPEG content, a full mip chain.
    const QImage opaque = smooth({40, 24}, false);
    const auto ours = blp::encodeBlp(pixelsOf(opaque), 95);
    QVERIFY(ours.ok());
    QTest::newRow("ours") << toBytes(*ours) << opaque << 6 << own;
    const QImage faded = smooth({40, 24}, true);
    QTest::newRow("jpeg, 8 alpha bits") << jpegBlp(faded, 8) << faded << 6 << own;
    for (int bits : {0, 1, 4, 8}) {
      const QImage picture = pattern({11, 5}, bits == 0 ? 1 : 1 << bits);
      QTest::addRow("paletted, %d alpha bits", bits)
          << palettedBlp(picture, std::uint32_t(bits)) << picture << 0 << own;
    }
    // Wider than 1024 pixels for a 64 by 64 canvas: kept reduced, as a PNG is.
    const QImage wide = pattern({2048, 6}, 256);
    QTest::newRow("paletted, kept reduced") << palettedBlp(wide, 8) << wide << 0 << QSize(64, 64);
  }
  void blpImportsAsItsPicture() {
    QFETCH(QByteArray, blp);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    QFETCH(QSize, canvas);
    QVERIFY(!blp.isEmpty());
    const QString file = writeBytes(path("picture.blp"), blp);
    expectImportsLike(file, expected, tolerance,
                      canvas.isEmpty() ? std::nullopt : std::optional<QSize>(canvas));
  }

  // A JPEG-content file without alpha bits whose alpha samples are all 0 is
  // opaque: a picture over black would otherwise come out black.
  void blpWithoutAlphaBitsIsOpaque() {
    const QImage opaque = smooth({16, 8}, false);
    QImage transparent = opaque.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) transparent.setPixel(x, y, opaque.pixel(x, y) & 0x00FFFFFFu);
    const QString file = writeBytes(path("clear.blp"), jpegBlp(transparent, 0));
    expectImportsLike(file, opaque, 6, std::nullopt);
  }

  // Pillow's TGA writer: every image type, raw and run-length, either row order.
  void tgaImportsAsItsPicture() {
    const QString python = pythonWithPil();
    if (python.isEmpty()) QSKIP("python3 with PIL (python3-pil) not found");
    QVERIFY(QDir(dir_.path()).mkpath("tga"));
    QProcess writer;
    writer.start(
        python, {QStringLiteral(KELVARO_SOURCE_DIR "/tests/compose/tga_fixtures.py"), path("tga")});
    QVERIFY(writer.waitForFinished());
    QCOMPARE(writer.exitCode(), 0);
    const QStringList names =
        QString::fromUtf8(writer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(names.size(), 10);
    for (const QString& name : names) {
      const QString tga = path("tga/" + name + ".tga");
      const auto got = compose::convertImageFile(tga, std::nullopt);
      const auto want = compose::convertImageFile(path("tga/" + name + ".png"), std::nullopt);
      QVERIFY2(got.ok(), qPrintable(name));
      QVERIFY(want.ok());
      QVERIFY2(*got == *want, qPrintable(name));
      QCOMPARE(compose::readPictureSize(tga).value(), QSize(13, 7));
    }
  }

  // Our own small writer: rows stored right to left, run-length packets, and
  // a picture wide enough to be kept reduced.
  void tgaImportsRowOrdersAndReduced_data() {
    QTest::addColumn<QByteArray>("tga");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<QSize>("canvas");
    const QImage small = pattern({9, 4}, 1);
    QTest::newRow("right to left") << tgaFile(small, false, true) << small << QSize();
    QTest::newRow("run-length, right to left") << tgaFile(small, true, true) << small << QSize();
    QTest::newRow("32 bits without attribute bits")
        << tgaFile(small, false, false, 32) << small << QSize();
    const QImage wide = pattern({2048, 6}, 1);
    QTest::newRow("kept reduced") << tgaFile(wide, true, false) << wide << QSize(64, 64);
  }
  void tgaImportsRowOrdersAndReduced() {
    QFETCH(QByteArray, tga);
    QFETCH(QImage, expected);
    QFETCH(QSize, canvas);
    const QString file = writeBytes(path("picture.tga"), tga);
    expectImportsLike(file, expected, 0,
                      canvas.isEmpty() ? std::nullopt : std::optional<QSize>(canvas));
  }

  // One message naming the file and the cause; the canvas ends empty.
  void refusesBrokenFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<compose::ImportError>("error");
    const auto truncated = compose::ImportError::TruncatedData;
    const auto unsupported = compose::ImportError::UnsupportedBlp;

    QByteArray blp2 = toBytes(blpHeader(1, 0, {4, 4}, 0, 0)) + QByteArray(2048, '\0');
    blp2[3] = '2';
    QTest::newRow("blp2") << blp2 << unsupported;
    QByteArray blp0 = blp2;
    blp0[3] = '0';
    QTest::newRow("blp0") << blp0 << unsupported;
    QTest::newRow("blp over 4096 a side")
        << toBytes(blpHeader(1, 0, {5000, 1}, 1180, 5000)) + QByteArray(1024 + 5000, '\0')
        << unsupported;
    const QByteArray paletted = palettedBlp(pattern({11, 5}, 256), 8);
    QTest::newRow("blp cut inside level 0") << paletted.chopped(7) << truncated;
    QTest::newRow("blp cut inside its header") << paletted.left(100) << truncated;
    QByteArray garbled = jpegBlp(smooth({16, 8}, false), 0);
    garbled.replace(layout::kJpegHeader, 40, QByteArray(40, 'x'));
    QTest::newRow("blp with corrupt jpeg") << garbled << compose::ImportError::DecodeFailed;

    const QByteArray raw = tgaFile(pattern({9, 4}, 1), false, false);
    QTest::newRow("tga cut mid-pixels") << raw.chopped(5) << truncated;
    const QByteArray packets = tgaFile(pattern({9, 4}, 1), true, false);
    QTest::newRow("tga run-length cut") << packets.chopped(9) << truncated;
    QTest::newRow("tga cut inside its colour map")
        << tgaHeader(1, 4, 4, 8, 256) + QByteArray(200, '\1') << truncated;
    // Refused from the header alone: 16384 by 16384 at 4 bytes is 1 GiB.
    QTest::newRow("tga too large to decode")
        << tgaHeader(10, 16384, 16384, 32) + QByteArray(64, '\0')
        << compose::ImportError::NeedsTooMuchMemory;
    QTest::newRow("tga a row over the memory bound")
        << tgaHeader(10, 8192, int(compose::kMaxTgaDecodedBytes / 4 / 8192) + 1, 32) +
               QByteArray(64, '\0')
        << compose::ImportError::NeedsTooMuchMemory;
    QTest::newRow("tga too wide") << tgaHeader(2, 20000, 1, 24) + QByteArray(60000, '\0')
                                  << compose::ImportError::PictureTooLarge;
    QTest::newRow("tga colour map from entry 1")
        << tgaHeader(1, 2, 2, 8, 4, 1) + QByteArray(16, '\1') << compose::ImportError::DecodeFailed;
  }
  void refusesBrokenFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(compose::ImportError, error);
    const QString file = writeBytes(path("broken.pic"), bytes);
    Harness h;
    QVERIFY(!compose::importPath(h.rt, compose::ImportTarget::Single, file));
    QVERIFY(h.board.picture(controls::kSingleCanvas).empty());
    QCOMPARE(h.messages.errors,
             QStringList{QString::fromUtf8(texts::kCannotImport)
                             .arg(QDir::toNativeSeparators(file),
                                  runtime::words(error, runtime::Language::Chinese))});
  }
};

QTEST_MAIN(PictureFormatsTest)
#include "picture_formats_test.moc"
