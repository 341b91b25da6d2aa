// The window's comforts: undo and redo, copy, the enlarged view of an icon,
// the recent pictures and the shortcut list.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/handlers.h"
#include "app/icon_view.h"
#include "app/recent_menu.h"
#include "app/shell.h"
#include "app/shortcuts.h"
#include "compose/import.h"
#include "runtime/bmp_codec.h"
#include "runtime/offscreen.h"
#include "variants/catalogue.h"

using namespace kelvaro;

namespace {

QString picturePath(const QTemporaryDir& dir, const QString& name, QColor colour) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(colour);
  // A gradient row, so that mirror and flip change the picture.
  for (int x = 0; x < 40; ++x) picture.setPixelColor(x, 0, QColor(x * 6, 0, 255 - x * 6));
  const QString path = dir.filePath(name);
  return picture.save(path) ? path : QString();
}

runtime::Bytes working(app::Shell& shell) {
  return shell.board().picture(controls::kWorkingCanvas);
}

void press(app::Shell& shell, const QKeySequence& key) {
  QTest::keySequence(&shell.mainWindow(), key);
}

}  // namespace

class ComfortsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Compose, then three adjustments: Ctrl+Z gives back each earlier picture
  // byte for byte, down to before the compose; Ctrl+Y and Ctrl+Shift+Z
  // reapply them; a new adjustment after an undo ends the redo.
  void undoRestoresEachEarlierPictureAndRedoReapplies() {
    QTemporaryDir dir;
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    QVERIFY(QTest::qWaitForWindowExposed(&shell.mainWindow()));
    QVERIFY(compose::importPath(shell.runtime(), compose::ImportTarget::Single,
                                picturePath(dir, "a.png", Qt::darkGreen)));
    std::vector<runtime::Bytes> seen{working(shell)};  // empty after the import
    const runtime::Bytes preliminaryBefore = shell.board().picture(controls::kPreliminaryCanvas);
    shell.mainWindow().click(controls::kComposeButton);
    seen.push_back(working(shell));
    for (const char* step : {"mirror", "darker", "rotate"}) {
      const auto adjustment = bitmap::adjustmentFromName(step);
      QVERIFY(adjustment);
      app::runHandler(runtime::adjust(*adjustment), shell.runtime());
      QVERIFY(working(shell) != seen.back());
      seen.push_back(working(shell));
    }
    for (int step = int(seen.size()) - 2; step >= 0; --step) {
      press(shell, QKeySequence("Ctrl+Z"));
      QCOMPARE(working(shell), seen[std::size_t(step)]);
    }
    QCOMPARE(shell.board().picture(controls::kPreliminaryCanvas), preliminaryBefore);
    press(shell, QKeySequence("Ctrl+Z"));  // nothing left: nothing changes
    QCOMPARE(working(shell), seen.front());
    for (std::size_t step = 1; step < seen.size(); ++step) {
      press(shell, QKeySequence(step % 2 ? "Ctrl+Y" : "Ctrl+Shift+Z"));
      QCOMPARE(working(shell), seen[step]);
    }
    press(shell, QKeySequence("Ctrl+Z"));
    app::runHandler(runtime::adjust(*bitmap::adjustmentFromName("invert")), shell.runtime());
    const runtime::Bytes inverted = working(shell);
    press(shell, QKeySequence("Ctrl+Y"));
    QCOMPARE(working(shell), inverted);
  }

  // Ctrl+C puts the working picture on the clipboard as PNG bytes and as an
  // image, both 64 by 64 with the canvas's pixels.
  void copyPutsTheWorkingPictureOnTheClipboard() {
    QTemporaryDir dir;
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    QVERIFY(QTest::qWaitForWindowExposed(&shell.mainWindow()));
    QVERIFY(compose::importPath(shell.runtime(), compose::ImportTarget::Single,
                                picturePath(dir, "b.png", Qt::darkRed)));
    shell.mainWindow().click(controls::kComposeButton);
    press(shell, QKeySequence("Ctrl+C"));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr && data->hasFormat("image/png"));
    const QImage expected =
        runtime::decodePicture(working(shell)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(QImage::fromData(data->data("image/png"), "PNG").convertToFormat(QImage::Format_RGB32),
             expected);
    QCOMPARE(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32),
             expected);
  }

  // A double-click on a preview opens its icon at 4x, each pixel a sharp
  // 4 by 4 square; the view names the kind's path in the game with the name
  // box's base name and copies it; Escape closes it.
  void theIconViewShowsTheIconSharplyAndCopiesItsGamePath() {
    QTemporaryDir dir;
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    QVERIFY(QTest::qWaitForWindowExposed(&shell.mainWindow()));
    QVERIFY(compose::importPath(shell.runtime(), compose::ImportTarget::Single,
                                picturePath(dir, "c.png", Qt::darkBlue)));
    shell.mainWindow().click(controls::kComposeButton);
    shell.mainWindow().click(controls::kBuildButton);
    QVERIFY(!shell.runtime().state().icons.empty());
    shell.board().setText(controls::kNameBox, "Hero");

    const variants::IconVariant& variant = variants::variantBySlot(1);
    QWidget* preview = shell.mainWindow().control(variant.previewCanvas);
    QTest::mouseDClick(preview, Qt::LeftButton);
    auto* view = shell.mainWindow().findChild<app::IconView*>();
    QVERIFY(view != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QCOMPARE(view->pixels()->zoom(), 4);
    QCOMPARE(view->pixels()->size(), QSize(256, 256));
    const QImage icon = runtime::decodePicture(shell.runtime().state().icons.front().picture)
                            .convertToFormat(QImage::Format_RGB32);
    const QImage shown = view->pixels()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(256, 256));
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        if (shown.pixel(x, y) != icon.pixel(x / 4, y / 4))
          QFAIL(qPrintable(
              QString("pixel %1,%2 is not the icon's %3,%4").arg(x).arg(y).arg(x / 4).arg(y / 4)));
      }
    }
    const QString gamePath =
        "ReplaceableTextures\\CommandButtons\\" + variant.stem("Hero") + ".blp";
    QCOMPARE(view->gamePath(), gamePath);
    const auto labels = view->findChildren<QLabel*>();
    QVERIFY(std::ranges::any_of(labels, [&](QLabel* l) { return l->text().contains(gamePath); }));
    QTest::keySequence(view, QKeySequence("Ctrl+Shift+C"));
    QCOMPARE(QApplication::clipboard()->text(), gamePath);
    view->setZoom(99);
    QCOMPARE(view->pixels()->zoom(), app::IconView::kMostZoom);

    QPointer<app::IconView> watched(view);
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(watched.isNull());
  }

  // Saving goes through the dialog service, asks before replacing and
  // writes the icon's PNG.
  void theIconViewSavesAPng() {
    QTemporaryDir dir;
    runtime::ScriptedDialogs dialogs;
    runtime::CollectedMessages messages;
    app::Shell shell(&dialogs, &messages);
    QVERIFY(compose::importPath(shell.runtime(), compose::ImportTarget::Single,
                                picturePath(dir, "d.png", Qt::yellow)));
    shell.mainWindow().click(controls::kComposeButton);
    shell.mainWindow().click(controls::kBuildButton);
    auto* view =
        app::openIconView(shell.runtime(), variants::variantBySlot(2), &shell.mainWindow());
    QVERIFY(view != nullptr);
    dialogs.push(dir.filePath("saved"));
    view->saveAsPng();
    QCOMPARE(dialogs.requests().back().confirmOverwrite, true);
    QVERIFY(dialogs.requests().back().initialName.endsWith(".png"));
    const QImage saved(dir.filePath("saved.png"));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             runtime::decodePicture(shell.runtime().state().icons[1].picture)
                 .convertToFormat(QImage::Format_RGB32));
    // "saved" was typed without the suffix: the dialog never asked about
    // saved.png, so it stays.
    dialogs.push(dir.filePath("saved"));
    view->saveAsPng();
    QCOMPARE(messages.errors.size(), 1);
    view->close();
  }

  // The recent pictures survive a restart through the settings service, and
  // each opens as the import it came from.
  void theRecentListSurvivesARestartAndOpensAsItsImport() {
    QTemporaryDir dir;
    const QString ini = dir.filePath("kelvaro.ini");
    const QString background = picturePath(dir, "back.png", Qt::gray);
    const QString single = picturePath(dir, "single.png", Qt::cyan);
    {
      app::QtSettings settings(ini);
      app::Shell shell(nullptr, nullptr, nullptr, &settings);
      QVERIFY(compose::importPath(shell.runtime(), compose::ImportTarget::Background, background));
      QVERIFY(compose::importPath(shell.runtime(), compose::ImportTarget::Single, single));
    }
    app::QtSettings settings(ini);
    runtime::ScriptedDialogs dialogs;
    app::Shell shell(&dialogs, nullptr, nullptr, &settings);
    shell.loadWindow(runtime::WindowId::Main, false);
    QVERIFY(QTest::qWaitForWindowExposed(&shell.mainWindow()));
    QCOMPARE(shell.runtime().state().lastImportFolder, dir.path());
    dialogs.cancelNext();
    QTest::keySequence(&shell.mainWindow(), QKeySequence("Ctrl+O"));
    QCOMPARE(dialogs.requests().size(), std::size_t{1});
    QCOMPARE(dialogs.requests().front().directory, dir.path());

    QMenu menu;
    bool imported = false;
    app::fillRecentMenu(&menu, shell.runtime(), [&] { imported = true; });
    QCOMPARE(menu.actions().size(), 2);
    QVERIFY(menu.actions()[0]->text().contains(QDir::toNativeSeparators(single)));
    QVERIFY(menu.actions()[1]->text().contains(QDir::toNativeSeparators(background)));
    menu.actions()[1]->trigger();
    QVERIFY(imported);
    QCOMPARE(shell.board().check(controls::kModeARadio), 1);
    QVERIFY(!shell.board().picture(controls::kBackgroundCanvas).empty());
    QVERIFY(shell.board().picture(controls::kSingleCanvas).empty());
  }

  // F1 opens the help window (modal: the key returns once it closes), which
  // lists every shortcut of the table with its keys.
  void f1OpensTheHelpWithEveryShortcut() {
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    QVERIFY(QTest::qWaitForWindowExposed(&shell.mainWindow()));
    QString listed;
    bool listFits = false;
    QTimer::singleShot(0, [&] {
      if (auto* help = shell.helpWindow()) {
        if (auto* list = help->findChild<QLabel*>("shortcutList")) {
          listed = list->text();
          listFits = list->geometry().bottom() < help->height();
        }
        help->done(0);
      }
    });
    QTest::keyClick(&shell.mainWindow(), Qt::Key_F1);
    QVERIFY(listFits);
    for (const app::Shortcut& row : app::shortcuts()) {
      QVERIFY(!app::keysOf(row).isEmpty());
      QVERIFY2(listed.contains(app::keysText(row).toHtmlEscaped()), row.keys);
    }
  }
};

QTEST_MAIN(ComfortsTest)
#include "comforts_test.moc"
