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

#include "fixtures.h"
#include "icons/compose.h"
#include "runtime/bmp_codec.h"
#include "system/error_texts.h"
#include "system/texts.h"

using namespace kelvaro;
using kelvaro::testing::Harness;
using kelvaro::testing::pixelAt;
using kelvaro::testing::sizeOf;
using kelvaro::testing::solid;
using kelvaro::testing::writeBytes;
using kelvaro::testing::writeImage;

// Registered with Qt's metatype system so that the data-driven test can hold an ImportError in a
// QTest column and read it back with QFETCH.
Q_DECLARE_METATYPE(runtime::ImportError)

namespace {

// Layout names for the test's data columns and failure messages.
QString nameOf(runtime::ControlId id) {
  // Converted to QString so that the names compare directly with the QStringList rows and with the
  // names recorded from the board's changed signal.
  return runtime::toQString(id.layoutName());
}

// The five picture canvases that an import button empties or fills. The mask canvas is not among
// them: buttonsFollowTheTable checks it on its own, against a gradient snapshot.
constexpr runtime::ControlId kCanvases[] = {controls::kBackgroundCanvas, controls::kOverlayCanvas, controls::kSingleCanvas, controls::kPreliminaryCanvas, controls::kWorkingCanvas};

// A marker picture, so that "emptied" and "kept" can be told apart.
runtime::Bytes marker(QColor colour) {
  // Each call encodes through the same 24-bit BMP encoder, so two markers of one colour compare
  // equal byte for byte.
  return runtime::encodeBmp24(solid({3, 2}, colour));
}

// Appends the low `bytes` bytes of value, least significant first. For example, 0x0102 over 4
// bytes gives 02 01 00 00, and a negative height such as -2 comes out as FE FF FF FF.
void putLe(QByteArray& out, qint64 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// A BMP file from its parts: height negative for top-down rows.
QByteArray bmpFile(int width, int height, int bits, int compression, const QByteArray& palette,
                   const QByteArray& pixels) {
  QByteArray out("BM");
  // Pixel data begins after the 14-byte file header, the 40-byte info header and the palette. With
  // no palette that is byte 54.
  const qint64 offset = 54 + palette.size();
  // The file size field is the offset plus the pixel bytes. For an empty palette and "xyz" that is
  // 57.
  putLe(out, offset + pixels.size(), 4);
  putLe(out, 0, 4);
  putLe(out, offset, 4);
  putLe(out, 40, 4);
  putLe(out, width, 4);
  putLe(out, height, 4);
  putLe(out, 1, 2);
  putLe(out, bits, 2);
  putLe(out, compression, 4);
  // The header takes its sizes from the arguments rather than checking them against the pixel
  // bytes. The lying-header row relies on this: a width over kMaxSide with only 3 pixel bytes.
  putLe(out, pixels.size(), 4);
  putLe(out, 2835, 4);
  putLe(out, 2835, 4);
  // The number of palette entries, at four bytes an entry.
  putLe(out, palette.size() / 4, 4);
  putLe(out, 0, 4);
  return out + palette + pixels;
}

// Red, green / blue, white: corners that show any flip, turn or channel swap.
QImage fourCorners(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  // For side 8, half is 4: rows and columns 0 to 3 make the top and left corners.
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

}  // namespace

// A Qt Test class. Each private slot runs as a test, and a slot ending in _data fills the rows for
// the slot of the same name.
class ImportTest : public QObject {
  Q_OBJECT

 private:
  // One temporary directory for the whole run. It holds the written picture files, the tmp folder
  // and the cwd folder.
  QTemporaryDir dir_;
  QString tempRoot_;  // TMPDIR of this process: must stay empty
  QString path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Every temporary file Qt or the import could make lands here.
    QVERIFY(QDir(dir_.path()).mkpath("tmp"));
    tempRoot_ = path("tmp");
    // Set before any Harness exists, so that Qt's temporary path on Unix resolves inside dir_ and
    // leavesNoFileBehind can list whatever lands there.
    qputenv("TMPDIR", QFile::encodeName(tempRoot_));
    QVERIFY(QDir(dir_.path()).mkpath("cwd"));
    // The working folder moves into dir_, so that files written by relative name land where the
    // test can list them.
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
    // Mode A buttons switch the radios A then B, empty the single, preliminary and working
    // canvases, and set the status. The target canvas changes last, and only when the dialog is
    // confirmed.
    const QStringList a{nameOf(controls::kModeARadio), nameOf(controls::kModeBRadio), nameOf(controls::kSingleCanvas), nameOf(controls::kPreliminaryCanvas), nameOf(controls::kWorkingCanvas), nameOf(controls::kStatusBox)};
    // Mode B empties the background and overlay canvases instead, with the radios changing in the
    // opposite order.
    const QStringList b{nameOf(controls::kModeBRadio), nameOf(controls::kModeARadio), nameOf(controls::kBackgroundCanvas), nameOf(controls::kOverlayCanvas), nameOf(controls::kPreliminaryCanvas), nameOf(controls::kWorkingCanvas), nameOf(controls::kStatusBox)};
    // The button column indexes the handlers array: 0 background, 1 overlay, 2 single. An empty
    // kept value matches no canvas, so for single every other canvas must end empty.
    QTest::newRow("background") << 0 << true << a + QStringList{nameOf(controls::kBackgroundCanvas)} << nameOf(controls::kBackgroundCanvas)
                                << nameOf(controls::kOverlayCanvas)
                                << " 选取背景 ";
    // A cancelled dialog still switches the mode and empties the canvases. Only the target's final
    // change is missing, and the target keeps its marker.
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
    // The radios start in the mode opposite to the button's, so the test can see the button switch
    // them.
    h.board.setCheck(controls::kModeARadio, button == 2 ? 1 : 0);
    h.board.setCheck(controls::kModeBRadio, button == 2 ? 0 : 1);
    // The mask gradient is snapshotted next, so that the end of the test can show that no import
    // touched the mask canvas.
    h.rt.fillGradient(controls::kMaskCanvas, 0, 0, 64, 64, 3, 0, 16777215);
    const runtime::Bytes gradient = h.rt.snapshotCanvas(controls::kMaskCanvas);
    if (confirm)
      h.dialogs.push(file);
    else
      h.dialogs.cancelNext();

    QStringList order;
    // Records only radio, canvas and status-box changes, in the order they are emitted. Changes to
    // any other control do not enter the comparison.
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
    // One press makes exactly one dialog request, whether it is confirmed or cancelled.
    QCOMPARE(h.dialogs.requests().size(), std::size_t{1});
    QCOMPARE(h.dialogs.requests()[0].title, title);
    QCOMPARE(h.dialogs.requests()[0].filter, runtime::pictureFilter(runtime::interfaceLanguage()));
    for (runtime::ControlId canvas : kCanvases) {
      if (target == nameOf(canvas)) {
        // A confirmed import stores the pipeline's source picture of the file's pixels. A
        // cancelled one leaves the marker in place.
        if (confirm)
          QCOMPARE(h.board.picture(canvas), icons::sourcePicture(runtime::pixelsOf(fourCorners(8))));
        else
          QCOMPARE(h.board.picture(canvas), marker(Qt::yellow));
      } else if (kept == nameOf(canvas)) {
        QCOMPARE(h.board.picture(canvas), marker(Qt::yellow));
      } else {
        // The failure message names the canvas that was not emptied.
        QVERIFY2(h.board.picture(canvas).empty(), canvas.layoutName().data());
      }
    }
    QCOMPARE(h.rt.snapshotCanvas(controls::kMaskCanvas), gradient);
    QVERIFY(h.messages.errors.isEmpty());
    // The folder of the imported file; photo.PNG sits at the root of dir_. It stays empty when the
    // dialog is cancelled.
    QCOMPARE(h.rt.state().lastImportFolder, confirm ? dir_.path() : QString());
  }

  // The next dialog opens in the folder of the last imported file.
  void dialogOpensInTheLastFolder() {
    QVERIFY(QDir(dir_.path()).mkpath("photos"));
    const QString file = writeImage(path("photos/a.bmp"), fourCorners(4), "bmp");
    Harness h;
    h.dialogs.push(file);
    compose::importBackground(h.rt);
    // The second request only has to open for its directory to be recorded, so it is cancelled.
    h.dialogs.cancelNext();
    compose::importOverlay(h.rt);
    // Request 1 is the overlay's, and it opens where a.bmp was imported from.
    QCOMPARE(h.dialogs.requests().at(1).directory, path("photos"));
  }

  // One message naming the file and the cause; the target ends empty, the
  // mode is still chosen, and the program goes on.
  void reportsUnusableFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<runtime::ImportError>("error");
    QTest::newRow("missing") << path("no such.png") << runtime::ImportError::CannotOpen;
    // A directory fails to open just as a missing file does.
    QTest::newRow("folder") << path("cwd") << runtime::ImportError::CannotOpen;
    QTest::newRow("empty") << writeBytes(path("empty.png"), {}) << runtime::ImportError::EmptyFile;
    // Plain text named .jpg is refused as an unknown format rather than read as JPEG.
    QTest::newRow("text") << writeBytes(path("notes.jpg"), "just some words")
                          << runtime::ImportError::UnknownFormat;
    QTest::newRow("corrupt bmp header")
        << writeBytes(path("corrupt.bmp"), "BM\x10\x00garbage") << runtime::ImportError::Truncated;
    QImage noise(64, 64, QImage::Format_RGB32);
    // qRgb keeps only the low 8 bits of each channel, so the products wrap into noise. Noise
    // compresses poorly, which puts the 120-byte cut inside the image data.
    for (int i = 0; i < 64 * 64; ++i) noise.setPixel(i % 64, i / 64, qRgb(i * 7, i * 13, i * 29));
    QFile png(writeImage(path("noise.png"), noise, "png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    QTest::newRow("truncated png") << writeBytes(path("truncated.png"), png.readAll().left(120))
                                   << runtime::ImportError::Truncated;
    QTest::newRow("too wide") << writeImage(path("wide.png"),
                                            solid({bitmap::kMaxSide + 1, 1}, Qt::red),
                                            "png")
                              << runtime::ImportError::TooLarge;
    // A header that claims a huge picture is refused before anything is allocated.
    QTest::newRow("lying header") << writeBytes(
                                         path("huge.bmp"),
                                         bmpFile(bitmap::kMaxSide + 1, 1, 24, 0, {}, "xyz"))
                                  << runtime::ImportError::TooLarge;
  }
  void reportsUnusableFiles() {
    QFETCH(QString, file);
    QFETCH(runtime::ImportError, error);
    QVERIFY(!file.isEmpty());
    Harness h;
    // A marker, so the test can tell that a failed import empties the canvas rather than keeping
    // it.
    h.board.setPicture(controls::kSingleCanvas, marker(Qt::yellow));
    h.dialogs.push(file);
    compose::importSingle(h.rt);
    QVERIFY(h.board.picture(controls::kSingleCanvas).empty());
    // The mode switch has already happened even though the file fails.
    QCOMPARE(h.board.check(controls::kModeBRadio), 1);
    QCOMPARE(h.messages.errors.size(), 1);
    QCOMPARE(h.messages.errors[0], QString::fromUtf8(texts::kCannotImport)
                                       .arg(QDir::toNativeSeparators(file),
                                            runtime::words(error, runtime::Language::Chinese)));
    // Calling importPath directly on another target fails the same way and adds exactly one more
    // message.
    QVERIFY(!compose::importPath(h.rt, compose::ImportTarget::Background, file));
    QCOMPARE(h.messages.errors.size(), 2);
  }

  // A picture of another size is resampled to the 64 by 64 the canvas shows,
  // as the pipeline's source picture.
  void otherSizesAreShownAtCanvasSize() {
    // A 200 by 100 picture: the left half red, the right half blue.
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
      for (int x = 100; x < 200; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
    Harness h;
    QVERIFY(compose::importPath(h.rt, compose::ImportTarget::Background,
                                writeImage(path("wide200.png"), halves, "png")));
    // The board keeps the source picture of all 200 by 100 pixels, while the snapshot is what the
    // canvas shows.
    QCOMPARE(h.board.picture(controls::kBackgroundCanvas),
             icons::sourcePicture(runtime::pixelsOf(halves)));
    const runtime::Bytes look = h.rt.snapshotCanvas(controls::kBackgroundCanvas);
    QCOMPARE(sizeOf(look), QSize(64, 64));
    // At 64 by 64, x 5 lies deep in the red half and x 58 deep in the blue half, away from the
    // seam that resampling blends.
    QCOMPARE(pixelAt(look, 5, 60), qRgb(255, 0, 0));
    QCOMPARE(pixelAt(look, 58, 3), qRgb(0, 0, 255));
  }

  // Ctrl+V: the Mode B import of the clipboard's picture.
  void pasteImportsModeB() {
    Harness h;
    h.board.setPicture(controls::kBackgroundCanvas, marker(Qt::yellow));
    // Opaque red beside fully transparent white.
    QImage pasted(2, 1, QImage::Format_ARGB32);
    pasted.setPixel(0, 0, qRgba(255, 0, 0, 255));
    pasted.setPixel(1, 0, qRgba(255, 255, 255, 0));
    QVERIFY(compose::importPastedImage(h.rt, pasted));
    QCOMPARE(h.board.check(controls::kModeBRadio), 1);
    QVERIFY(h.board.picture(controls::kBackgroundCanvas).empty());
    // Laid over black, then at canvas size: red at the left edge, black at the right.
    QCOMPARE(h.board.picture(controls::kSingleCanvas), icons::sourcePicture(runtime::pixelsOf(pasted)));
    QCOMPARE(pixelAt(h.board.picture(controls::kSingleCanvas), 0, 0), qRgb(255, 0, 0));
    // Transparent white laid over black comes out black.
    QCOMPARE(pixelAt(h.board.picture(controls::kSingleCanvas), 63, 0), qRgb(0, 0, 0));

    // A null image is refused with NoPicture, and the single canvas holding the paste is emptied.
    QVERIFY(!compose::importPastedImage(h.rt, QImage()));
    QVERIFY(h.board.picture(controls::kSingleCanvas).empty());
    QCOMPARE(h.messages.errors.size(), 1);
    QVERIFY(h.messages.errors[0].contains(
        runtime::words(runtime::ImportError::NoPicture, runtime::Language::Chinese)));
  }

  // Nothing is written anywhere: not in the current folder (where a user's
  // file named like the old temporary survives), not in the temporary folder.
  void leavesNoFileBehind() {
    const QByteArray mine("the user's own picture");
    // A user's file under this name must survive byte for byte.
    QVERIFY(!writeBytes(QDir::current().filePath("24Bit01.bmp"), mine).isEmpty());
    const QStringList before =
        QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString file = writeImage(path("any.jpg"), fourCorners(16), "jpg");
    Harness h;
    // Three answers for the three buttons. importPath and importPastedImage open no dialog.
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
    // The tmp folder that TMPDIR points to must have no entries at all after every kind of import.
    QCOMPARE(QDir(tempRoot_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    // Only the user's own file matches the 24Bit0* pattern in the working folder.
    QCOMPARE(QDir(path("cwd")).entryList({"24Bit0*"}), QStringList{"24Bit01.bmp"});
  }
};

// QTEST_MAIN supplies main, which runs every private slot in turn. The moc include provides the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(ImportTest)
#include "import_test.moc"
