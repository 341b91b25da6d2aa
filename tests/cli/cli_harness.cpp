/*
 * Starts the real CLI binary at KELVARO_CLI_PATH and captures its exit code and both output
 * streams, and supplies the file helpers the CLI tests use around each run. A test writes its
 * inputs with writeBytes, savePatternPicture or uncompressedTga, calls runCli, then checks the
 * results with readAll, filesUnder and foldersOf. The functions share no state.
 */
#include "cli_harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace kelvaro::testing {

CliRun runCli(const QStringList& args, const QProcessEnvironment& environment,
              const QString& workingDirectory) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(QStringLiteral(KELVARO_CLI_PATH), args);
  // The wait is capped at 120000 ms.
  process.waitForFinished(120000);
  CliRun run;
  // A crash reports -1, so a test cannot read it as a status the program chose.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
  run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
  return run;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  // The parent folder is made first so nested paths work; a failure here shows up as open failing.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // A short write counts as failure.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList filesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

QStringList foldersOf(const QString& dir, const QString& base) {
  // The base is escaped so dots and spaces in names like "my icon.v2" match literally; after it
  // must come _, the time stamp and an optional _k suffix, and nothing else.
  const QRegularExpression pattern("^" + QRegularExpression::escape(base) +
                                   R"(_\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d(_\d+)?$)");
  QStringList found;
  for (const QString& name : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (pattern.match(name).hasMatch()) found << name;
  }
  return found;
}

QByteArray uncompressedTga(const QImage& image, bool withAlpha) {
  // The header is 18 bytes: byte 2 set to 2 marks uncompressed true-colour, bytes 12 to 15 hold
  // width and height low byte first (a width of 300 gives 0x2C, 0x01), byte 16 the bits per pixel
  // and byte 17 the alpha bit count.
  QByteArray f(18, '\0');
  f[2] = 2;
  f[12] = char(image.width() & 0xFF);
  f[13] = char(image.width() >> 8);
  f[14] = char(image.height() & 0xFF);
  f[15] = char(image.height() >> 8);
  f[16] = withAlpha ? 32 : 24;
  f[17] = withAlpha ? 8 : 0;
  // Descriptor bit 5 is left clear, so the origin is bottom-left and rows go from the last y up;
  // each pixel is stored blue, green, red.
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      f.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
      if (withAlpha) f.append(char(qAlpha(c)));
    }
  }
  return f;
}

bool savePatternPicture(const QString& path) {
  QImage picture(48, 48, QImage::Format_RGB32);
  for (int i = 0; i < 48 * 48; ++i)
    picture.setPixel(i % 48, i / 48, qRgb(i * 7 % 256, i * 13 % 256, i * 29 % 256));
  return picture.save(path);
}

}  // namespace kelvaro::testing
