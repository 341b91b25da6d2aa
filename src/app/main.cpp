// Kelvaro: command-card icons and their BLP files from one picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QTimer>

#include "app/shell.h"
#include "app/widgets.h"
#include "runtime/fonts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvaro"));
  // One CJK font at a size that fits the classic 9-point layout; without it
  // the system's default family at that size.
  QFont font(kelvaro::runtime::cjkFamily().value_or(QApplication::font().family()));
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
