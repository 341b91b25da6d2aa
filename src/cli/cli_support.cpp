/*
 * Does the work shared by the kelvaro-cli subcommands: parsing a command's full command line,
 * checking its arguments against its table row, reading inputs, writing outputs and turning
 * library errors into one line on standard error. A helper that fails prints its line and stores
 * the exit code through the caller's pointer: 1 from failWith for file failures, 2 from usageError
 * for command-line mistakes. It then returns false or nullopt so the caller stops. The adjustment
 * and kind words come from their own tables, so the help text and the parsers always agree.
 */
#include "cli/cli_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdio>

#include "bitmap/bitmap.h"
#include "icons/catalogue.h"
#include "picture/picture.h"
#include "system/error_texts.h"

namespace kelvaro::cli {
namespace {

constexpr auto kEnglish = runtime::Language::English;

void printLine(const QString& line) {
  // The line is converted to the local 8-bit encoding for the terminal, and the flush makes it
  // appear as soon as it is printed.
  std::fprintf(stderr, "kelvaro-cli: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr const char* kNotAFolder = "not a folder";

// Rule: as many arguments as the table names, or more when the last takes more;
// an output the table names OUT.ext must end in .ext (any letter case), so that
// a file's name never hides what it holds.
std::optional<QString> argumentProblem(const Command& command, const QStringList& given) {
  const QStringList names = command.argumentNames();
  // names[given.size()] is the first argument not given: with names {IN, OUT.blp} and one argument
  // given, this reports "missing OUT.blp".
  if (given.size() < command.requiredArguments())
    return QStringLiteral("missing %1").arg(names[given.size()]);
  // The first surplus argument is named. With two names, three arguments and no repeating last,
  // given[2] is reported.
  if (given.size() > names.size() && !command.takesMore())
    return QStringLiteral("unexpected argument '%1'").arg(runtime::shownName(given[names.size()]));
  // Only positions that are both named and given are checked, so extra repeated arguments get no
  // extension check. names[i].mid(3) turns "OUT.blp" into ".blp", dot included.
  for (qsizetype i = 0; i < std::min(names.size(), given.size()); ++i) {
    if (!names[i].startsWith(QLatin1String("OUT."))) continue;
    if (auto problem = extensionProblem(command, given[i], names[i].mid(3))) return problem;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> extensionProblem(const Command& command, const QString& output,
                                        const QString& extension) {
  // The comparison ignores letter case, so "a.BLP" passes for ".blp".
  if (output.endsWith(extension, Qt::CaseInsensitive)) return std::nullopt;
  // extension.mid(1).toUpper() turns ".blp" into "BLP" for the message.
  return QStringLiteral("the output '%1' must end in %2: %3 writes %4 files")
      .arg(runtime::shownName(output), extension, fromView(command.name),
           extension.mid(1).toUpper());
}

bool prepareOutputFolder(const QString& dir, int* exitCode, QString* madeFolder) {
  const QFileInfo info(dir);
  // An existing file at the folder's path is refused before makeFolders is tried.
  if (info.exists() && !info.isDir()) {
    *exitCode = failWith("opening", dir, QString::fromUtf8(kNotAFolder));
    return false;
  }
  const auto made = runtime::makeFolders(dir);
  if (!made) {
    // A plain write failure gets a short sentence; any other error code gets its full description.
    const bool plainFailure = made.error().code == runtime::FileErrorCode::WriteFailed;
    *exitCode = failWith("creating the folder", dir,
                         plainFailure ? QStringLiteral("cannot create it")
                                      : runtime::describe(made.error(), kEnglish));
    return false;
  }
  if (madeFolder != nullptr) *madeFolder = *made;
  return true;
}

int failWith(const QString& step, const QString& file, const QString& reason) {
  printLine(QStringLiteral("error while %1 '%2': %3").arg(step, runtime::shownName(file), reason));
  return 1;
}

int usageError(const Command& command, const QString& problem) {
  printLine(
      QStringLiteral("%1: %2\nusage: %3").arg(fromView(command.name), problem, command.usage()));
  return 2;
}

void progress(const QString& message) {
  printLine(message);
}

QList<QCommandLineOption> commonOptions(const Command& command) {
  QCommandLineOption force("force", "Replace output files that already exist.");
  // Every command still parses --force; it is only hidden from the help for commands whose usage
  // does not name it.
  if (!command.takesForce()) force.setFlags(QCommandLineOption::HiddenFromHelp);
  return {force, {{"h", "help"}, "Show this help."}};
}

CommandLine fullCommandLine(const Command& command) {
  // A command without its own command line gets just the common options.
  CommandLine full = command.commandLine != nullptr ? command.commandLine() : CommandLine{};
  full.options << commonOptions(command);
  return full;
}

bool parseArguments(QCommandLineParser& parser, const Command& command, const QStringList& args,
                    int* exitCode) {
  manual::declare(parser, fullCommandLine(command));
  // QCommandLineParser takes the first element as the program name. Without the prepended
  // placeholder, the first real argument would be lost.
  if (!parser.parse(QStringList{"kelvaro-cli"} + args)) {
    *exitCode = usageError(command, parser.errorText());
    return false;
  }
  // Help prints and exits 0, and returns false so the command does not run. The first line of Qt's
  // help text is cut and replaced by the command's usage line and summary.
  if (parser.isSet(QStringLiteral("help"))) {
    std::printf("usage: %s\n%s\n%s", command.usage().toLocal8Bit().constData(),
                fromView(command.summary).toLocal8Bit().constData(),
                parser.helpText().section('\n', 1).toLocal8Bit().constData());
    *exitCode = 0;
    return false;
  }
  // The argument count is checked after help, so --help works even when arguments are missing.
  if (const auto problem = argumentProblem(command, parser.positionalArguments())) {
    *exitCode = usageError(command, *problem);
    return false;
  }
  return true;
}

QStringList missingFoldersBelow(const QStringList& folders, const QString& root) {
  const QString top = QDir::cleanPath(root);
  QSet<QString> missing;
  for (const QString& folder : folders) {
    // The walk goes up from each folder while it stays strictly below root. It stops at a folder
    // that exists or is already recorded. With root "out" and a missing "out/x/y", it records
    // out/x/y and out/x.
    for (QString at = QDir::cleanPath(folder);
         at.startsWith(top + QLatin1Char('/')) && !missing.contains(at) && !QFileInfo::exists(at);
         at = QFileInfo(at).path()) {
      missing.insert(at);
    }
  }
  QStringList deepestFirst(missing.begin(), missing.end());
  // Sorting by the number of slashes puts children before their parents, so removal can empty a
  // child before its parent is tried.
  std::sort(deepestFirst.begin(), deepestFirst.end(), [](const QString& a, const QString& b) {
    return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
  });
  return deepestFirst;
}

void removeEmptyOnes(const QStringList& deepestFirst) {
  // rmdir removes only empty folders, so any folder still holding files stays.
  for (const QString& folder : deepestFirst) QDir().rmdir(folder);
}

std::optional<int> parseBounded(const QString& text, int low, int high) {
  bool ok = false;
  // toInt rejects empty text, non-digits and values outside int, which leaves ok false.
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

QString countOf(qsizetype count, const QString& noun) {
  // Any count other than 1 gets the plural, including 0.
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? noun : noun + QLatin1Char('s'));
}

QString listOf(const QStringList& words) {
  return words.join(QStringLiteral(", "));
}

QStringList adjustmentNames() {
  QStringList names;
  for (std::string_view name : bitmap::adjustmentNames()) names << fromView(name);
  return names;
}

QStringList kindNames() {
  QStringList names;
  for (std::string_view name : icons::kindKeys()) names << fromView(name);
  return names;
}

QString adjustmentWordsNote() {
  return QStringLiteral("adjustments separated by commas, from %1.").arg(listOf(adjustmentNames()));
}

QString kindWordsNote() {
  return QStringLiteral(
             "kinds separated by commas, from %1; %2 for every kind (default: all but levels).")
      .arg(listOf(kindNames()), QLatin1String(kAllKinds));
}

QString unknownWord(const QString& what, const QString& word, const QStringList& known) {
  return QStringLiteral("unknown %1 '%2' (known: %3)").arg(what, word, listOf(known));
}

QString emptyItem(const QString& what, const QString& list) {
  if (list.isEmpty()) return QStringLiteral("no %1 given").arg(what);
  return QStringLiteral("empty item in the %1 list '%2'").arg(what, list);
}

Result<std::vector<bitmap::Adjustment>, QString> parseAdjustments(const QString& list) {
  auto adjustments = bitmap::parseAdjustmentList(list.toStdString());
  if (adjustments) return std::move(adjustments).value();
  // The list parser's error is the word it refused. When that word is empty, the list or one of
  // its items was empty.
  const QString word = QString::fromStdString(adjustments.error());
  const QString what = QStringLiteral("adjustment");
  return fail(word.isEmpty() ? emptyItem(what, list) : unknownWord(what, word, adjustmentNames()));
}

std::optional<runtime::Bytes> readInput(const QString& path, int* exitCode) {
  auto bytes = runtime::readWholeFile(path);
  if (!bytes) {
    *exitCode = failWith("reading", path, runtime::describe(bytes.error(), kEnglish));
    return std::nullopt;
  }
  return std::move(bytes).value();
}

std::optional<runtime::Bytes> readBitmapFile(const QString& path, int* exitCode) {
  std::optional<runtime::Bytes> bytes = readInput(path, exitCode);
  if (!bytes) return std::nullopt;
  // An empty file is refused here, before its rows are checked.
  if (bytes->empty()) {
    *exitCode = failWith("reading", path, "empty file");
    return std::nullopt;
  }
  if (auto rows = bitmap::checkRows(*bytes); !rows) {
    *exitCode = failWith("reading", path, runtime::words(rows.error(), kEnglish));
    return std::nullopt;
  }
  return bytes;
}

QString pictureWords(picture::PictureError error) {
  return runtime::words(error, kEnglish);
}

QString pictureFailure(const QString& path, picture::PictureError error) {
  // For CannotOpen, the file is opened again to get the system's reason. If it opens this time,
  // the library's words are used instead.
  if (error == picture::PictureError::CannotOpen) {
    if (auto file = runtime::openForReading(path); !file)
      return runtime::describe(file.error(), kEnglish);
  }
  return pictureWords(error);
}

bool writePng(const QString& path, const bitmap::Pixels& picture, bool force, int* exitCode) {
  // The PNG is encoded whole before anything is written, so an encoding failure leaves no file
  // behind.
  const auto png = picture::encodePng(picture);
  if (!png) {
    *exitCode = failWith("encoding", path, pictureWords(png.error()));
    return false;
  }
  return writeOutput(path, *png, force, exitCode);
}

bool writeOutput(const QString& path, std::span<const std::uint8_t> bytes, bool force,
                 int* exitCode) {
  auto written = runtime::writeFileSafely(path, bytes, force);
  if (!written) {
    *exitCode = failWith("writing", path, runtime::describe(written.error(), kEnglish));
    return false;
  }
  return true;
}

}  // namespace kelvaro::cli
