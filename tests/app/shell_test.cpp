// The shell: lifecycle handlers, the window built from the control table and
// the help window.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/shell.h"
#include "runtime/fonts.h"
#include "runtime/texts.h"

using namespace kelvaro;

namespace {

class RecordedLinks final : public runtime::LinkOpener {
 public:
  bool open(const QUrl& url) override {
    opened << url;
    return true;
  }
  QList<QUrl> opened;
};

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  void startsCompactWithEveryControl() {
    app::Shell shell;
    QCOMPARE(shell.board().windowHeight(), 329);
    QCOMPARE(shell.mainWindow().height(), 329);
    QCOMPARE(shell.mainWindow().width(), 719);
    QCOMPARE(shell.mainWindow().pos(), QPoint(50, 50));
    QCOMPARE(shell.mainWindow().windowTitle(), QString("Kelvaro"));
    QVERIFY(shell.mainWindow().windowFlags() & Qt::FramelessWindowHint);
    for (const runtime::ControlSpec& row : runtime::controlTable()) {
      const bool dialog = row.kind == runtime::ControlKind::OpenDialog || row.kind == runtime::ControlKind::SaveDialog;
      QVERIFY2(dialog || shell.mainWindow().control(QString::fromUtf8(row.name.data(), row.name.size())),
               row.name.data());
    }
    auto& window = shell.mainWindow();
    for (int k = 1; k <= 6; ++k) {
      QVERIFY(qobject_cast<QCheckBox*>(window.control(QString("选择框%1").arg(k)))->isChecked());
    }
    for (const char* radio : {"单选框1", "单选框2"}) {
      auto* box = qobject_cast<QRadioButton*>(window.control(radio));
      QVERIFY(!box->isEnabled() && !box->isChecked());
    }
    auto* combo = qobject_cast<QComboBox*>(window.control("组合框1"));
    QCOMPARE(combo->count(), 8);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->itemText(7), QString("从左下到右上渐变"));
    QCOMPARE(window.control("组合框1")->geometry(), QRect(91, 186, 148, 20));  // inside 分组框8
    auto* quality = qobject_cast<QSpinBox*>(window.control("BLP画质设置编辑框"));
    QCOMPARE(quality->value(), 85);
    QCOMPARE(quality->maximum(), 100);
    QVERIFY(quality->findChild<QLineEdit*>()->isReadOnly());
    QVERIFY(!window.control("路径编辑框")->isVisibleTo(&window));
    QCOMPARE(qobject_cast<QLineEdit*>(window.control("编辑框2"))->text(), QString("当前无任何模式执行"));
    QCOMPARE(qobject_cast<QGroupBox*>(window.control("分组框9"))->title(), QString("  模式B [单图象加工] "));
  }

  void qualitySpinnerWritesTheBoard() {
    app::Shell shell;
    qobject_cast<QSpinBox*>(shell.mainWindow().control("BLP画质设置编辑框"))->stepBy(3);
    QCOMPARE(shell.board().text("BLP画质设置编辑框"), QString("88"));
  }

  void auxiliarySwitchTogglesTheLevelArea() {
    app::Shell shell;
    auto& rt = shell.runtime();
    auto* toggle = qobject_cast<QPushButton*>(shell.mainWindow().control("辅助项目开关"));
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
    rt.board().setText("辅助项目开关", "关闭辅助项目");
    toggle->click();
    QCOMPARE(shell.mainWindow().height(), 329);
    QCOMPARE(rt.state().levelFlags[0], 0);
  }

  void radioClicksDoNothing() {
    app::Shell shell;
    QTest::mouseClick(shell.mainWindow().control("单选框1"), Qt::LeftButton);
    QCOMPARE(shell.board().check("单选框1"), 0);
  }

  void linkOpensTheLocalGuide() {
    RecordedLinks links;
    app::Shell shell(nullptr, nullptr, &links);
    shell.mainWindow().click("链接按钮");
    QCOMPARE(links.opened.size(), 1);
    QVERIFY(links.opened.front().isLocalFile());
    QVERIFY(links.opened.front().toLocalFile().endsWith("docs/guide.html"));
    QVERIFY(QFileInfo::exists(links.opened.front().toLocalFile()));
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
        sawModal = help != nullptr && QApplication::activeModalWidget() == help && help->size() == QSize(400, 300);
        // The main window takes no input meanwhile: its close button does nothing.
        // Through the window system, where modality applies.
        QTest::mouseClick(shell.mainWindow().windowHandle(), Qt::LeftButton, {},
                          shell.mainWindow().control("关闭按钮")->geometry().center());
        QTest::mouseClick(help->findChild<QAbstractButton*>("关闭按钮"), Qt::LeftButton);
      });
      shell.mainWindow().click("帮助按钮");  // returns when the help window closes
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
    QWidget* canvas = shell.mainWindow().control("画板2");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &drop);
    QVERIFY(!shell.board().picture("画板2").empty());
    QCOMPARE(shell.board().check("单选框1"), 1);
    QCOMPARE(shell.board().text("编辑框2"), QString("当前执行模式A的操作"));
    // A canvas without an import of its own takes no drops.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    refused.setAccepted(false);
    QApplication::sendEvent(shell.mainWindow().control("画板5"), &refused);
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
    QVERIFY(!shell.board().picture("画板17").empty());
    QCOMPARE(shell.board().check("单选框2"), 1);
  }

  void closeEndsTheLoopWithExitCodeZero() {
    app::Shell shell;
    shell.loadWindow(runtime::WindowId::Main, false);
    QTimer::singleShot(0, [&] { shell.mainWindow().click("关闭按钮"); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!shell.mainWindow().isVisible());
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
