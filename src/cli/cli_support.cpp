#include "cli/cli_support.h"

#include <QBuffer>
#include <QDir>
#include <cstdio>

#include "bitmap/bitmap.h"

namespace kelvaro::cli {

static void printLine(const QString& line) {
  std::fprintf(stderr, "kelvaro-cli: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

int failWith(const QString& step, const QString& file, const QString& reason) {
  printLine(
      QStringLiteral("error while %1 '%2': %3").arg(step, QDir::toNativeSeparators(file), reason));
  return 1;
}

int usageError(const QString& message) {
  printLine(message);
  return 2;
}

void progress(const QString& message) {
  printLine(message);
}

bool parseArguments(QCommandLineParser& parser, const QString& usage, const QStringList& args,
                    int positionalCount, int* exitCode) {
  parser.addOption({"force", "Replace output files that already exist."});
  const QCommandLineOption help({"h", "help"}, "Show this help.");
  parser.addOption(help);
  if (!parser.parse(QStringList{"kelvaro-cli"} + args)) {
    *exitCode = usageError(parser.errorText() + "\nusage: " + usage);
    return false;
  }
  if (parser.isSet(help)) {
    std::printf("usage: %s\n%s", usage.toLocal8Bit().constData(),
                parser.helpText().section('\n', 2).toLocal8Bit().constData());
    *exitCode = 0;
    return false;
  }
  if (positionalCount >= 0 && parser.positionalArguments().size() != positionalCount) {
    *exitCode = usageError("usage: " + usage);
    return false;
  }
  return true;
}

std::optional<int> parseBounded(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<runtime::Bytes> readInput(const QString& path, int* exitCode) {
  auto bytes = runtime::readWholeFile(path);
  if (!bytes) {
    *exitCode = failWith("reading", path, runtime::describeEnglish(bytes.error()));
    return std::nullopt;
  }
  return std::move(bytes).value();
}

std::optional<runtime::Bytes> readPicture(const QString& path, int* exitCode) {
  std::optional<runtime::Bytes> bytes = readInput(path, exitCode);
  if (!bytes) return std::nullopt;
  if (bytes->empty()) {
    *exitCode = failWith("reading", path, "empty file");
    return std::nullopt;
  }
  if (auto rows = bitmap::checkRows(*bytes); !rows) {
    *exitCode = failWith("reading", path, bitmap::toString(rows.error()));
    return std::nullopt;
  }
  return bytes;
}

runtime::Bytes encodePng(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return runtime::Bytes(data.begin(), data.end());
}

bool writeOutput(const QString& path, std::span<const std::uint8_t> bytes, bool force,
                 int* exitCode) {
  auto written = runtime::writeFileSafely(path, bytes, force);
  if (!written) {
    *exitCode = failWith("writing", path, runtime::describeEnglish(written.error()));
    return false;
  }
  return true;
}

}  // namespace kelvaro::cli
