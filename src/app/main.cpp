// Kelvaro: command-card icons and their BLP files from one picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QTimer>

#include "app/shell.h"
#include "app/widgets.h"
#include "runtime/interrupts.h"

int main(int argc, char* argv[]) {
  // Ctrl-C, SIGTERM and SIGHUP stop a running export cleanly; the program
  // then ends with 128 + the signal.
  kelvaro::runtime::interrupts::install();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  // One CJK font at a size that fits the classic 9-point layout.
  const int fontId = QFontDatabase::addApplicationFont(
      QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
  QFont font(fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId).value(0)
                         : QApplication::font().family());
  font.setPixelSize(12);
  QApplication::setFont(font);
  QApplication::setWindowIcon(QIcon(kelvaro::app::assetPixmap("window/app-icon.png")));

  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption firstPaint("exit-after-first-paint",
                                      "Quit once the window has painted (start-up timing).");
  parser.addOption(firstPaint);
  parser.process(app);

  kelvaro::app::Shell shell;
  if (parser.isSet(firstPaint)) {
    QObject::connect(&shell.mainWindow(), &kelvaro::app::MainWindow::firstPaint, &app,
                     [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
  }
  shell.loadWindow(kelvaro::runtime::WindowId::Main, false);
  return QApplication::exec();
}
