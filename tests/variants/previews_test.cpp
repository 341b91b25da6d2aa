/*
 * Tests the preview builder end to end. Each case puts a 64x64 picture on the working canvas as a
 * 24-bit BMP, runs buildPreviews and decodes the preview canvases to compare pixels. Masked kinds
 * are checked for darkening, and framed kinds for showing the picture only through the template's
 * white opening. Level kinds are checked for differing only in the badge corner. Further cases
 * check that repeated and nested builds give the same pictures and leave no live handles, and that
 * a fresh board already holds the templates.
 */
#include <QTest>

#include "runtime/offscreen.h"
#include "variants/catalogue.h"
#include "variants/previews.h"
#include "variants_tests.h"

using namespace kelvaro;
using runtime::Bytes;

namespace {

// Runs a handler from inside the byte loop, once, as a click during a build would.
class NestingPump final : public runtime::EventPump {
 public:
  // std::exchange clears this before it runs. A pump call made from inside the nested build then
  // finds nothing to run, so nesting stops at one level.
  std::function<void()> nested;
  void processEvents() override {
    if (auto run = std::exchange(nested, nullptr)) run();
  }
};

// board and clock are declared before rt, so they are constructed first and rt is built from them.
// A clock is supplied only together with a pump.
struct Session {
  explicit Session(runtime::EventPump* pump = nullptr)
      : rt(board, {nullptr, nullptr, nullptr, pump, pump ? &clock : nullptr, nullptr}) {}
  runtime::Board board;
  runtime::SystemClock clock;
  runtime::Runtime rt;

  QImage look(runtime::ControlId canvas) { return runtime::decodePicture(rt.snapshotCanvas(canvas)); }
  QImage picture(runtime::ControlId control) { return runtime::decodePicture(board.picture(control)); }
};

// Every channel depends on position (x*4 and y*4 reach 252 at 63), so a pixel taken from the wrong
// place shows up as a mismatch.
QImage pattern() {
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
  return image;
}

void setWorking(Session& s, const QImage& image) { s.board.setPicture(controls::kWorkingCanvas, runtime::encodeBmp24(image)); }

// Template pixels that are pure white show the working picture; all others cover it.
void expectFramed(const QImage& result, const QImage& frame, const QImage& working) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // RGB_MASK drops alpha, so a template pixel counts as opening only when its RGB is exactly
      // white.
      const QRgb expected = (frame.pixel(x, y) & RGB_MASK) == 0xFFFFFF ? working.pixel(x, y) : frame.pixel(x, y);
      if (result.pixel(x, y) != expected) QFAIL(qPrintable(QString("pixel (%1, %2) differs").arg(x).arg(y)));
    }
}

QList<QImage> allPreviews(Session& s) {
  QList<QImage> looks;
  for (const auto& variant : variants::catalogue()) looks << s.look(variant.previewCanvas);
  return looks;
}

}  // namespace

void PreviewsTest::maskedKindsDarkenByTheMask() {
  Session s;
  QImage solid(64, 64, QImage::Format_RGB32);
  solid.fill(qRgb(7, 100, 255));
  setWorking(s, solid);
  variants::buildPreviews(s.rt);
  const QImage pas = s.look(controls::kPasbtnPreview), dis = s.look(controls::kDisbtnPreview), disLevel = s.look(controls::kDisabledLevelPreviews[2]);
  QCOMPARE(pas.pixel(32, 32), qRgb(7, 100, 255));           // central square unchanged
  QCOMPARE(dis.pixel(32, 32), qRgb(3, 50, 128));            // 255 -> 128, 100 -> 50, 7 -> 3
  QCOMPARE(disLevel.pixel(20, 20), qRgb(3, 50, 128));       // the level icon, darkened alike
  // Samples the band's outer and inner rows and columns (0, 3, 60, 63) at four points each, in
  // both orientations.
  for (const QImage& image : {pas, dis, disLevel})
    for (int i : {0, 3, 60, 63})
      for (int j : {0, 17, 40, 63}) {
        QCOMPARE(image.pixel(i, j), qRgb(0, 0, 0));            // the 4-pixel band is black
        QCOMPARE(image.pixel(j, i), qRgb(0, 0, 0));
      }
  QVERIFY(qRed(pas.pixel(8, 32)) > 0 && qRed(pas.pixel(8, 32)) < 7 + 1);  // the fade in between
}

void PreviewsTest::framesKeepTheOpeningAndCoverTheRest() {
  Session s;
  QImage working = pattern();
  working.setPixel(30, 30, qRgb(255, 255, 255));  // white under the opening stays white
  setWorking(s, working);
  variants::buildPreviews(s.rt);
  expectFramed(s.look(controls::kBtnPreview), s.picture(controls::kBtnFrame), working);
  expectFramed(s.look(controls::kBtnOnPreview), s.picture(controls::kOnFrame), working);
  expectFramed(s.look(controls::kLevelPreviews[6]), s.picture(controls::kLevelFrames[6]), working);
  QCOMPARE(s.look(controls::kBtnPreview).pixel(30, 30), qRgb(255, 255, 255));
}

void PreviewsTest::levelIconsDifferOnlyInTheBadge() {
  Session s;
  setWorking(s, pattern());
  variants::buildPreviews(s.rt);
  const QImage btn = s.look(controls::kBtnPreview);
  for (int k = 1; k <= 10; ++k) {
    const QImage level = s.look(controls::kLevelPreviews[k - 1]);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (x < 31 || y < 33) QCOMPARE(level.pixel(x, y), btn.pixel(x, y));
    // Neighbouring levels must still differ, so each badge is distinct.
    if (k > 1) QVERIFY(level != s.look(controls::kLevelPreviews[k - 2]));
  }
}

void PreviewsTest::infocardAndTypeShowTheWholePictureShrunk() {
  Session s;
  QImage halves(64, 64, QImage::Format_RGB32);
  halves.fill(qRgb(255, 0, 0));
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
  setWorking(s, halves);
  variants::buildPreviews(s.rt);
  for (runtime::ControlId canvas : {controls::kInfocardPreview, controls::kTypePreview}) {
    const QImage framed = s.look(canvas);
    QCOMPARE(framed.pixel(6, 20), qRgb(255, 0, 0));
    QCOMPARE(framed.pixel(50, 8), qRgb(0, 0, 255));  // column 50 of 55 shows the right half
  }
}

void PreviewsTest::twoRunsGiveIdenticalPreviews() {
  Session s;
  setWorking(s, pattern());
  variants::buildPreviews(s.rt);
  const QList<QImage> first = allPreviews(s);
  variants::buildPreviews(s.rt);
  QVERIFY(allPreviews(s) == first);
  // Zero live handles means the build released every handle it took, even when run twice.
  QCOMPARE(s.rt.liveHandles(), std::size_t{0});
}

void PreviewsTest::aNestedRunDuringABuildIsSafe() {
  Session plain;
  setWorking(plain, pattern());
  // A build with no pump gives the reference pictures.
  variants::buildPreviews(plain.rt);

  NestingPump pump;
  Session nested(&pump);
  setWorking(nested, pattern());
  // Starts a second build on the same session the first time the runtime pumps events during the
  // outer build.
  pump.nested = [&] { variants::buildPreviews(nested.rt); };
  variants::buildPreviews(nested.rt);
  QVERIFY(!pump.nested);  // the nested build did run
  QVERIFY(allPreviews(nested) == allPreviews(plain));
  QCOMPARE(nested.rt.liveHandles(), std::size_t{0});
}

void PreviewsTest::templatesAreLoadedAtStart() {
  runtime::Board board;
  for (runtime::ControlId control : {controls::kBtnFrame, controls::kTypeFrame, controls::kOnFrame, controls::kInfocardFrame, controls::kLevelFrames[0], controls::kLevelFrames[9], controls::kPasbtnMaskCanvas, controls::kDisbtnMaskCanvas}) {
    // A new Board already holds every template at 12342 bytes. That is 54 header bytes plus 64
    // rows of 192 bytes, with no padding since 192 is a multiple of 4.
    QCOMPARE(board.picture(control).size(), std::size_t{54 + 64 * 64 * 3});
  }
}
