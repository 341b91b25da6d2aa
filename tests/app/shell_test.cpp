// The shell: lifecycle handlers, the window built from the control table and
// the help window.
#include "app/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "app/qt_texts.h"
#include "compose/import.h"
#include "export/preview_sizes.h"
#include "icons/compose.h"
#include "runtime/fonts.h"
#include "runtime/offscreen.h"
#include "system/error_texts.h"
#include "system/interrupts.h"
#include "system/language.h"
#include "system/texts.h"
#include "variants/catalogue.h"

using namespace kelvaro;

namespace {

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A save folder and a private scratch folder (XDG_RUNTIME_DIR) for one
// export, to see what it leaves in each.
struct ExportFolders {
  QTemporaryDir chosen;
  QTemporaryDir scratch;
  QByteArray savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
  ExportFolders() { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.path())); }
  ~ExportFolders() { qputenv("XDG_RUNTIME_DIR", savedRuntimeDir); }
  QStringList leftovers() const { return entriesOf(chosen.path()) + entriesOf(scratch.path()); }
};

// A picture imported in Mode B and composed: the working picture a build takes.
void composeAPicture(app::Shell& shell, const QTemporaryDir& dir, QRgb colour = qRgb(200, 30, 30)) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(colour);
  const QString path = dir.filePath(QStringLiteral("picture-%1.png").arg(colour, 0, 16));
  QVERIFY(picture.save(path));
  QVERIFY(compose::importPath(shell.runtime(), compose::ImportTarget::Single, path));
  shell.mainWindow().click(controls::kComposeButton);
}

bool previewsEmpty(app::Shell& shell) {
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (!shell.board().picture(kind.previewCanvas).empty()) return false;
  }
  return true;
}

class RecordedLinks final : public runtime::LinkOpener {
 public:
  bool open(const QUrl& url) override {
    opened << url;
    return answers;
  }
  QList<QUrl> opened;
  bool answers = true;  // false: no browser took the link
};

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  // Shells built without settings of their own use QSettings: in test mode it
  // keeps them apart from the user's.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void startsCompactWithEveryControl() {
    app::Shell shell;
    QCOMPARE(shell.board().windowHeight(), 329);
    QCOMPARE(shell.mainWindow().height(), 329);
    QCOMPARE(shell.mainWindow().width(), 719);
    QCOMPARE(shell.mainWindow().pos(), QPoint(50, 50));
    QCOMPARE(shell.mainWindow().windowTitle(), QString("Kelvaro"));
    QVERIFY(shell.mainWindow().windowFlags() & Qt::FramelessWindowHint);
    auto& window = shell.mainWindow();
    std::size_t paintedCount = 0;
    for (runtime::ControlId id : runtime::kAllControls) {
      const runtime::ControlEntry& row = id.entry();
      const bool dialog = row.kind == runtime::ControlKind::OpenDialog ||
                          row.kind == runtime::ControlKind::SaveDialog;
      if (app::isPainted(row.kind)) ++paintedCount;
      QVERIFY2(dialog || app::isPainted(row.kind) || window.control(id), row.name.data());
    }
    QCOMPARE(window.paintedControls().size(), paintedCount);  // each once, the area below's too
    for (runtime::ControlId box :
         {controls::kBtnCheck, controls::kPasbtnCheck, controls::kBtnOnCheck, controls::kDisCheck,
          controls::kInfocardCheck, controls::kTypeCheck}) {
      QVERIFY(qobject_cast<QCheckBox*>(window.control(box))->isChecked());
    }
    for (runtime::ControlId radio : {controls::kModeARadio, controls::kModeBRadio}) {
      auto* box = qobject_cast<QRadioButton*>(window.control(radio));
      QVERIFY(!box->isEnabled() && !box->isChecked());
    }
    auto* combo = qobject_cast<QComboBox*>(window.control(controls::kGradientCombo));
    QCOMPARE(combo->count(), 8);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->itemText(7), QString("从左下到右上渐变"));
    QCOMPARE(window.control(controls::kGradientCombo)->geometry(),
             QRect(91, 186, 148, 20));  // inside the Mode A action group
    auto* quality = qobject_cast<QSpinBox*>(window.control(controls::kQualityBox));
    QCOMPARE(quality->value(), 85);
    QCOMPARE(quality->maximum(), 100);
    QVERIFY(quality->findChild<QLineEdit*>()->isReadOnly());
    QVERIFY(!window.control(controls::kPathBox)->isVisibleTo(&window));
    QCOMPARE(qobject_cast<QLineEdit*>(window.control(controls::kStatusBox))->text(),
             QString("当前无任何模式执行"));
    QVERIFY(window.control(controls::kModeBGroup) == nullptr);  // painted by the window
    const auto& painted = window.paintedControls();
    const auto modeB = std::ranges::find(painted, controls::kModeBGroup, &app::PaintedControl::id);
    QVERIFY(modeB != painted.end());
    QCOMPARE(modeB->text, QString("  模式B [单图象加工] "));
    QCOMPARE(modeB->place, runtime::windowPlace(controls::kModeBGroup));
  }

  // The window paints its group boxes, labels and shape boxes: a group's
  // frame broken by its title in the group's colour, a label's text in its
  // colour, a shape box filled with its colour.
  void paintedControlsShowWhereTheTableSays() {
    app::Shell shell;
    const QImage shot = shell.mainWindow().grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Text is smoothed: some pixel of its strokes comes near its colour.
    const auto holdsColour = [&](const QRect& area, QColor colour) {
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          const QColor pixel = shot.pixelColor(x, y);
          const int distance = std::abs(pixel.red() - colour.red()) +
                               std::abs(pixel.green() - colour.green()) +
                               std::abs(pixel.blue() - colour.blue());
          if (distance < 90) return true;
        }
      }
      return false;
    };
    const QColor frame(0xc8, 0xc8, 0xc8);
    const QRect group = runtime::windowPlace(controls::kSingleGroup);
    QCOMPARE(shot.pixelColor(group.right() - 2, group.top() + 6), frame);  // top edge past the title
    QCOMPARE(shot.pixelColor(group.left(), group.top() + 40), frame);
    QCOMPARE(shot.pixelColor(group.right(), group.bottom()), frame);
    QVERIFY(shot.pixelColor(group.left() + 12, group.top() + 6) != frame);  // under the title
    QVERIFY(holdsColour(group.adjusted(8, 0, 0, 12 - group.height()), QColor(Qt::black)));
    const QRect label = runtime::windowPlace(controls::kGradientPrompt);
    QVERIFY(holdsColour(label, controls::kGradientPrompt.entry().qcolour()));
    const QRect shape = runtime::windowPlace(controls::kShapeBoxes[0]);
    QCOMPARE(shot.pixelColor(shape.topLeft()), controls::kShapeBoxes[0].entry().qcolour());
    QCOMPARE(shot.pixelColor(shape.bottomRight()), controls::kShapeBoxes[0].entry().qcolour());

    // A painted label follows the board as a widget does.
    shell.board().setText(controls::kGradientPrompt, "Gradient");
    const auto& painted = shell.mainWindow().paintedControls();
    const auto prompt = std::ranges::find(painted, controls::kGradientPrompt, &app::PaintedControl::id);
    QCOMPARE(prompt->text, QString("Gradient"));
  }

  // Every label and group title shows its whole text inside its own place,
  // at the layout's sizes (the places were drawn for a narrower font).
  void everyTextShowsWhole() {
    app::Shell shell;
    shell.mainWindow().control(controls::kLevelGroup);  // the area below too
    int texts = 0;
    for (const app::PaintedControl& painted : shell.mainWindow().paintedControls()) {
      const runtime::ControlEntry& row = painted.id.entry();
      QCOMPARE(painted.text, runtime::translated(row.text));
      const int advance = QFontMetrics(painted.font).horizontalAdvance(painted.text);
      if (row.kind == runtime::ControlKind::Label) {
        QVERIFY2(advance <= painted.place.width(), row.name.data());
      } else if (row.kind == runtime::ControlKind::GroupBox && !painted.text.isEmpty()) {
        QVERIFY2(advance + 8 <= painted.place.width(), row.name.data());  // past the title's indent
      }
      if (!painted.text.isEmpty()) ++texts;
    }
    QVERIFY(texts >= 20);
  }

  // Qt's own buttons and dialogs speak Chinese too.
  void qtTextsAreChinese() {
    QVERIFY(app::installQtTexts(QLocale(QLocale::Chinese, QLocale::China)));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString("确定"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
    QVERIFY(QCoreApplication::translate("QFileDialog", "Files of type:") != "Files of type:");
  }

  // "Open with": kelvaro PICTURE starts with the picture imported in Mode B;
  // --version answers without a window.
  void startsWithAPictureAndTellsItsVersion() {
    QTemporaryDir dir;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.filePath("猫 照片.png")));
    QProcess program;
    program.start(KELVARO_APP_PATH,
                  {"--screenshot", dir.filePath("shot.png"), dir.filePath("猫 照片.png")});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    const QImage shot(dir.filePath("shot.png"));
    const QPoint single = runtime::windowPlace(controls::kSingleCanvas).center();
    QCOMPARE(shot.pixelColor(single), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(runtime::windowPlace(controls::kBackgroundCanvas).center()),
             QColor(128, 128, 128));

    program.start(KELVARO_APP_PATH, {"--version"});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString(program.readAllStandardOutput()).trimmed(),
             QString("kelvaro " KELVARO_VERSION));
  }

  // A right click on the title strip, and only there, opens the window's
  // menu; its item chooses the export's layout, and the next start finds the
  // choice again.
  void titleStripMenuChoosesTheLayoutAndRemembersIt() {
    QTemporaryDir dir;
    const QString file = dir.filePath("kelvaro.ini");
    for (const bool game : {true, false}) {
      app::QtSettings settings(file);
      app::Shell shell(nullptr, nullptr, nullptr, &settings);
      const auto before = game ? runtime::OutputLayout::Flat : runtime::OutputLayout::Game;
      QCOMPARE(shell.runtime().state().outputLayout, before);
      shell.loadWindow(runtime::WindowId::Main, false);
      QVERIFY(QTest::qWaitForWindowExposed(&shell.mainWindow()));
      auto* menu = shell.mainWindow().findChild<QMenu*>();
      QVERIFY(menu != nullptr);
      QTest::mouseClick(shell.mainWindow().windowHandle(), Qt::RightButton, {}, QPoint(300, 40));
      QVERIFY(!menu->isVisible());
      QTest::mouseClick(shell.mainWindow().windowHandle(), Qt::RightButton, {}, QPoint(300, 10));
      QVERIFY(menu->isVisible());
      // The menu ends with the layout, then the language.
      QAction* item = menu->actions().at(menu->actions().size() - 2);
      QCOMPARE(item->text(), QString("按游戏目录结构导出 (ReplaceableTextures)"));
      QCOMPARE(item->isChecked(), !game);
      item->trigger();
      menu->hide();
      QCOMPARE(shell.runtime().state().outputLayout,
               game ? runtime::OutputLayout::Game : runtime::OutputLayout::Flat);
    }
    app::QtSettings settings(file);
    app::Shell shell(nullptr, nullptr, nullptr, &settings);
    QCOMPARE(shell.runtime().state().outputLayout, runtime::OutputLayout::Flat);
  }

  // The canvases and the quality box show what the handler library says of
  // the board as it is now: after a build, a quality step, a tick and the
  // auxiliary switch.
  void sizeTipsFollowTheBoard() {
    app::Shell shell;
    auto& window = shell.mainWindow();
    auto& rt = shell.runtime();
    auto tipsShown = [&] {
      const auto sizes = exporting::measurePreviews(rt);
      for (const exporting::SizeTip& tip : exporting::sizeTips(rt, sizes)) {
        if (window.control(tip.control)->toolTip() != tip.text) {
          qWarning() << window.control(tip.control)->toolTip() << "instead of" << tip.text;
          return false;
        }
      }
      return true;
    };
    QVERIFY(tipsShown());
    QTemporaryDir dir;
    composeAPicture(shell, dir);
    window.click(controls::kBuildButton);
    QVERIFY(tipsShown());
    QVERIFY(window.control(controls::kBtnPreview)->toolTip().endsWith("（画质 85）"));
    qobject_cast<QSpinBox*>(window.control(controls::kQualityBox))->stepBy(-5);
    QVERIFY(tipsShown());
    QVERIFY(window.control(controls::kBtnPreview)->toolTip().endsWith("（画质 80）"));
    window.click(controls::kDisCheck);
    QVERIFY(tipsShown());
    QVERIFY(window.control(controls::kQualityBox)->toolTip().startsWith("已勾选 5 个图标"));
    window.click(controls::kAuxSwitch);
    QVERIFY(tipsShown());
    QVERIFY(window.control(controls::kQualityBox)->toolTip().startsWith("已勾选 25 个图标"));
  }

  void qualitySpinnerWritesTheBoard() {
    app::Shell shell;
    qobject_cast<QSpinBox*>(shell.mainWindow().control(controls::kQualityBox))->stepBy(3);
    QCOMPARE(shell.board().text(controls::kQualityBox), QString("88"));
  }

  void auxiliarySwitchTogglesTheLevelArea() {
    app::Shell shell;
    auto& rt = shell.runtime();
    auto* toggle = qobject_cast<QPushButton*>(shell.mainWindow().control(controls::kAuxSwitch));
    for (int round = 0; round < 2; ++round) {
      toggle->click();
      QCOMPARE(shell.mainWindow().height(), 510);
      QCOMPARE(toggle->text(), QString("关闭辅助项目"));
      QCOMPARE(rt.state().auxAreaOpen, 1);
      for (int flag : rt.state().levelFlags) QCOMPARE(flag, 1);
      toggle->click();
      QCOMPARE(shell.mainWindow().height(), 329);
      QCOMPARE(toggle->text(), QString("打开辅助项目"));
      QCOMPARE(rt.state().auxAreaOpen, 0);
      for (int flag : rt.state().levelFlags) QCOMPARE(flag, 0);
    }
    // A caption that disagrees with the flag changes nothing.
    rt.board().setText(controls::kAuxSwitch, "关闭辅助项目");
    toggle->click();
    QCOMPARE(shell.mainWindow().height(), 329);
    QCOMPARE(rt.state().levelFlags[0], 0);
  }

  // The level area and the scratch canvases below the compact height are built
  // when first needed; then they show what the board holds, each in its place
  // and in front of its group box.
  void areaBelowTheCompactHeightIsBuiltWhenNeeded() {
    app::Shell shell;
    auto& window = shell.mainWindow();
    QVERIFY(!window.findChild<QWidget*>("LVBTN1"));
    shell.board().setText(controls::kNameCarrierBox, "BTNSample");
    window.click(controls::kAuxSwitch);
    const runtime::ControlId firstLevel = runtime::ControlId{"LVBTN1"};
    QWidget* level = window.findChild<QWidget*>("LVBTN1");
    QVERIFY(level);
    QCOMPARE(window.control(firstLevel), level);
    QCOMPARE(level->geometry(), runtime::windowPlace(firstLevel));
    QCOMPARE(window.childAt(level->geometry().center()), level);
    QCOMPARE(qobject_cast<QLineEdit*>(window.control(controls::kNameCarrierBox))->text(), QString("BTNSample"));
  }

  void radioClicksDoNothing() {
    app::Shell shell;
    QTest::mouseClick(shell.mainWindow().control(controls::kModeARadio), Qt::LeftButton);
    QCOMPARE(shell.board().check(controls::kModeARadio), 0);
  }

  void linkOpensTheLocalGuide() {
    RecordedLinks links;
    app::Shell shell(nullptr, nullptr, &links);
    shell.mainWindow().click(controls::kGuideBanner);
    QCOMPARE(links.opened.size(), 1);
    QVERIFY(links.opened.front().isLocalFile());
    QVERIFY(links.opened.front().toLocalFile().endsWith("docs/guide.html"));
    QVERIFY(QFileInfo::exists(links.opened.front().toLocalFile()));
  }

  // With no browser the user is told where the guide is.
  void guideThatCannotOpenIsNamed() {
    RecordedLinks links;
    links.answers = false;
    runtime::CollectedMessages messages;
    app::Shell shell(nullptr, &messages, &links);
    shell.mainWindow().click(controls::kGuideBanner);
    QCOMPARE(messages.errors.size(), 1);
    const QString guide = QDir::toNativeSeparators(links.opened.front().toLocalFile());
    QCOMPARE(messages.errors.front(), QString("无法打开使用指南，请在浏览器中打开：\n") + guide);
  }

  // The window's Chinese font comes by family name from the font database,
  // and a family the database would only substitute counts as missing.
  void cjkFontIsFoundByFamilyNameOnly() {
    QCOMPARE(runtime::cjkFamily().value_or(QString()), QString(runtime::kCjkFamily));
    QFont font(*runtime::cjkFamily());
    font.setPixelSize(12);
    QVERIFY(QFontMetrics(font).inFontUcs4(U'图'));
    QVERIFY(!runtime::resolvedFamily(QStringLiteral("Kelvaro No Such Family")));
  }

  void helpWindowIsModalAndReopens() {
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    for (int round = 0; round < 3; ++round) {
      bool sawModal = false;
      QTimer::singleShot(0, [&] {
        auto* help = shell.helpWindow();
        // The help picture, 400 by 300, with the shortcut list below it.
        sawModal = help != nullptr && QApplication::activeModalWidget() == help &&
                   help->width() == 400 && help->height() > 300;
        // The main window takes no input meanwhile: its close button does nothing.
        // Through the window system, where modality applies.
        QTest::mouseClick(shell.mainWindow().windowHandle(), Qt::LeftButton, {},
                          shell.mainWindow().control(controls::kCloseButton)->geometry().center());
        QTest::mouseClick(help->findChild<QAbstractButton*>(
                              runtime::toQString(controls::kCloseButton.layoutName())),
                          Qt::LeftButton);
      });
      shell.mainWindow().click(controls::kHelpButton);  // returns when the help window closes
      QVERIFY(sawModal);
      QVERIFY(shell.mainWindow().isVisible());
      QTest::qWait(1);
      QVERIFY(shell.helpWindow() == nullptr);
    }
  }

  void droppedFileImportsLikeItsCanvasButton() {
    QTemporaryDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = dir.filePath("dropped.png");
    QVERIFY(picture.save(path));
    app::Shell shell;
    QWidget* canvas = shell.mainWindow().control(controls::kOverlayCanvas);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &drop);
    QVERIFY(!shell.board().picture(controls::kOverlayCanvas).empty());
    QCOMPARE(shell.board().check(controls::kModeARadio), 1);
    QCOMPARE(shell.board().text(controls::kStatusBox), QString("当前执行模式A的操作"));
    // A canvas without an import of its own takes no drops.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    refused.setAccepted(false);
    QApplication::sendEvent(shell.mainWindow().control(controls::kWorkingCanvas), &refused);
    QVERIFY(!refused.isAccepted());
  }

  void pastedPictureImportsInModeB() {
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    QVERIFY(QTest::qWaitForWindowExposed(&shell.mainWindow()));
    shell.mainWindow().activateWindow();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QApplication::clipboard()->setImage(picture);
    QTest::keyClick(&shell.mainWindow(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!shell.board().picture(controls::kSingleCanvas).empty());
    QCOMPARE(shell.board().check(controls::kModeBRadio), 1);
  }

  // The export pumps events between kinds, so a close can arrive in the
  // middle of it: the export stops, keeps nothing, and the window closes.
  void closingDuringAnExportKeepsNothing() {
    ExportFolders folders;
    runtime::ScriptedDialogs dialogs;
    runtime::CollectedMessages messages;
    dialogs.push(folders.chosen.path() + "/icon");
    app::Shell shell(&dialogs, &messages);
    shell.loadWindow(runtime::WindowId::Main, false);
    QTemporaryDir dir;
    composeAPicture(shell, dir);
    shell.mainWindow().click(controls::kBuildButton);
    QTimer::singleShot(0, [&] { shell.mainWindow().click(controls::kCloseButton); });
    shell.mainWindow().click(controls::kExportButton);
    QVERIFY(!shell.mainWindow().isVisible());
    QCOMPARE(folders.leftovers(), QStringList());
    QVERIFY(messages.errors.isEmpty());
    QCOMPARE(shell.board().text(controls::kStatusBox),
             QString::fromUtf8(texts::kStatusExportStopped));
    QVERIFY(!runtime::interrupts::stopRequested());  // the next window starts afresh
  }

  // Icons of nothing are refused with a message; a new import takes away the
  // icons of the picture before it; a build after an export leaves the
  // status line saying the mode, not that the conversion finished.
  void iconsAreBuiltOnlyOfTheWorkingPicture() {
    ExportFolders folders;
    runtime::ScriptedDialogs dialogs;
    runtime::CollectedMessages messages;
    app::Shell shell(&dialogs, &messages);
    auto& window = shell.mainWindow();
    window.click(controls::kBuildButton);
    QCOMPARE(messages.errors, QStringList{QString::fromUtf8(texts::kNoWorkingPicture)});
    QVERIFY(previewsEmpty(shell));
    window.click(controls::kExportButton);
    QCOMPARE(messages.errors.size(), 2);
    QCOMPARE(messages.errors.back(), QString::fromUtf8(texts::kNoPreviewsYet));
    QVERIFY(dialogs.requests().empty());

    QTemporaryDir dir;
    composeAPicture(shell, dir);
    window.click(controls::kBuildButton);
    QVERIFY(!previewsEmpty(shell));
    dialogs.push(folders.chosen.path() + "/icon");
    window.click(controls::kExportButton);
    QCOMPARE(shell.board().text(controls::kStatusBox), QString::fromUtf8(texts::kStatusExportEnd));
    window.click(controls::kBlurButton);
    window.click(controls::kBuildButton);
    QCOMPARE(shell.board().text(controls::kStatusBox), QString::fromUtf8(texts::kStatusModeB));

    // Dropped, pasted or picked: the icons built before are gone with their picture.
    QImage other(20, 20, QImage::Format_RGB32);
    other.fill(Qt::blue);
    QVERIFY(other.save(dir.filePath("other.png")));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath("other.png"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.control(controls::kSingleCanvas), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.control(controls::kSingleCanvas), &drop);
    QVERIFY(!shell.board().picture(controls::kSingleCanvas).empty());
    QVERIFY(previewsEmpty(shell));
    QVERIFY(!shell.runtime().state().previewsBuilt);
    window.click(controls::kBuildButton);
    QCOMPARE(messages.errors.size(), 3);
    QCOMPARE(messages.errors.back(), QString::fromUtf8(texts::kNoWorkingPicture));
    window.click(controls::kExportButton);
    QCOMPARE(messages.errors.back(), QString::fromUtf8(texts::kNoPreviewsYet));
  }

  // Compose before any import chose a mode says so.
  void composeWithoutAModeSaysSo() {
    runtime::CollectedMessages messages;
    app::Shell shell(nullptr, &messages);
    shell.mainWindow().click(controls::kComposeButton);
    QCOMPARE(messages.errors, QStringList{QString::fromUtf8(texts::kNoModeYet)});
    QVERIFY(shell.board().picture(controls::kWorkingCanvas).empty());
  }

  // The messages about the build button keep its name on one line, in both
  // languages: the name, as the button shows it, with its breaks unbreakable.
  void messagesKeepTheButtonsNameWhole() {
    for (const auto language : {runtime::Language::Chinese, runtime::Language::English}) {
      const QString message = runtime::describe(runtime::NoPreviewsProblem{}, language);
      const bool english = language == runtime::Language::English;
      QString name = english ? QStringLiteral("Confirm,\nbuild icons")
                             : runtime::toQString(controls::kBuildButton.entry().text);
      name.replace(QLatin1Char('\n'), QChar(0x00A0)).replace(QLatin1Char(' '), QChar(0x00A0));
      QVERIFY2(message.contains(name), qPrintable(message));
    }
  }

  // Unattended (--screenshot, --press) an error is said on standard error
  // and the program ends with 1, instead of waiting on a message box.
  void unattendedErrorsGoToStandardError() {
    QTemporaryDir dir;
    QFile notes(dir.filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture\n") > 0);
    notes.close();
    struct Case {
      QStringList args;
      QString said;
    };
    const Case cases[] = {
        {{"--screenshot", dir.filePath("a.png"), dir.filePath("notes.txt")}, "notes.txt"},
        {{"--exit-after-first-paint", "--press", "build"},
         QString::fromUtf8(texts::kNoWorkingPicture).section('\n', 0, 0)},
    };
    for (const Case& c : cases) {
      QProcess program;
      program.start(KELVARO_APP_PATH, c.args);
      QVERIFY(program.waitForFinished(20000));
      QCOMPARE(program.exitCode(), 1);
      const QString said = QString::fromUtf8(program.readAllStandardError());
      QVERIFY2(said.contains("kelvaro: ") && said.section("kelvaro: ", 1).contains(c.said),
               qPrintable(said));
    }
    QVERIFY(!QFile::exists(dir.filePath("a.png")));
  }

  void closeEndsTheLoopWithExitCodeZero() {
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    QTimer::singleShot(0, [&] { shell.mainWindow().click(controls::kCloseButton); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!shell.mainWindow().isVisible());
  }

  // Last: a caught signal stays caught for the rest of the process.
  void signalDuringAnExportEndsTheLoopWith128PlusTheSignal() {
    runtime::interrupts::install();
    ExportFolders folders;
    runtime::ScriptedDialogs dialogs;
    runtime::CollectedMessages messages;
    dialogs.push(folders.chosen.path() + "/icon");
    app::Shell shell(&dialogs, &messages);
    shell.loadWindow(runtime::WindowId::Main, false);
    shell.board().setPicture(controls::kWorkingCanvas, icons::blankSourcePicture());
    shell.mainWindow().click(controls::kBuildButton);
    // The signal comes in as the export starts: its handler only notes it,
    // and the export sees it at its first look between kinds.
    QTimer::singleShot(0, [&] {
      std::raise(SIGTERM);
      shell.mainWindow().click(controls::kExportButton);
    });
    QCOMPARE(QApplication::exec(), 128 + SIGTERM);
    QCOMPARE(folders.leftovers(), QStringList());
    QVERIFY(messages.errors.isEmpty());
    QCOMPARE(shell.board().text(controls::kStatusBox),
             QString::fromUtf8(texts::kStatusExportStopped));
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
