// kelvaro-windowart OUTDIR: draws the window art and writes it as PNG files.
// It needs no display: without QT_QPA_PLATFORM it draws offscreen.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "window_art.h"

int main(int argc, char** argv) {
  // Qt picks its platform plugin when QGuiApplication is constructed, so the variable must be set
  // before that line. A value already in the environment is left as it is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Fonts, painting and image saving need the application object, so it is created before any
  // drawing and even before the argument check.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvaro-windowart OUTDIR\n");
    return 2;
  }
  // The font is looked up before the output directory is made, so a missing CJK font leaves
  // nothing behind on disk.
  const auto family = kelvaro::windowart::loadCjkFamily();
  if (!family) {
    std::fprintf(stderr, "kelvaro-windowart: %s\n", kelvaro::windowart::toString(family.error()));
    return 1;
  }
  const QDir outDir(QString::fromLocal8Bit(argv[1]));
  if (!outDir.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "kelvaro-windowart: cannot create %s\n", argv[1]);
    return 1;
  }
  for (const auto& picture : kelvaro::windowart::allPictures(*family)) {
    const QString path = outDir.filePath(picture.fileName);
    // Each saved path is echoed on stdout, and the first failed save ends the run with 1.
    if (!picture.image.save(path, "PNG")) {
      std::fprintf(stderr, "kelvaro-windowart: cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  QFile sample(outDir.filePath(QStringLiteral("sample-icon.jpg")));
  // The sample JPEG is written after all PNGs; a failed open or a negative byte count from write
  // both count as failure.
  if (!sample.open(QIODevice::WriteOnly) ||
      sample.write(kelvaro::windowart::sampleIconJpeg()) < 0) {
    std::fprintf(stderr, "kelvaro-windowart: cannot write %s\n", qPrintable(sample.fileName()));
    return 1;
  }
  std::printf("%s\n", qPrintable(sample.fileName()));
  return 0;
}
