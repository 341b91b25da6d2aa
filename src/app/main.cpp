// Kelvaro: command-card icons and their BLP files from one picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <cstdio>

#include "app/command_line.h"
#include "app/qt_texts.h"
#include "app/shell.h"
#include "app/show_option.h"
#include "app/widgets.h"
#include "compose/import.h"
#include "system/interrupts.h"

int main(int argc, char* argv[]) {
  // Ctrl-C, SIGTERM and SIGHUP stop a running export cleanly; the program
  // then ends with 128 + the signal.
  kelvaro::runtime::interrupts::install();
  QApplication app(argc, argv);
  // Where QSettings keeps the remembered choices: ~/.config/Kelvaro/kelvaro.conf.
  QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
  QApplication::setApplicationName(QStringLiteral("kelvaro"));
  QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
  // Wayland compositors find the window's icon and name through kelvaro.desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvaro"));
  // Before the interface's texts are installed: the page is in English, Qt's
  // --help and --version lines included.
  if (QApplication::arguments().mid(1) == QStringList{kelvaro::app::kManOption}) {
    std::fputs(kelvaro::app::appManPage().toUtf8().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  kelvaro::manual::declare(parser, kelvaro::app::appCommandLine());
  // The language first, so that --help and the parser's errors speak it too;
  // process() below reports what this first look leaves unsaid.
  parser.parse(QApplication::arguments());
  if (!kelvaro::app::speakChosenLanguage(parser)) return 2;

  kelvaro::app::useInterfaceFont();
  QApplication::setWindowIcon(kelvaro::app::assetIcon("window/app-icon.png"));

  parser.process(app);
  const QString firstPaint = kelvaro::app::kExitAfterFirstPaintOption;
  const QString screenshot = kelvaro::app::kScreenshotOption;

  // Unattended, messages go to standard error and make the exit status 1.
  const bool unattended = parser.isSet(firstPaint) || parser.isSet(screenshot) ||
                          parser.isSet(kelvaro::app::kPressOption);
  kelvaro::app::ConsoleMessages consoleMessages;
  kelvaro::app::Shell shell(nullptr, unattended ? &consoleMessages : nullptr);
  if (parser.isSet(firstPaint)) {
    QObject::connect(&shell.mainWindow(), &kelvaro::app::MainWindow::firstPaint, &app,
                     [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
  }
  if (parser.isSet(screenshot)) {
    const QString file = parser.value(screenshot);
    QObject::connect(
        &shell.mainWindow(), &kelvaro::app::MainWindow::firstPaint, &app, [&shell, &parser, file] {
          QWidget* shown = &shell.mainWindow();
          if (parser.isSet(kelvaro::app::kShowOption)) {
            shown = kelvaro::app::showForScreenshot(shell, parser.value(kelvaro::app::kShowOption));
          }
          // Shown windows paint after one more turn of the loop.
          const int wait = shown == &shell.mainWindow() ? 0 : 200;
          QTimer::singleShot(wait, qApp, [shown, file] {
            const bool saved = shown != nullptr && shown->grab().save(file, "PNG");
            QCoreApplication::exit(saved ? 0 : 1);
          });
        });
  }
  std::vector<kelvaro::runtime::ControlId> steps;
  if (parser.isSet(kelvaro::app::kPressOption)) {
    const auto buttons = kelvaro::app::buttonsToPress(parser.value(kelvaro::app::kPressOption));
    if (!buttons) return 2;
    steps = *buttons;
  }
  // "Open with" from a file manager: the picture as if chosen with the Mode B import button.
  if (const QStringList pictures = parser.positionalArguments(); !pictures.isEmpty()) {
    kelvaro::compose::importPath(shell.runtime(), kelvaro::compose::ImportTarget::Single,
                                 pictures.front());
  }
  // Before the window shows: handlers pump events, and the first paint,
  // which a screenshot waits for, must come after the last step.
  for (const kelvaro::runtime::ControlId button : steps) {
    if (consoleMessages.anyError()) return 1;
    shell.mainWindow().click(button);
  }
  if (consoleMessages.anyError()) return 1;
  shell.loadWindow(kelvaro::runtime::WindowId::Main, false);
  const int status = QApplication::exec();
  return status == 0 && consoleMessages.anyError() ? 1 : status;
}
