// The committed window art must be exactly what the art program draws today,
// and with the window's own frame it must give the layout the window relies on.
#include "window_art.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>

#include "runtime/window_frame.h"

using namespace kelvaro::windowart;

namespace {

QImage argb(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32);
}

bool isDark(QRgb pixel) {
  return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

}  // namespace

class WindowArtTest : public QObject {
  Q_OBJECT

 private:
  QString family_;

 private slots:
  void initTestCase() {
    const auto family = loadCjkFamily();
    QVERIFY2(family.ok(), family.ok() ? "" : toString(family.error()));
    family_ = *family;
  }

  // Compares decoded pixels, not PNG bytes, so another PNG encoder cannot fail it.
  void committedFilesMatchRegeneration() {
    const QDir assets(QStringLiteral(KELVARO_SOURCE_DIR "/assets/window"));
    const std::vector<NamedPicture> pictures = allPictures(family_);
    // Four with words per language, six title buttons, the icon at every side.
    QCOMPARE(pictures.size(),
             4 * kelvaro::runtime::languages().size() + 6 + std::size(kAppIconSides));
    for (const NamedPicture& picture : pictures) {
      const QImage committed(assets.filePath(picture.fileName));
      QVERIFY2(!committed.isNull(), qPrintable(picture.fileName + " is missing or unreadable"));
      QVERIFY2(argb(committed) == argb(picture.image),
               qPrintable(picture.fileName + " differs from what kelvaro-windowart draws; "
                                             "run it on assets/window/ and commit the result"));
    }
  }

  void sampleIconMatchesRegeneration() {
    QFile committed(QStringLiteral(KELVARO_SOURCE_DIR "/assets/window/sample-icon.jpg"));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    QCOMPARE(committed.readAll(), sampleIconJpeg());
    QCOMPARE(QImage::fromData(sampleIconJpeg()).size(), QSize(64, 64));
  }

  void picturesHaveTheSizesTheWindowsUse() {
    const std::pair<const char*, QSize> expected[] = {
        {"main-title.png", {719, 31}},
        {"help-background.png", {400, 300}},
        {"button-help-normal.png", {30, 30}},
        {"button-help-hover.png", {30, 30}},
        {"button-minimise-normal.png", {30, 30}},
        {"button-minimise-hover.png", {30, 30}},
        {"button-close-normal.png", {30, 30}},
        {"button-close-hover.png", {30, 30}},
        {"banner-normal.png", {137, 41}},
        {"banner-hover.png", {137, 41}},
        {"main-title.en.png", {719, 31}},
        {"help-background.en.png", {400, 300}},
        {"banner-normal.en.png", {137, 41}},
        {"banner-hover.en.png", {137, 41}},
        {"app-icon.png", {256, 256}},
        {"app-icon-16.png", {16, 16}},
        {"app-icon-24.png", {24, 24}},
        {"app-icon-32.png", {32, 32}},
        {"app-icon-48.png", {48, 48}},
        {"app-icon-64.png", {64, 64}},
        {"app-icon-128.png", {128, 128}},
    };
    const std::vector<NamedPicture> pictures = allPictures(family_);
    for (const auto& [name, size] : expected) {
      const auto found = std::find_if(pictures.begin(), pictures.end(), [&](const NamedPicture& p) {
        return p.fileName == QLatin1String(name);
      });
      QVERIFY2(found != pictures.end(), name);
      QCOMPARE(found->image.size(), size);
    }
  }

  // Drawn per side, not scaled down: every size keeps a black outline, the
  // lit-top-left bevel and a mark in its own colours, not a blur of them.
  void appIconKeepsFrameAndMarkAtEverySide() {
    for (const int side : kAppIconSides) {
      const QImage icon = argb(appIcon(side));
      const QString at = QStringLiteral("side %1").arg(side);
      QCOMPARE(icon.size(), QSize(side, side));
      QVERIFY2(icon.pixel(0, 0) == qRgb(0, 0, 0), qPrintable(at));
      QVERIFY2(icon.pixel(side - 1, side / 2) == qRgb(0, 0, 0), qPrintable(at));
      const QRgb left = icon.pixel(1, side / 2);
      const QRgb right = icon.pixel(side - 2, side / 2);
      QVERIFY2(qRed(left) > 100 && qGray(left) > qGray(right), qPrintable(at));
      int markPixels = 0;
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          const QRgb p = icon.pixel(x, y);
          if (qRed(p) > 220 && qGreen(p) > 100 && qBlue(p) < 140) ++markPixels;
        }
      }
      QVERIFY2(markPixels * 16 > side * side, qPrintable(at));
    }
  }

  // The English twins carry other words on the same art: the product's name
  // and the banner's emblem are the same, the lettering is not.
  void englishArtDiffersOnlyInItsWords() {
    const QImage chinese = argb(mainTitle(family_, Language::Chinese));
    const QImage english = argb(mainTitle(family_, Language::English));
    QCOMPARE(english.copy(0, 0, 130, 31), chinese.copy(0, 0, 130, 31));
    QVERIFY(english != chinese);
    for (ButtonLook look : {ButtonLook::Normal, ButtonLook::Hover}) {
      const QImage banner = argb(guideBanner(family_, look, Language::English));
      const QImage original = argb(guideBanner(family_, look, Language::Chinese));
      QCOMPARE(banner.copy(0, 0, 32, 41), original.copy(0, 0, 32, 41));
      QVERIFY(banner.copy(34, 0, 103, 41) != original.copy(34, 0, 103, 41));
    }
    QVERIFY(argb(helpBackground(family_, Language::English)) !=
            argb(helpBackground(family_, Language::Chinese)));
  }

  // The main window at its full height as it paints itself: the title
  // strip's art, then its body and edges.
  void mainWindowKeepsItsLayout() {
    QImage image(kelvaro::runtime::kWindowWidth, kelvaro::runtime::kFullHeight, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    {
      QPainter painter(&image);
      painter.drawImage(0, 0, mainTitle(family_));
      kelvaro::runtime::paintMainBody(painter, image.size());
    }
    QCOMPARE(image.pixel(300, 150), qRgb(242, 242, 242));
    QCOMPARE(image.pixel(300, 420), qRgb(242, 242, 242));
    for (int x : {0, 359, 718}) {
      for (int y : {327, 328, 508, 509}) {
        QVERIFY2(isDark(image.pixel(x, y)), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
      }
    }
    QVERIFY(!isDark(image.pixel(359, 326)));
    QVERIFY(!isDark(image.pixel(359, 329)));
    for (int y : {0, 100, 400}) {
      QVERIFY(isDark(image.pixel(0, y)));
      QVERIFY(isDark(image.pixel(718, y)));
    }
    // The strip is black below its sheen, also where the title buttons sit.
    for (int x : {500, 640, 700}) {
      QCOMPARE(image.pixel(x, 20), qRgb(0, 0, 0));
      QCOMPARE(image.pixel(x, 30), qRgb(0, 0, 0));
    }
    QVERIFY(qGray(image.pixel(500, 0)) > qGray(image.pixel(500, 12)));
  }

  void helpBackgroundKeepsItsLayout() {
    const QImage image = argb(helpBackground(family_));
    QCOMPARE(image.pixel(395, 200), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(380, 20), qRgb(0, 0, 0));
    for (int x : {0, 399}) {
      QVERIFY(isDark(image.pixel(x, 150)));
    }
    QVERIFY(isDark(image.pixel(200, 298)));
    QVERIFY(isDark(image.pixel(200, 299)));
  }

  // The loaded family must hold the Chinese glyphs itself: falling back to
  // whatever other font a machine has would change the art or draw boxes.
  void chineseTextUsesRealGlyphs() {
    QFont font(family_);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    QVERIFY(metrics.inFontUcs4(U'魔'));
    QVERIFY(metrics.inFontUcs4(U'谢'));
  }
};

QTEST_MAIN(WindowArtTest)
#include "window_art_test.moc"
