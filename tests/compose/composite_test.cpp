// The gradient combo box, the compose and reset buttons and the adjustment
// buttons: what lands on the preliminary and working canvases, in both modes,
// and what happens when a handler runs inside the compositing pump.
#include "compose/composite.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "bitmap/ops.h"
#include "compose/adjust.h"
#include "compose/import.h"
#include "fixtures.h"

using namespace kelvaro;
using kelvaro::testing::Harness;
using kelvaro::testing::pixelAt;
using kelvaro::testing::solid;
using kelvaro::testing::writeImage;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

// Runs `nested` once, from inside the first pump call, then pumps as usual.
class NestingPump final : public runtime::EventPump {
 public:
  std::function<void()> nested;
  int calls = 0;
  void processEvents() override {
    ++calls;
    if (nested) std::exchange(nested, nullptr)();
  }
};

// A picture whose every pixel byte is `value`, 64 by 64.
runtime::Bytes flat(int value) {
  return runtime::encodeBmp24(solid({64, 64}, QColor(value, value, value)));
}

}  // namespace

class CompositeTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString red_, blue_, green_;

  // Red background, blue overlay, Mode A on.
  void importModeA(Harness& h) {
    QVERIFY(compose::importPath(h.rt, compose::ImportTarget::Background, red_));
    QVERIFY(compose::importPath(h.rt, compose::ImportTarget::Overlay, blue_));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    red_ = writeImage(dir_.filePath("red.png"), solid({40, 30}, Qt::red), "png");
    blue_ = writeImage(dir_.filePath("blue.png"), solid({80, 90}, Qt::blue), "png");
    QImage pattern(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) pattern.setPixel(x, y, qRgb(x * 4, y * 4, 90));
    green_ = writeImage(dir_.filePath("pattern.bmp"), pattern, "bmp");
  }

  // Each of the eight items: the background shows where the item's text
  // starts, the overlay where it ends, a mix in between. Corners on screen:
  // top-left, top-right, bottom-left, bottom-right; b background, o overlay,
  // m a half-and-half mix.
  void gradientPlacesTheSources_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("corners");
    QTest::newRow("从上到下渐变") << 0 << "bboo";
    QTest::newRow("从左到右渐变") << 1 << "bobo";
    QTest::newRow("从左上到右下渐变") << 2 << "bmmo";
    QTest::newRow("从右上到左下渐变") << 3 << "mbom";
    QTest::newRow("从下到上渐变") << 4 << "oobb";
    QTest::newRow("从右到左渐变") << 5 << "obob";
    QTest::newRow("从右下到左上渐变") << 6 << "ommb";
    QTest::newRow("从左下到右上渐变") << 7 << "mobm";
  }
  void gradientPlacesTheSources() {
    QFETCH(int, item);
    QFETCH(QString, corners);
    Harness h;
    importModeA(h);
    h.board.setSelection(controls::kGradientCombo, item);
    compose::selectGradient(h.rt);
    compose::composePreliminary(h.rt);
    const runtime::Bytes composite = h.board.picture(controls::kPreliminaryCanvas);
    QCOMPARE(testing::sizeOf(composite), QSize(64, 64));
    QCOMPARE(h.board.picture(controls::kWorkingCanvas), composite);
    const QPoint at[] = {{0, 0}, {63, 0}, {0, 63}, {63, 63}};
    for (int i = 0; i < 4; ++i) {
      const QRgb pixel = pixelAt(composite, at[i].x(), at[i].y());
      if (corners[i] == 'b') QCOMPARE(pixel, kRed);
      if (corners[i] == 'o') QCOMPARE(pixel, kBlue);
      if (corners[i] == 'm') {
        QVERIFY2(qRed(pixel) > 100 && qRed(pixel) < 155 && qBlue(pixel) > 100 && qBlue(pixel) < 155,
                 qPrintable(QString::number(pixel, 16)));
      }
    }
    // Re-selecting the same item draws the same gradient.
    const runtime::Bytes mask = h.rt.snapshotCanvas(controls::kMaskCanvas);
    compose::selectGradient(h.rt);
    QCOMPARE(h.rt.snapshotCanvas(controls::kMaskCanvas), mask);
  }

  // Choosing a gradient switches Mode A on and writes no other radio; an
  // index outside 0..7 draws nothing.
  void gradientChoiceOnlySwitchesModeA() {
    Harness h;
    h.board.setCheck(controls::kModeBRadio, 1);
    const runtime::Bytes plain = h.rt.snapshotCanvas(controls::kMaskCanvas);
    h.board.setSelection(controls::kGradientCombo, -1);
    compose::selectGradient(h.rt);
    QCOMPARE(h.board.check(controls::kModeARadio), 1);
    QCOMPARE(h.board.check(controls::kModeBRadio), 1);
    QCOMPARE(h.rt.snapshotCanvas(controls::kMaskCanvas), plain);
  }

  // Mode B blends the single picture with itself through itself, which
  // leaves what the canvas shows byte for byte; with both radios on, Mode B
  // runs last and its composite stays.
  void modeBKeepsTheCanvasLook_data() {
    QTest::addColumn<bool>("bothRadios");
    QTest::newRow("mode B") << false;
    QTest::newRow("both radios on") << true;
  }
  void modeBKeepsTheCanvasLook() {
    QFETCH(bool, bothRadios);
    Harness h;
    importModeA(h);
    QVERIFY(compose::importPath(h.rt, compose::ImportTarget::Single, green_));
    if (bothRadios) {
      h.board.setSelection(controls::kGradientCombo, 0);
      compose::selectGradient(h.rt);
      QCOMPARE(h.board.check(controls::kModeARadio), 1);
      QCOMPARE(h.board.check(controls::kModeBRadio), 1);
    }
    compose::composePreliminary(h.rt);
    const runtime::Bytes look = h.rt.snapshotCanvas(controls::kSingleCanvas);
    QCOMPARE(h.board.picture(controls::kPreliminaryCanvas), look);
    QCOMPARE(h.board.picture(controls::kWorkingCanvas), look);
  }

  void nothingWithoutAMode() {
    Harness h;
    h.board.setPicture(controls::kPreliminaryCanvas, flat(1));
    h.board.setPicture(controls::kWorkingCanvas, flat(2));
    compose::composePreliminary(h.rt);
    QCOMPARE(h.board.picture(controls::kPreliminaryCanvas), flat(1));
    QCOMPARE(h.board.picture(controls::kWorkingCanvas), flat(2));
  }

  // After adjustments, reset puts back exactly the last composite; a reset
  // before any composite empties the working picture.
  void resetRestoresTheLastComposite() {
    Harness h;
    h.board.setPicture(controls::kWorkingCanvas, flat(9));
    compose::resetWorking(h.rt);
    QVERIFY(h.board.picture(controls::kWorkingCanvas).empty());

    importModeA(h);
    h.board.setSelection(controls::kGradientCombo, 2);
    compose::selectGradient(h.rt);
    compose::composePreliminary(h.rt);
    const runtime::Bytes composite = h.board.picture(controls::kPreliminaryCanvas);
    compose::runAdjustment(h.rt, bitmap::Adjustment::Invert);
    compose::runAdjustment(h.rt, bitmap::Adjustment::Rotate);
    compose::runAdjustment(h.rt, bitmap::Adjustment::Blur);
    QVERIFY(h.board.picture(controls::kWorkingCanvas) != composite);
    compose::resetWorking(h.rt);
    QCOMPARE(h.board.picture(controls::kWorkingCanvas), composite);
    QCOMPARE(h.board.picture(controls::kPreliminaryCanvas), composite);
  }

  // The pump runs (the window answers) and a handler that runs inside it,
  // here an import that replaces the background and empties both result
  // canvases, cannot reach the blend: its result comes from the snapshots
  // taken before, and lands after the nested handler is done.
  void nestedHandlerDuringComposeIsSafe() {
    NestingPump pump;
    runtime::SystemClock clock;
    Harness h;
    runtime::Runtime rt(h.board, {&h.dialogs, &h.messages, nullptr, &pump, &clock, nullptr});
    importModeA(h);
    h.board.setSelection(controls::kGradientCombo, 0);
    compose::selectGradient(rt);
    const auto expected = bitmap::blendThroughMask(
        rt.snapshotCanvas(controls::kBackgroundCanvas), rt.snapshotCanvas(controls::kOverlayCanvas), rt.snapshotCanvas(controls::kMaskCanvas));
    QVERIFY(expected);
    pump.nested = [&] {
      QVERIFY(compose::importPath(rt, compose::ImportTarget::Background, green_));
      compose::composePreliminary(rt);  // the same handler, nested
    };
    compose::composePreliminary(rt);
    QVERIFY(pump.calls >= 3);  // first and last byte of the outer blend, and the nested one
    QCOMPARE(h.board.picture(controls::kPreliminaryCanvas), *expected);
    QCOMPARE(h.board.picture(controls::kWorkingCanvas), *expected);
    QCOMPARE(testing::sizeOf(h.board.picture(controls::kBackgroundCanvas)), QSize(64, 64));  // the nested import landed
  }

  // Clicks accumulate on the working picture; an empty one stays empty and a
  // malformed one is left as it is.
  void adjustmentsAccumulate_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<int>("adjustment");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QByteArray>("expected");
    auto bytes = [](const runtime::Bytes& b) {
      return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    };
    QTest::newRow("brighter twice")
        << bytes(flat(100)) << int(bitmap::Adjustment::Brighter) << 2 << bytes(flat(120));
    QTest::newRow("invert twice") << bytes(flat(77)) << int(bitmap::Adjustment::Invert) << 2
                                  << bytes(flat(77));
    QTest::newRow("empty") << QByteArray() << int(bitmap::Adjustment::Sharpen) << 1 << QByteArray();
    runtime::Bytes truncated = flat(50);
    truncated.resize(300);
    QTest::newRow("truncated") << bytes(truncated) << int(bitmap::Adjustment::Gray) << 1
                               << bytes(truncated);
    QTest::newRow("not a bitmap") << QByteArray("PK\x03\x04 something else")
                                  << int(bitmap::Adjustment::Rotate) << 1
                                  << QByteArray("PK\x03\x04 something else");
  }
  void adjustmentsAccumulate() {
    QFETCH(QByteArray, picture);
    QFETCH(int, adjustment);
    QFETCH(int, clicks);
    QFETCH(QByteArray, expected);
    Harness h;
    h.board.setPicture(controls::kWorkingCanvas, runtime::Bytes(picture.begin(), picture.end()));
    for (int i = 0; i < clicks; ++i) compose::runAdjustment(h.rt, bitmap::Adjustment(adjustment));
    QCOMPARE(h.board.picture(controls::kWorkingCanvas), runtime::Bytes(expected.begin(), expected.end()));
  }
};

QTEST_MAIN(CompositeTest)
#include "composite_test.moc"
