// The runtime layer: canvases, snapshots, handles, drawing and gradients.
#include <QGuiApplication>
#include <QTest>

#include "picture/picture.h"
#include "system/data_files.h"
#include "system/files.h"
#include "runtime/gui_pump.h"
#include "runtime/offscreen.h"
#include "runtime/runtime.h"

#include <QTemporaryDir>

using namespace kelvaro::runtime;
namespace controls = kelvaro::controls;

namespace {

// Reads a little-endian word. The top byte is widened first so that a value of 128 or more does
// not overflow int when shifted by 24.
std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// Pixel (x, y) with y counted from the top, as (r, g, b).
QColor pixelOf(const Bytes& bmp, int x, int y) {
  // Width and height sit at header offsets 18 and 22, the same fields
  // freshCanvasSnapshotsAsItsBackground checks.
  const int width = int(le32(bmp, 18)), height = int(le32(bmp, 22));
  // Rows are padded to a multiple of four bytes: width 63 gives 189 + 3 = 192, and 192 & ~3 = 192.
  const int row = (3 * width + 3) & ~3;
  // Rows follow the 54-byte header bottom row first, so y = 0 in a 64-row picture reads stored row
  // 63.
  const std::size_t at = 54 + std::size_t(height - 1 - y) * row + 3 * std::size_t(x);
  // Each pixel is stored blue, green, red, hence the reversed order.
  return QColor(bmp[at + 2], bmp[at + 1], bmp[at]);
}

// Fills an RGB32 image and encodes it with encodeBmp24, giving the bytes Board::setPicture and
// loadPicture take in these tests.
Bytes solidBmp(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return encodeBmp24(image);
}

// Steady time moves only when a test assigns `millis`; now() returns a null QDateTime.
class FixedClock final : public Clock {
 public:
  QDateTime now() const override { return {}; }
  std::int64_t steadyMillis() const override { return millis; }
  std::int64_t millis = 0;
};

// Counts processEvents calls instead of running events, so GuiPump's scheduling can be counted.
class CountingPump final : public EventPump {
 public:
  void processEvents() override { ++count; }
  int count = 0;
};

}  // namespace

class RuntimeTest : public QObject {
  Q_OBJECT

 private slots:
  // Expected header: total size 54 + 12288 at offset 2, pixel data at 54, a 40-byte info header,
  // 64 by 64, one plane, 24 bits. The 12288 bytes are 64 rows of 192.
  void freshCanvasSnapshotsAsItsBackground() {
    Board board;
    Runtime rt(board, {});
    for (ControlId name : {controls::kMaskCanvas, controls::kShrunkCanvas}) {
      const Bytes shot = rt.snapshotCanvas(name);
      QCOMPARE(shot.size(), std::size_t{54 + 12288});
      QCOMPARE(shot[0], std::uint8_t('B'));
      QCOMPARE(shot[1], std::uint8_t('M'));
      QCOMPARE(le32(shot, 2), 54u + 12288u);
      QCOMPARE(le32(shot, 10), 54u);
      QCOMPARE(le32(shot, 14), 40u);
      QCOMPARE(le32(shot, 18), 64u);
      QCOMPARE(le32(shot, 22), 64u);
      QCOMPARE(shot[26] | (shot[27] << 8), 1);
      QCOMPARE(shot[28] | (shot[29] << 8), 24);
      QCOMPARE(le32(shot, 34), 12288u);
      // The mask canvas's background is grey 128; the shrunk canvas's is black.
      const QColor expected = name == controls::kMaskCanvas ? QColor(128, 128, 128) : QColor(0, 0, 0);
      for (int y : {0, 31, 63})
        for (int x : {0, 40, 63}) QCOMPARE(pixelOf(shot, x, y), expected);
    }
  }

  // The board hands back picture bytes exactly as stored, even for canvases that are not shown. An
  // empty picture reads back empty.
  void picturesReadBackExactlyEvenOnHiddenCanvases() {
    Board board;
    Bytes odd = solidBmp(63, 2, QColor(1, 2, 3));
    odd.push_back(0xAB);  // trailing bytes belong to the picture too
    board.setPicture(controls::kShrinkSourceCanvas, odd);
    board.setPicture(controls::kDisabledLevelPreviews[9], odd);
    QVERIFY(board.picture(controls::kShrinkSourceCanvas) == odd);
    QVERIFY(board.picture(controls::kDisabledLevelPreviews[9]) == odd);
    board.setPicture(controls::kShrinkSourceCanvas, {});
    QVERIFY(board.picture(controls::kShrinkSourceCanvas).empty());
    board.setText(controls::kNameCarrierBox, "BTNx.bmp");
    QCOMPARE(board.text(controls::kNameCarrierBox), QString("BTNx.bmp"));
  }

  // In a 64 by 64 snapshot, (54, 54) is the last pixel inside the 55 by 55 picture. Column 55 and
  // row 63 lie outside it and show black.
  void snapshotAtALargerSizeShowsBackgroundOutside() {
    Board board;
    Runtime rt(board, {});
    board.setPicture(controls::kShrinkSourceCanvas, solidBmp(64, 64, Qt::red));  // 55 by 55, stretched
    const Bytes shot = rt.snapshotCanvas(controls::kShrinkSourceCanvas, QSize(64, 64));
    QCOMPARE(le32(shot, 18), 64u);
    QCOMPARE(pixelOf(shot, 54, 54), QColor(Qt::red));
    QCOMPARE(pixelOf(shot, 55, 10), QColor(Qt::black));
    QCOMPARE(pixelOf(shot, 10, 63), QColor(Qt::black));
  }

  void sampleIconIsAJpegShownOnItsCanvas() {
    Board board;
    Runtime rt(board, {});
    const Bytes jpeg = board.picture(controls::kSampleIconCanvas);
    // FF D8 is the JPEG start-of-image marker.
    QVERIFY(jpeg.size() > 2 && jpeg[0] == 0xFF && jpeg[1] == 0xD8);
    // The centre pixel must differ from (128, 160, 128), so the snapshot shows decoded content
    // rather than that colour.
    QVERIFY(pixelOf(rt.snapshotCanvas(controls::kSampleIconCanvas), 32, 32) != QColor(128, 160, 128));
  }

  void undecodablePictureShowsTheBackground() {
    Board board;
    Runtime rt(board, {});
    // Starts like a BMP but is five bytes long, too short to decode.
    board.setPicture(controls::kBackgroundCanvas, Bytes{'B', 'M', 1, 2, 3});
    QCOMPARE(pixelOf(rt.snapshotCanvas(controls::kBackgroundCanvas), 5, 5), QColor(128, 128, 128));
  }

  // Handles are non-zero and distinct even for empty bytes. Releasing a handle twice, or releasing
  // 0, changes nothing, so only `b` stays live.
  void handlesAreNeverZeroAndReleaseTwiceHarmlessly() {
    Board board;
    Runtime rt(board, {});
    const int a = rt.loadPicture(solidBmp(4, 4, Qt::blue));
    const int b = rt.loadPicture({});
    QVERIFY(a != 0 && b != 0 && a != b);
    rt.unloadPicture(a);
    rt.unloadPicture(a);
    rt.unloadPicture(0);
    QCOMPARE(rt.liveHandles(), std::size_t{1});
    rt.drawPicture(controls::kScratchCanvas, a, 0, 0, 64, 64);  // a released handle draws nothing
    // The scratch canvas stays at its black background.
    QCOMPARE(pixelOf(rt.snapshotCanvas(controls::kScratchCanvas), 3, 3), QColor(Qt::black));
  }

  // Only exact white is skipped: the green picture shows through at (20, 20), while row 0's (254,
  // 255, 255) is drawn over it.
  void transparentDrawingLeavesWhiteUndrawn() {
    Board board;
    Runtime rt(board, {});
    board.setPicture(controls::kBtnPreview, solidBmp(64, 64, QColor(10, 200, 30)));
    QImage frame(64, 64, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int i = 0; i < 64; ++i) frame.setPixel(i, 0, qRgb(254, 255, 255));  // near-white is drawn
    const int handle = rt.loadPicture(encodeBmp24(frame));
    rt.clearCanvas(controls::kBtnPreview);
    rt.drawPicture(controls::kBtnPreview, handle, 0, 0, 64, 64, -colourValue(255, 255, 255));
    rt.unloadPicture(handle);
    const Bytes shot = rt.snapshotCanvas(controls::kBtnPreview);
    QCOMPARE(pixelOf(shot, 20, 20), QColor(10, 200, 30));
    QCOMPARE(pixelOf(shot, 20, 0), QColor(254, 255, 255));
    rt.clearCanvas(controls::kBtnPreview);  // clearing keeps the picture, drops the drawing
    QCOMPARE(pixelOf(rt.snapshotCanvas(controls::kBtnPreview), 20, 0), QColor(10, 200, 30));
  }

  // Each row gives a direction code from 1 to 8, the pixels where the ramp is black and white, and
  // the step from black towards white.
  void gradientsRampFromBlackToWhite_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("black");
    QTest::addColumn<QPoint>("white");
    QTest::addColumn<QPoint>("step");  // walking from black towards white
    QTest::newRow("top to bottom") << 1 << QPoint(5, 0) << QPoint(5, 63) << QPoint(0, 1);
    QTest::newRow("left to right") << 2 << QPoint(0, 9) << QPoint(63, 9) << QPoint(1, 0);
    QTest::newRow("top-left to bottom-right") << 3 << QPoint(0, 0) << QPoint(63, 63) << QPoint(1, 1);
    QTest::newRow("top-right to bottom-left") << 4 << QPoint(63, 0) << QPoint(0, 63) << QPoint(-1, 1);
    QTest::newRow("bottom to top") << 5 << QPoint(5, 63) << QPoint(5, 0) << QPoint(0, -1);
    QTest::newRow("right to left") << 6 << QPoint(63, 9) << QPoint(0, 9) << QPoint(-1, 0);
    QTest::newRow("bottom-right to top-left") << 7 << QPoint(63, 63) << QPoint(0, 0) << QPoint(-1, -1);
    QTest::newRow("bottom-left to top-right") << 8 << QPoint(0, 63) << QPoint(63, 0) << QPoint(1, -1);
  }

  // Fills the whole mask canvas from colour value 0 to 16777215, which the checks below read back
  // as black and white.
  void gradientsRampFromBlackToWhite() {
    QFETCH(int, direction);
    QFETCH(QPoint, black);
    QFETCH(QPoint, white);
    QFETCH(QPoint, step);
    Board board;
    Runtime rt(board, {});
    rt.fillGradient(controls::kMaskCanvas, 0, 0, 64, 64, direction, 0, 16777215);
    const Bytes shot = rt.snapshotCanvas(controls::kMaskCanvas);
    QCOMPARE(pixelOf(shot, black.x(), black.y()), QColor(0, 0, 0));
    QCOMPARE(pixelOf(shot, white.x(), white.y()), QColor(255, 255, 255));
    // Starting at -1 lets the black pixel, 0, pass the strictly rising check.
    int previous = -1;
    // Walks from the black pixel by `step` until it leaves the 64 by 64 canvas; each pixel must be
    // grey and brighter than the last.
    for (QPoint p = black; QRect(0, 0, 64, 64).contains(p); p += step) {
      const QColor c = pixelOf(shot, p.x(), p.y());
      QVERIFY(c.red() == c.green() && c.green() == c.blue());
      QVERIFY2(c.red() > previous, "the ramp rises strictly along its direction");
      previous = c.red();
    }
  }

  // Over 12288 calls with the clock moving once, events run exactly three times, while calls()
  // counts every call.
  void guiPumpRunsEventsAtBothEndsAndWhenTimePasses() {
    CountingPump events;
    FixedClock clock;
    GuiPump pump(events, clock, 12288);
    for (int i = 0; i < 12288; ++i) {
      if (i == 6000) clock.millis = 10;  // 10 ms later: one more round of events
      pump();
    }
    QCOMPARE(events.count, 3);
    QCOMPARE(pump.calls(), std::size_t{12288});
  }

  // With `false`, writeFileSafely refuses an existing file and leaves its bytes intact; with
  // `true`, it replaces them.
  void outputsNeverReplaceAnExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    const Bytes first{1, 2, 3}, second{9};
    QVERIFY(writeFileSafely(path, first, false).ok());
    auto refused = writeFileSafely(path, second, false);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.error().code, FileErrorCode::AlreadyExists);
    QVERIFY(*readWholeFile(path) == first);
    QFile plain(dir.filePath("plain"));  // outputs are not left private like temporaries
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The output gets the same permissions as a file made with a plain QFile.
    QCOMPARE(QFileInfo(path).permissions(), QFileInfo(plain.fileName()).permissions());
    plain.remove();
    QVERIFY(writeFileSafely(path, second, true).ok());
    QVERIFY(*readWholeFile(path) == second);
    // Hidden files are listed too, so any leftover temporary would raise this count.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporaries left
    QCOMPARE(writeFileSafely(dir.filePath("missing/x"), first, false).error().code, FileErrorCode::FolderMissing);
  }

  // What a writer that died left beside its output goes, and nothing else:
  // not the output, not another file's temporaries, not a user's look-alike.
  void unfinishedWritesAreRemovedByTheirOutputsName() {
    // Only ".x.blp.Ab3dEf.part" goes. The others have a seven-character middle, another output's
    // name, or no leading dot.
    QTemporaryDir dir;
    const QStringList names{".x.blp.Ab3dEf.part", ".x.blp.Ab3dEfG.part", ".y.blp.Ab3dEf.part",
                            "x.blp", "x.blp.Ab3dEf.part"};
    for (const QString& name : names) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    removeUnfinishedWrites(dir.filePath("x.blp"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{".x.blp.Ab3dEfG.part", ".y.blp.Ab3dEf.part", "x.blp",
                                "x.blp.Ab3dEf.part"}));
  }

  // A build folder keeps the guide beside its programs; an installed prefix
  // keeps programs in bin/ and data under share/kelvaro/.
  void dataFilesAreFoundBesideTheProgramThenUnderShare() {
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    QVERIFY(root.mkpath("bin"));
    const QString bin = root.filePath("bin");
    const QString guide = QStringLiteral("docs/guide.html");
    // With neither copy present the result is an empty string.
    QCOMPARE(findDataFile(guide, bin), QString());  // neither: none, and no other place is tried

    auto place = [&](const QString& path) {
      QVERIFY(root.mkpath(QFileInfo(root.filePath(path)).path()));
      QFile file(root.filePath(path));
      QVERIFY(file.open(QIODevice::WriteOnly));
    };
    QVERIFY(root.mkpath("bin/docs/guide.html"));  // a folder of that name is no guide
    QCOMPARE(findDataFile(guide, bin), QString());
    QVERIFY(QDir(root.filePath("bin/docs")).removeRecursively());

    auto canonical = [&](const QString& path) {
      return QFileInfo(root.filePath(path)).canonicalFilePath();
    };
    // With only the share copy present it is found; once a copy sits beside the program, that one
    // wins.
    place("share/kelvaro/docs/guide.html");
    QCOMPARE(findDataFile(guide, bin), canonical("share/kelvaro/docs/guide.html"));
    place("bin/docs/guide.html");
    QCOMPARE(findDataFile(guide, bin), canonical("bin/docs/guide.html"));
  }

  void filterMatchesExtensionsInAnyCase() {
    // Each "description|patterns" pair becomes "description (patterns)", pairs are joined by ";;",
    // semicolons become spaces, and each letter matches either case.
    const QString filter = toQtFilter("Pictures|*.bmp;*.png|BMP|*.bmp");
    QCOMPARE(filter, QString("Pictures (*.[bB][mM][pP] *.[pP][nN][gG]);;BMP (*.[bB][mM][pP])"));
  }

  // The readers' table makes the open dialogs' filter: every reader's
  // extensions in the first entry, then one entry per reader, in its order.
  void pictureFilterOffersEveryReader() {
    // Per language, the expected start of the first entry and of each reader's entry, with %1
    // standing for the reader's format.
    const struct {
      Language language;
      QString all;
      QString format;
    } cases[] = {{Language::Chinese, "所有支持的图象类型 (", "%1 图象 ("},
                 {Language::English, "All supported pictures (", "%1 pictures ("}};
    const auto readers = kelvaro::picture::readers();
    for (const auto& c : cases) {
      const QStringList entries = pictureFilter(c.language).split(";;");
      QCOMPARE(entries.size(), qsizetype(readers.size()) + 1);
      QVERIFY2(entries[0].startsWith(c.all), qPrintable(entries[0]));
      for (std::size_t i = 0; i < readers.size(); ++i) {
        const QString entry = entries[qsizetype(i) + 1];
        const QString format =
            QString::fromUtf8(readers[i].format.data(), qsizetype(readers[i].format.size()));
        QVERIFY2(entry.startsWith(c.format.arg(format)), qPrintable(entry));
        const QString extensions = QString::fromUtf8(readers[i].extensions.data(),
                                                     qsizetype(readers[i].extensions.size()));
        for (const QString& extension : extensions.split(' ')) {
          // toQtFilter("x|*.ext") gives "x (pattern)"; mid(3) drops "x (" and chopped(1) drops
          // ")", leaving the bare pattern.
          const QString pattern = toQtFilter("x|*." + extension).mid(3).chopped(1);
          QVERIFY2(entry.contains(pattern) && entries[0].contains(pattern), qPrintable(pattern));
        }
      }
    }
    // Three readers' Chinese entries, spelled out in full.
    const QString chinese = pictureFilter(Language::Chinese);
    for (const char* entry :
         {"TGA 图象 (*.[tT][gG][aA])", "BLP 图象 (*.[bB][lL][pP])", "DDS 图象 (*.[dD][dD][sS])"})
      QVERIFY2(chinese.contains(QString::fromUtf8(entry)), entry);
  }
};

QTEST_GUILESS_MAIN(RuntimeTest)
#include "runtime_test.moc"
