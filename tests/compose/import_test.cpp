// The three import buttons, drop and paste, and the converter behind them:
// the steps of each button in order, the formats, and every way a file can
// fail, on an offscreen board with scripted dialogs and message boxes.
#include "compose/import.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "compose/convert_image.h"
#include "fixtures.h"
#include "system/error_texts.h"
#include "system/texts.h"

using namespace kelvaro;
using kelvaro::testing::Harness;
using kelvaro::testing::pixelAt;
using kelvaro::testing::sizeOf;
using kelvaro::testing::solid;
using kelvaro::testing::writeBytes;
using kelvaro::testing::writeImage;

Q_DECLARE_METATYPE(compose::ImportError)

namespace {

// Layout names for the test's data columns and failure messages.
QString nameOf(runtime::ControlId id) {
  return runtime::toQString(id.layoutName());
}

constexpr runtime::ControlId kCanvases[] = {controls::kBackgroundCanvas, controls::kOverlayCanvas, controls::kSingleCanvas, controls::kPreliminaryCanvas, controls::kWorkingCanvas};

// A marker picture, so that "emptied" and "kept" can be told apart.
runtime::Bytes marker(QColor colour) {
  return runtime::encodeBmp24(solid({3, 2}, colour));
}

void putLe(QByteArray& out, qint64 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// A BMP file from its parts: height negative for top-down rows.
QByteArray bmpFile(int width, int height, int bits, int compression, const QByteArray& palette,
                   const QByteArray& pixels) {
  QByteArray out("BM");
  const qint64 offset = 54 + palette.size();
  putLe(out, offset + pixels.size(), 4);
  putLe(out, 0, 4);
  putLe(out, offset, 4);
  putLe(out, 40, 4);
  putLe(out, width, 4);
  putLe(out, height, 4);
  putLe(out, 1, 2);
  putLe(out, bits, 2);
  putLe(out, compression, 4);
  putLe(out, pixels.size(), 4);
  putLe(out, 2835, 4);
  putLe(out, 2835, 4);
  putLe(out, palette.size() / 4, 4);
  putLe(out, 0, 4);
  return out + palette + pixels;
}

// The file `image` makes in `format`.
QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 90);
  return bytes;
}

// Where a JPEG's first scan's entropy-coded data starts.
qsizetype scanStart(const QByteArray& jpeg) {
  const qsizetype marker = jpeg.indexOf("\xff\xda");
  return marker + 2 + qFromBigEndian<quint16>(jpeg.constData() + marker + 2);
}

// Red, green / blue, white: corners that show any flip, turn or channel swap.
QImage fourCorners(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  const int half = side / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      image.setPixel(x, y,
                     y < half ? (x < half ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                              : (x < half ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    }
  }
  return image;
}

// Every pixel within `tolerance`; for lossy files only the middles of the
// four corners are compared, away from the ringing at colour edges.
void expectLooksLike(const runtime::Bytes& picture, const QImage& expected, int tolerance) {
  QCOMPARE(sizeOf(picture), expected.size());
  auto near = [tolerance](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
  };
  const int w = expected.width(), h = expected.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (tolerance > 0 && !((x == w / 4 || x == 3 * w / 4) && (y == h / 4 || y == 3 * h / 4)))
        continue;
      QVERIFY2(near(pixelAt(picture, x, y), expected.pixel(x, y)),
               qPrintable(QStringLiteral("pixel (%1, %2): %3 instead of %4")
                              .arg(x)
                              .arg(y)
                              .arg(pixelAt(picture, x, y), 8, 16)
                              .arg(expected.pixel(x, y), 8, 16)));
    }
  }
}

}  // namespace

class ImportTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString tempRoot_;  // TMPDIR of this process: must stay empty
  QString path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Every temporary file Qt or the import could make lands here.
    QVERIFY(QDir(dir_.path()).mkpath("tmp"));
    tempRoot_ = path("tmp");
    qputenv("TMPDIR", QFile::encodeName(tempRoot_));
    QVERIFY(QDir(dir_.path()).mkpath("cwd"));
    QVERIFY(QDir::setCurrent(path("cwd")));
  }

  // Each button against its row of the table, confirmed and cancelled: the
  // order of the changes, what is emptied, what is kept, where the picture
  // goes; the gradient on the mask canvas survives every import.
  void buttonsFollowTheTable_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("expectedOrder");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("title");
    const QStringList a{nameOf(controls::kModeARadio), nameOf(controls::kModeBRadio), nameOf(controls::kSingleCanvas), nameOf(controls::kPreliminaryCanvas), nameOf(controls::kWorkingCanvas), nameOf(controls::kStatusBox)};
    const QStringList b{nameOf(controls::kModeBRadio), nameOf(controls::kModeARadio), nameOf(controls::kBackgroundCanvas), nameOf(controls::kOverlayCanvas), nameOf(controls::kPreliminaryCanvas), nameOf(controls::kWorkingCanvas), nameOf(controls::kStatusBox)};
    QTest::newRow("background") << 0 << true << a + QStringList{nameOf(controls::kBackgroundCanvas)} << nameOf(controls::kBackgroundCanvas)
                                << nameOf(controls::kOverlayCanvas)
                                << " 选取背景 ";
    QTest::newRow("background cancelled") << 0 << false << a << nameOf(controls::kBackgroundCanvas)
                                          << nameOf(controls::kOverlayCanvas)
                                          << " 选取背景 ";
    QTest::newRow("overlay") << 1 << true << a + QStringList{nameOf(controls::kOverlayCanvas)} << nameOf(controls::kOverlayCanvas)
                             << nameOf(controls::kBackgroundCanvas)
                             << " 选取叠加 ";
    QTest::newRow("overlay cancelled") << 1 << false << a << nameOf(controls::kOverlayCanvas)
                                       << nameOf(controls::kBackgroundCanvas)
                                       << " 选取叠加 ";
    QTest::newRow("single") << 2 << true << b + QStringList{nameOf(controls::kSingleCanvas)} << nameOf(controls::kSingleCanvas)
                            << ""
                            << " 选取导入 ";
    QTest::newRow("single cancelled") << 2 << false << b << nameOf(controls::kSingleCanvas)
                                      << ""
                                      << " 选取导入 ";
  }
  void buttonsFollowTheTable() {
    QFETCH(int, button);
    QFETCH(bool, confirm);
    QFETCH(QStringList, expectedOrder);
    QFETCH(QString, target);
    QFETCH(QString, kept);
    QFETCH(QString, title);
    const QString file = writeImage(path("photo.PNG"), fourCorners(8), "png");
    QVERIFY(!file.isEmpty());

    Harness h;
    for (runtime::ControlId canvas : kCanvases) h.board.setPicture(canvas, marker(Qt::yellow));
    h.board.setCheck(controls::kModeARadio, button == 2 ? 1 : 0);
    h.board.setCheck(controls::kModeBRadio, button == 2 ? 0 : 1);
    h.rt.fillGradient(controls::kMaskCanvas, 0, 0, 64, 64, 3, 0, 16777215);
    const runtime::Bytes gradient = h.rt.snapshotCanvas(controls::kMaskCanvas);
    if (confirm)
      h.dialogs.push(file);
    else
      h.dialogs.cancelNext();

    QStringList order;
    connect(&h.board, &runtime::Board::changed, this, [&order](runtime::ControlId id) {
      const runtime::ControlKind kind = id.entry().kind;
      if (kind == runtime::ControlKind::RadioBox || kind == runtime::ControlKind::Canvas ||
          id == controls::kStatusBox)
        order << nameOf(id);
    });
    void (*const handlers[])(runtime::Runtime&) = {compose::importBackground,
                                                   compose::importOverlay, compose::importSingle};
    handlers[button](h.rt);

    QCOMPARE(order, expectedOrder);
    QCOMPARE(h.board.check(button == 2 ? controls::kModeBRadio : controls::kModeARadio), 1);
    QCOMPARE(h.board.check(button == 2 ? controls::kModeARadio : controls::kModeBRadio), 0);
    QCOMPARE(h.board.text(controls::kStatusBox),
             QString::fromUtf8(button == 2 ? texts::kStatusModeB : texts::kStatusModeA));
    QCOMPARE(h.dialogs.requests().size(), std::size_t{1});
    QCOMPARE(h.dialogs.requests()[0].title, title);
    QCOMPARE(h.dialogs.requests()[0].filter, runtime::toQtFilter(texts::kPictureFilter));
    for (runtime::ControlId canvas : kCanvases) {
      if (target == nameOf(canvas)) {
        if (confirm)
          expectLooksLike(h.board.picture(canvas), fourCorners(8), 0);
        else
          QCOMPARE(h.board.picture(canvas), marker(Qt::yellow));
      } else if (kept == nameOf(canvas)) {
        QCOMPARE(h.board.picture(canvas), marker(Qt::yellow));
      } else {
        QVERIFY2(h.board.picture(canvas).empty(), canvas.layoutName().data());
      }
    }
    QCOMPARE(h.rt.snapshotCanvas(controls::kMaskCanvas), gradient);
    QVERIFY(h.messages.errors.isEmpty());
    QCOMPARE(h.rt.state().lastImportFolder, confirm ? dir_.path() : QString());
  }

  // The next dialog opens in the folder of the last imported file.
  void dialogOpensInTheLastFolder() {
    QVERIFY(QDir(dir_.path()).mkpath("photos"));
    const QString file = writeImage(path("photos/a.bmp"), fourCorners(4), "bmp");
    Harness h;
    h.dialogs.push(file);
    compose::importBackground(h.rt);
    h.dialogs.cancelNext();
    compose::importOverlay(h.rt);
    QCOMPARE(h.dialogs.requests().at(1).directory, path("photos"));
  }

  void decodesEachFormat_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");

    // Alpha over black, each value rounded: c * a / 255.
    const QRgb translucent[] = {qRgba(200, 100, 50, 128), qRgba(10, 20, 30, 0),
                                qRgba(255, 255, 255, 255), qRgba(99, 33, 66, 77)};
    QImage alpha(4, 1, QImage::Format_ARGB32), alpha16(4, 1, QImage::Format_RGBA64);
    QImage overBlack(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x) {
      const QRgb c = translucent[x];
      alpha.setPixel(x, 0, c);
      alpha16.setPixelColor(x, 0,
                            QColor(QRgba64::fromRgba64(qRed(c) * 257, qGreen(c) * 257,
                                                       qBlue(c) * 257, qAlpha(c) * 257)));
      auto over = [&](int v) { return int(std::lround(v * qAlpha(c) / 255.0)); };
      overBlack.setPixel(x, 0, qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c))));
    }
    QTest::newRow("png alpha") << writeImage(path("alpha.png"), alpha, "png") << overBlack << 0;
    QTest::newRow("png 16-bit alpha")
        << writeImage(path("alpha16.png"), alpha16, "png") << overBlack << 0;

    QImage palette = fourCorners(6).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("png palette") << writeImage(path("palette.png"), palette, "png")
                                 << fourCorners(6) << 0;
    QImage grey16(3, 1, QImage::Format_Grayscale16), grey(3, 1, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x) {
      grey16.setPixelColor(
          x, 0, QColor(QRgba64::fromRgba64(x * 100 * 257, x * 100 * 257, x * 100 * 257, 65535)));
      grey.setPixel(x, 0, qRgb(x * 100, x * 100, x * 100));
    }
    QTest::newRow("png grey 16-bit") << writeImage(path("grey16.png"), grey16, "png") << grey << 0;

    // Qt writes the fewest bits its palette needs: 4 for four colours, 8 for thirty-four.
    QImage shades(17, 2, QImage::Format_RGB32);
    for (int x = 0; x < 17; ++x)
      for (int y = 0; y < 2; ++y) shades.setPixel(x, y, qRgb(x * 15, 255 - x * 15, y * 200));
    const QImage shades8 = shades.convertToFormat(QImage::Format_Indexed8);
    QCOMPARE(shades8.colorCount(), 34);
    for (const auto& [name, image, bits] :
         {std::tuple{"bmp 4-bit", palette, 4}, std::tuple{"bmp 8-bit", shades8, 8}}) {
      const QString file = writeImage(path(QString(name) + ".bmp"), image, "bmp");
      QFile written(file);
      QVERIFY(written.open(QIODevice::ReadOnly));
      QCOMPARE(int(written.readAll().at(28)), bits);  // the fixture really has that many bits
      QTest::newRow(name) << file << image.convertToFormat(QImage::Format_RGB32) << 0;
    }
    const QImage mono = fourCorners(8).convertToFormat(QImage::Format_Mono);
    QTest::newRow("bmp 1-bit") << writeImage(path("mono.bmp"), mono, "bmp")
                               << mono.convertToFormat(QImage::Format_RGB32) << 0;
    // Top-down rows: red, green over blue, white; 2 padding bytes a row.
    const QByteArray topDown = QByteArray::fromHex(
        "0000ff00ff000000"
        "ff0000ffffff0000");
    QTest::newRow("bmp top-down") << writeBytes(path("topdown.bmp"),
                                                bmpFile(2, -2, 24, 0, {}, topDown))
                                  << fourCorners(2) << 0;
    // RLE8, bottom row first: runs of one pixel each, end of line, end of picture.
    const QByteArray rgbw = QByteArray::fromHex(
        "0000ff00"
        "00ff0000"
        "ff000000"
        "ffffff00");
    const QByteArray rle = QByteArray::fromHex(
        "01020103"
        "0000"
        "01000101"
        "0000"
        "0001");
    QTest::newRow("bmp rle8") << writeBytes(path("rle8.bmp"), bmpFile(2, 2, 8, 1, rgbw, rle))
                              << fourCorners(2) << 0;

    const QImage corners = fourCorners(32);
    QTest::newRow("jpeg progressive") << writeImage(path("progressive.jpg"), corners, "jpg",
                                                    [](QImageWriter& w) {
                                                      w.setProgressiveScanWrite(true);
                                                      w.setQuality(95);
                                                    })
                                      << corners << 12;
    QTest::newRow("jpeg grey")
        << writeImage(path("grey.jpg"), corners.convertToFormat(QImage::Format_Grayscale8), "jpg")
        << corners.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32)
        << 12;
    // The pixels are stored as given; the EXIF orientation turns them on reading.
    QImage wide(64, 32, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 32; ++y)
      for (int x = 32; x < 64; ++x) wide.setPixel(x, y, qRgb(0, 0, 255));
    QTest::newRow("jpeg exif turned")
        << writeImage(path("turned.jpg"), wide, "jpg",
                      [](QImageWriter& w) {
                        w.setTransformation(QImageIOHandler::TransformationRotate90);
                        w.setQuality(95);
                      })
        << wide.transformed(QTransform().rotate(90)) << 12;
  }
  void decodesEachFormat() {
    QFETCH(QString, file);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    QVERIFY(!file.isEmpty());
    Harness h;
    QVERIFY2(compose::importPath(h.rt, compose::ImportTarget::Overlay, file),
             qPrintable(h.messages.errors.join('\n')));
    const runtime::Bytes picture = h.board.picture(controls::kOverlayCanvas);
    expectLooksLike(picture, expected, tolerance);
    // The layout of every canvas picture: the same bytes as the runtime's own encoder.
    if (tolerance == 0) QCOMPARE(picture, runtime::encodeBmp24(expected));
  }

  // One message naming the file and the cause; the target ends empty, the
  // mode is still chosen, and the program goes on.
  void reportsUnusableFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<compose::ImportError>("error");
    QTest::newRow("missing") << path("no such.png") << compose::ImportError::FileNotFound;
    QTest::newRow("folder") << path("cwd") << compose::ImportError::NotAFile;
    QTest::newRow("empty") << writeBytes(path("empty.png"), {}) << compose::ImportError::EmptyFile;
    QTest::newRow("text") << writeBytes(path("notes.jpg"), "just some words")
                          << compose::ImportError::UnknownFormat;
    QTest::newRow("corrupt bmp header")
        << writeBytes(path("corrupt.bmp"), "BM\x10\x00garbage") << compose::ImportError::BadHeader;
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int i = 0; i < 64 * 64; ++i) noise.setPixel(i % 64, i / 64, qRgb(i * 7, i * 13, i * 29));
    QFile png(writeImage(path("noise.png"), noise, "png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    QTest::newRow("truncated png") << writeBytes(path("truncated.png"), png.readAll().left(120))
                                   << compose::ImportError::TruncatedData;
    QTest::newRow("too wide") << writeImage(path("wide.png"),
                                            solid({compose::kMaxPictureSide + 1, 1}, Qt::red),
                                            "png")
                              << compose::ImportError::PictureTooLarge;
    // A header that claims a huge picture is refused before anything is allocated.
    QTest::newRow("lying header") << writeBytes(
                                         path("huge.bmp"),
                                         bmpFile(compose::kMaxPictureSide + 1, 1, 24, 0, {}, "xyz"))
                                  << compose::ImportError::PictureTooLarge;
  }
  void reportsUnusableFiles() {
    QFETCH(QString, file);
    QFETCH(compose::ImportError, error);
    QVERIFY(!file.isEmpty());
    Harness h;
    h.board.setPicture(controls::kSingleCanvas, marker(Qt::yellow));
    h.dialogs.push(file);
    compose::importSingle(h.rt);
    QVERIFY(h.board.picture(controls::kSingleCanvas).empty());
    QCOMPARE(h.board.check(controls::kModeBRadio), 1);
    QCOMPARE(h.messages.errors.size(), 1);
    QCOMPARE(h.messages.errors[0], QString::fromUtf8(texts::kCannotImport)
                                       .arg(QDir::toNativeSeparators(file),
                                            runtime::words(error, runtime::Language::Chinese)));
    QVERIFY(!compose::importPath(h.rt, compose::ImportTarget::Background, file));
    QCOMPARE(h.messages.errors.size(), 2);
  }

  // The cheap check a folder walk sorts files with: the import's own
  // signatures on the first bytes, whatever the name says. A file that
  // starts well passes even when its conversion will fail later.
  void isPictureTellsByTheFirstBytes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("picture");
    const QImage image = solid({3, 2}, Qt::blue);
    QTest::newRow("png named .txt") << writeImage(path("sniff-png.txt"), image, "png") << true;
    QTest::newRow("jpeg, no extension") << writeImage(path("sniff-jpeg"), image, "jpeg") << true;
    QTest::newRow("bmp") << writeImage(path("sniff.bmp"), image, "bmp") << true;
    QTest::newRow("truncated png") << writeBytes(path("sniff-cut.png"), "\x89PNG\r\n\x1a\n")
                                   << true;
    QTest::newRow("gif named .png") << writeBytes(path("sniff-gif.png"), "GIF89a\x01\x00")
                                    << false;
    QTest::newRow("text named .jpg") << writeBytes(path("sniff-text.jpg"), "just words") << false;
    QTest::newRow("empty") << writeBytes(path("sniff-empty.png"), {}) << false;
    QTest::newRow("folder") << path("cwd") << false;
    QTest::newRow("missing") << path("no such.png") << false;
  }
  void isPictureTellsByTheFirstBytes() {
    QFETCH(QString, file);
    QFETCH(bool, picture);
    QVERIFY(!file.isEmpty());
    QCOMPARE(compose::isPicture(file), picture);
  }

  // A picture whose data ends early (or, for JPEG, holds corrupt data) is
  // refused like any corrupt file, where Qt's readers pad it with black or
  // grey; the same file whole imports. Each row: the whole file, the faulty
  // one, the error.
  void refusesPicturesThatEndEarly_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<QByteArray>("faulty");
    QTest::addColumn<compose::ImportError>("error");
    const auto truncated = compose::ImportError::TruncatedData;

    // 5 by 4 pixels, 16 bytes a row.
    const QByteArray rows = QByteArray::fromHex("0000ff00ff00ff0000ffffffff00ff00").repeated(4);
    const QByteArray bmp = bmpFile(5, 4, 24, 0, {}, rows);
    QTest::newRow("bmp cut mid-rows") << ".bmp" << bmp << bmp.left(54 + 16 + 8) << truncated;
    QTest::newRow("bmp cut after the header") << ".bmp" << bmp << bmp.left(54) << truncated;
    // Every row is complete, but the end-of-bitmap code never comes.
    const QByteArray rgbw = QByteArray::fromHex("0000ff0000ff0000ff000000ffffff00");
    const QByteArray rle = QByteArray::fromHex("010201030000010001010000");
    QTest::newRow("rle8 without its end")
        << ".bmp" << bmpFile(2, 2, 8, 1, rgbw, rle + QByteArray::fromHex("0001"))
        << bmpFile(2, 2, 8, 1, rgbw, rle) << truncated;

    QImage noise(32, 32, QImage::Format_RGB32);
    for (int i = 0; i < 32 * 32; ++i) noise.setPixel(i % 32, i / 32, qRgb(i * 7, i * 13, i * 29));
    const QByteArray jpeg = encoded(noise, "jpg");
    QTest::newRow("jpeg cut in half") << ".jpg" << jpeg << jpeg.left(jpeg.size() / 2) << truncated;
    // A stray restart marker in the middle of the scan: "premature end of data segment".
    QByteArray stray = jpeg;
    stray.insert(scanStart(jpeg) + (jpeg.size() - scanStart(jpeg)) / 2, "\xff\xd3", 2);
    QTest::newRow("jpeg with corrupt data")
        << ".jpg" << jpeg << stray << compose::ImportError::DecodeFailed;

    const QByteArray png = encoded(noise, "png");
    const qsizetype idat = png.indexOf("IDAT");
    const qsizetype idatLength = qFromBigEndian<quint32>(png.constData() + idat - 4);
    QTest::newRow("png cut mid-IDAT")
        << ".png" << png << png.left(idat + 4 + idatLength / 2) << truncated;
    QTest::newRow("png without its end chunk")
        << ".png" << png << png.left(png.indexOf("IEND") - 4) << truncated;
  }
  void refusesPicturesThatEndEarly() {
    QFETCH(QString, suffix);
    QFETCH(QByteArray, whole);
    QFETCH(QByteArray, faulty);
    QFETCH(compose::ImportError, error);
    const QString wholeFile = writeBytes(path("whole" + suffix), whole);
    const QString faultyFile = writeBytes(path("faulty" + suffix), faulty);
    Harness h;
    QVERIFY2(compose::importPath(h.rt, compose::ImportTarget::Single, wholeFile),
             qPrintable(h.messages.errors.join('\n')));
    QVERIFY(!h.board.picture(controls::kSingleCanvas).empty());
    QVERIFY(!compose::importPath(h.rt, compose::ImportTarget::Single, faultyFile));
    QVERIFY(h.board.picture(controls::kSingleCanvas).empty());
    QCOMPARE(h.messages.errors,
             QStringList{QString::fromUtf8(texts::kCannotImport)
                             .arg(QDir::toNativeSeparators(faultyFile),
                                  runtime::words(error, runtime::Language::Chinese))});
  }

  // A picture larger than its canvas needs is kept reduced (here from 4100 by
  // 2050 to 1024 by 512, its colour kept), through the same converter the
  // import uses; without a canvas (kelvaro-cli convert) it keeps its size.
  void largePictureIsKeptReduced() {
    const QSize side(4100, 2050);
    const QByteArray row = QByteArray::fromHex("1ec80a").repeated(side.width());  // no padding
    const QByteArray file =
        bmpFile(side.width(), side.height(), 24, 0, {}, row.repeated(side.height()));
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()));
    auto reduced = compose::convertImageData(bytes, QSize(64, 64));
    QVERIFY(reduced);
    QCOMPARE(sizeOf(*reduced), QSize(1024, 512));
    QCOMPARE(pixelAt(*reduced, 1023, 511), qRgb(10, 200, 30));
    auto own = compose::convertImageData(bytes, std::nullopt);
    QVERIFY(own);
    QCOMPARE(sizeOf(*own), side);
    Harness h;
    h.board.setPicture(controls::kSingleCanvas, std::move(reduced).value());
    QCOMPARE(pixelAt(h.rt.snapshotCanvas(controls::kSingleCanvas), 32, 32), qRgb(10, 200, 30));
  }

  // A picture of another size keeps its own size; the canvas shows it
  // stretched to 64 by 64, and snapshots take what the canvas shows.
  void otherSizesAreKeptAndShownStretched() {
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
      for (int x = 100; x < 200; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
    Harness h;
    QVERIFY(compose::importPath(h.rt, compose::ImportTarget::Background,
                                writeImage(path("wide200.png"), halves, "png")));
    QCOMPARE(sizeOf(h.board.picture(controls::kBackgroundCanvas)), QSize(200, 100));
    const runtime::Bytes look = h.rt.snapshotCanvas(controls::kBackgroundCanvas);
    QCOMPARE(sizeOf(look), QSize(64, 64));
    QCOMPARE(pixelAt(look, 5, 60), qRgb(255, 0, 0));
    QCOMPARE(pixelAt(look, 58, 3), qRgb(0, 0, 255));
  }

  // Ctrl+V: the Mode B import of the clipboard's picture.
  void pasteImportsModeB() {
    Harness h;
    h.board.setPicture(controls::kBackgroundCanvas, marker(Qt::yellow));
    QImage pasted(2, 1, QImage::Format_ARGB32);
    pasted.setPixel(0, 0, qRgba(255, 0, 0, 255));
    pasted.setPixel(1, 0, qRgba(255, 255, 255, 0));
    QVERIFY(compose::importPastedImage(h.rt, pasted));
    QCOMPARE(h.board.check(controls::kModeBRadio), 1);
    QVERIFY(h.board.picture(controls::kBackgroundCanvas).empty());
    QCOMPARE(pixelAt(h.board.picture(controls::kSingleCanvas), 0, 0), qRgb(255, 0, 0));
    QCOMPARE(pixelAt(h.board.picture(controls::kSingleCanvas), 1, 0), qRgb(0, 0, 0));

    QVERIFY(!compose::importPastedImage(h.rt, QImage()));
    QVERIFY(h.board.picture(controls::kSingleCanvas).empty());
    QCOMPARE(h.messages.errors.size(), 1);
    QVERIFY(h.messages.errors[0].contains(
        runtime::words(compose::ImportError::NoPicture, runtime::Language::Chinese)));
  }

  // Nothing is written anywhere: not in the current folder (where a user's
  // file named like the old temporary survives), not in the temporary folder.
  void leavesNoFileBehind() {
    const QByteArray mine("the user's own picture");
    QVERIFY(!writeBytes(QDir::current().filePath("24Bit01.bmp"), mine).isEmpty());
    const QStringList before =
        QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString file = writeImage(path("any.jpg"), fourCorners(16), "jpg");
    Harness h;
    for (int i = 0; i < 3; ++i) h.dialogs.push(file);
    compose::importBackground(h.rt);
    compose::importOverlay(h.rt);
    compose::importSingle(h.rt);
    QVERIFY(compose::importPath(h.rt, compose::ImportTarget::Background, file));
    QVERIFY(compose::importPastedImage(h.rt, fourCorners(4)));
    QVERIFY(h.messages.errors.isEmpty());
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             before);
    QFile kept(QDir::current().filePath("24Bit01.bmp"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), mine);
    QCOMPARE(QDir(tempRoot_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(path("cwd")).entryList({"24Bit0*"}), QStringList{"24Bit01.bmp"});
  }
};

QTEST_MAIN(ImportTest)
#include "import_test.moc"
