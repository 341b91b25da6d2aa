// The interface's language: in English no control, tooltip, status, message,
// dialog or Qt text shows a Chinese character, and the art and the guide are
// the English ones; Chinese, the default, keeps the tables' texts exactly.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/lifecycle.h"
#include "app/qt_texts.h"
#include "app/shell.h"
#include "app/widgets.h"
#include "runtime/fonts.h"
#include "system/language.h"
#include "runtime/offscreen.h"
#include "system/texts.h"

using namespace kelvaro;

namespace {

// Han, kana, CJK punctuation and the full-width forms Chinese text uses.
bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

QString firstCjk(const QString& text) {
  for (char32_t c : text.toUcs4()) {
    if (isCjk(c)) return QString::fromUcs4(&c, 1);
  }
  return {};
}

void addMenuTexts(const QMenu* menu, QStringList& texts) {
  for (const QAction* action : menu->actions()) texts << action->text() << action->toolTip();
}

// Every text a widget shows: its own, its items, its tooltip and title.
QStringList shownTexts(const QWidget* widget) {
  QStringList texts{widget->toolTip(), widget->windowTitle(), widget->statusTip()};
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
    texts << edit->text() << edit->placeholderText();
  if (const auto* spin = qobject_cast<const QSpinBox*>(widget))
    texts << spin->prefix() << spin->suffix();
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  }
  if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
    texts << menu->title();
    addMenuTexts(menu, texts);
  }
  return texts;
}

// The language choice names each language in itself and says "语言 /
// Language" in both: it is the one place meant to show Chinese in English.
bool isLanguageChoice(const QWidget* widget) {
  const auto* menu = qobject_cast<const QMenu*>(widget);
  return menu != nullptr && menu->title() == QString::fromUtf8(texts::kLanguageMenu);
}

// "name: text" for every shown text holding a Chinese character.
QStringList chineseIn(const QWidget* widget, const QString& name) {
  QStringList found;
  if (isLanguageChoice(widget)) return found;
  for (const QString& text : shownTexts(widget)) {
    QString shown = text;
    if (qobject_cast<const QMenu*>(widget))
      shown.remove(QString::fromUtf8(texts::kLanguageMenu));
    if (!firstCjk(shown).isEmpty()) found << name + ": " + shown;
  }
  return found;
}

// Every control of the table, painted or a widget, then every widget of the
// window and of the windows it owns, menus included.
QStringList chineseInWindow(app::MainWindow& window) {
  QStringList found;
  for (runtime::ControlId id : runtime::kAllControls) {
    if (QWidget* widget = window.control(id))
      found << chineseIn(widget, runtime::toQString(id.layoutName()));
  }
  for (const app::PaintedControl& painted : window.paintedControls()) {
    if (!firstCjk(painted.text).isEmpty())
      found << runtime::toQString(painted.id.layoutName()) + ": " + painted.text;
  }
  found << chineseIn(&window, "window");
  for (const QWidget* widget : window.findChildren<QWidget*>())
    found << chineseIn(widget, widget->metaObject()->className());
  return found;
}

class RecordedLinks final : public runtime::LinkOpener {
 public:
  bool open(const QUrl& url) override {
    opened << url;
    return true;
  }
  QList<QUrl> opened;
};

// A shell with scripted dialogs, collected messages, recorded links and
// settings of its own, built after the language's texts are installed.
struct ScriptedShell {
  QTemporaryDir dir;
  app::QtSettings settings{dir.filePath("kelvaro.ini")};
  runtime::ScriptedDialogs dialogs;
  runtime::CollectedMessages messages;
  RecordedLinks links;
  app::Shell shell{&dialogs, &messages, &links, &settings};
};

QString writePhoto(const QTemporaryDir& dir) {
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  const QString path = dir.filePath("photo.png");
  image.save(path);
  return path;
}

QImage asset(const QString& name) {
  return QImage(QStringLiteral(":/assets/window/") + name).convertToFormat(QImage::Format_RGB32);
}

// The title strip inside the window's edge and left of the title buttons:
// the subtitle the art carries.
QImage titleStrip(const QImage& image) {
  return image.convertToFormat(QImage::Format_RGB32).copy(1, 0, 599, 31);
}

const app::PaintedControl* paintedControlOf(const app::MainWindow& window, runtime::ControlId id) {
  for (const app::PaintedControl& painted : window.paintedControls()) {
    if (painted.id == id) return &painted;
  }
  return nullptr;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // The program's own font, as main sets it: buttons are fitted to it.
    app::useInterfaceFont();
  }

  void cleanup() { app::installInterfaceTexts(runtime::Language::Chinese); }

  // A whole session in English: import, a refused import, an export with
  // nothing built, compose, build, the level area and the help window.
  void englishShowsNoChineseAnywhere() {
    QVERIFY(app::installInterfaceTexts(runtime::Language::English));
    QCOMPARE(runtime::interfaceLanguage(), runtime::Language::English);
    ScriptedShell s;
    app::MainWindow& window = s.shell.mainWindow();
    QStringList found = chineseInWindow(window);

    s.dialogs.push(s.dir.filePath("missing.png"));
    window.click(controls::kPickSingleButton);
    window.click(controls::kExportButton);
    s.dialogs.push(writePhoto(s.dir));
    window.click(controls::kPickSingleButton);
    QCOMPARE(s.shell.board().text(controls::kStatusBox), QString("Working in Mode B"));
    window.click(controls::kComposeButton);
    window.click(controls::kBuildButton);
    window.click(controls::kAuxSwitch);
    QCOMPARE(qobject_cast<QPushButton*>(window.control(controls::kAuxSwitch))->text(),
             QString("Hide levels"));
    s.shell.loadWindow(runtime::WindowId::Help, false);
    found << chineseInWindow(window);

    QCOMPARE(s.messages.errors.size(), 2);  // the missing picture, the empty export
    for (const QString& message : s.messages.errors) {
      if (!firstCjk(message).isEmpty()) found << "message: " + message;
    }
    QCOMPARE(s.dialogs.requests().size(), std::size_t{2});
    for (const runtime::DialogRequest& request : s.dialogs.requests()) {
      for (const QString& text : {request.title, request.filter}) {
        if (!firstCjk(text).isEmpty()) found << "dialog: " + text;
      }
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
  }

  // Qt's own buttons stay English, the art with text is its English twin
  // and the banner opens the English guide.
  void englishTakesQtTextsArtAndGuide() {
    QVERIFY(app::installInterfaceTexts(runtime::Language::English));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
    QCOMPARE(app::assetPixmap("window/main-title.png").toImage().convertToFormat(QImage::Format_RGB32),
             asset("main-title.en.png"));
    QCOMPARE(app::assetPixmap("window/banner-hover.png").toImage().convertToFormat(QImage::Format_RGB32),
             asset("banner-hover.en.png"));
    // Art without text has no twin and is shared.
    QVERIFY(!app::assetPixmap("window/button-help-normal.png").isNull());
    ScriptedShell s;
    s.shell.mainWindow().click(controls::kGuideBanner);
    QCOMPARE(s.links.opened.size(), 1);
    QVERIFY2(s.links.opened.front().toLocalFile().endsWith("docs/guide.en.html"),
             qPrintable(s.links.opened.front().toString()));
  }

  // English words are longer than the Chinese: labels, group titles and
  // buttons shrink their font until every line fits their place.
  void englishTextsShowWhole() {
    QVERIFY(app::installInterfaceTexts(runtime::Language::English));
    ScriptedShell s;
    for (runtime::ControlId id : runtime::kAllControls) {
      QWidget* widget = s.shell.mainWindow().control(id);
      const app::PaintedControl* painted = paintedControlOf(s.shell.mainWindow(), id);
      const QFont font = painted ? painted->font : widget ? widget->font() : QFont();
      const int width = painted ? painted->place.width() : widget ? widget->width() : 0;
      const runtime::ControlEntry& row = id.entry();
      const QStringList lines = runtime::translated(row.text).split('\n');
      int widest = 0;
      for (const QString& line : lines)
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
      if (row.kind == runtime::ControlKind::Label || row.kind == runtime::ControlKind::Button) {
        QVERIFY2(widest <= width, row.name.data());
      } else if (row.kind == runtime::ControlKind::GroupBox && !lines.front().isEmpty()) {
        QVERIFY2(widest + 8 <= width, row.name.data());
      }
    }
  }

  // The default: every control shows its table text unchanged, in the
  // program's font, Qt speaks Chinese and the art and guide are the Chinese.
  void chineseKeepsTheTablesTexts() {
    QVERIFY(app::installInterfaceTexts(runtime::Language::Chinese));
    QCOMPARE(runtime::interfaceLanguage(), runtime::Language::Chinese);
    ScriptedShell s;
    int compared = 0;
    for (runtime::ControlId id : runtime::kAllControls) {
      QWidget* widget = s.shell.mainWindow().control(id);
      const runtime::ControlEntry& row = id.entry();
      const QString table = runtime::toQString(row.text);
      QString shown;
      if (const auto* painted = paintedControlOf(s.shell.mainWindow(), id)) shown = painted->text;
      else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        shown = items.join('\n');
      } else if (row.kind == runtime::ControlKind::ImageButton) shown = widget->toolTip();
      else if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown = button->text();
      else if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
      else if (auto* edit = qobject_cast<QLineEdit*>(widget)) shown = edit->text();
      else continue;
      QCOMPARE(shown, table);
      if (!firstCjk(table).isEmpty()) ++compared;
      if (row.kind == runtime::ControlKind::Button)
        QVERIFY2(widget->font() == QApplication::font(), row.name.data());
    }
    QVERIFY(compared >= 40);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
    QCOMPARE(app::assetPixmap("window/main-title.png").toImage().convertToFormat(QImage::Format_RGB32),
             asset("main-title.png"));
    s.shell.mainWindow().click(controls::kGuideBanner);
    QVERIFY(s.links.opened.front().toLocalFile().endsWith("docs/guide.html"));
    s.dialogs.push(s.dir.filePath("missing.png"));
    s.shell.mainWindow().click(controls::kPickSingleButton);
    QCOMPARE(s.messages.errors.size(), 1);
    QVERIFY(s.messages.errors.front().startsWith("无法导入图象"));
  }

  // The title strip's menu remembers the language for the next start and
  // says so once; the running window keeps its texts.
  void menuRemembersTheLanguageForTheNextStart() {
    ScriptedShell s;
    app::MainWindow& window = s.shell.mainWindow();
    QMenu* languages = nullptr;
    for (QMenu* menu : window.findChildren<QMenu*>()) {
      if (menu->title() == QString::fromUtf8(texts::kLanguageMenu)) languages = menu;
    }
    QVERIFY(languages != nullptr);
    QCOMPARE(languages->actions().size(), 2);
    QAction* english = languages->actions().at(1);
    QCOMPARE(english->text(), QString("English"));
    QCOMPARE(app::languageOfNextStart(s.shell.runtime()), runtime::Language::Chinese);
    english->trigger();
    english->trigger();
    QCOMPARE(s.settings.value(runtime::languageKey()), QString("en"));
    QCOMPARE(s.messages.notes.size(), 1);
    QCOMPARE(app::languageOfNextStart(s.shell.runtime()), runtime::Language::English);
    QCOMPARE(s.shell.board().text(controls::kStatusBox), QString("当前无任何模式执行"));
    languages->actions().at(0)->trigger();
    QCOMPARE(s.settings.value(runtime::languageKey()), QString("zh"));
    QCOMPARE(s.messages.notes.size(), 2);
  }

  // The program itself: --lang over KELVARO_LANG over the remembered choice,
  // seen in the title strip it paints; a --lang it does not speak is refused.
  void programFollowsTheStrongestChoice() {
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkpath("Kelvaro"));
    QFile saved(config.filePath("Kelvaro/kelvaro.conf"));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write("[interface]\nlanguage=en\n");
    saved.close();

    struct Run {
      QStringList arguments;
      QString variable;  // empty: unset
      QString art;       // the title strip the window shows
    };
    const Run runs[] = {
        {{}, {}, "main-title.en.png"},                    // the remembered choice
        {{}, "zh_CN.UTF-8", "main-title.png"},            // the variable over it
        {{"--lang", "en"}, "zh", "main-title.en.png"},    // --lang over both
        {{"--lang", "zh"}, "en", "main-title.png"},
        {{}, "klingon", "main-title.en.png"},             // ignored, with a warning
    };
    for (const Run& run : runs) {
      QProcess program;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("XDG_CONFIG_HOME", config.path());
      environment.remove("KELVARO_LANG");
      if (!run.variable.isEmpty()) environment.insert("KELVARO_LANG", run.variable);
      program.setProcessEnvironment(environment);
      const QString shot = config.filePath("shot.png");
      program.start(KELVARO_APP_PATH, QStringList{"--screenshot", shot} + run.arguments);
      QVERIFY(program.waitForFinished(20000));
      QCOMPARE(program.exitCode(), 0);
      QCOMPARE(titleStrip(QImage(shot)), titleStrip(asset(run.art)));
      QCOMPARE(QString(program.readAllStandardError()).contains("KELVARO_LANG=klingon"),
               run.variable == "klingon");
    }

    QProcess refused;
    refused.start(KELVARO_APP_PATH, {"--lang", "fr", "--screenshot", config.filePath("no.png")});
    QVERIFY(refused.waitForFinished(20000));
    QCOMPARE(refused.exitCode(), 2);
    QVERIFY(QString(refused.readAllStandardError()).contains("--lang fr"));
    QVERIFY(!QFile::exists(config.filePath("no.png")));
  }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
