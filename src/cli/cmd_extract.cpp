// kelvaro-cli extract MAP [PATTERN...] -o DIR [--force]: files out of a map
// (a map file or a map folder) into DIR, each at its path inside the map,
// through output::extractFromMap. Patterns take '*' and '?' and match the
// whole name inside the map, whatever the case of its letters; without one,
// every file with a known name is extracted.
//
// Each file written is printed on standard output. A name that would land
// outside DIR (a '..' part, an absolute path, a drive letter) or name a
// device is refused and named, an existing file is kept unless --force is
// given, and the rest are still extracted; the exit status then says 1.
#include <QDir>
#include <cstdio>
#include <variant>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/map_support.h"
#include "map/game_paths.h"
#include "output/map_extract.h"
#include "system/error_texts.h"
#include "system/interrupts.h"

namespace kelvaro::cli {
namespace {

constexpr auto kEnglish = runtime::Language::English;

// Why a name was found unsafe, in words.
QString unsafeWords(map::UnsafeReason reason) {
  switch (reason) {
    case map::UnsafeReason::Empty:
      return QStringLiteral("it names no file");
    case map::UnsafeReason::Absolute:
      return QStringLiteral("it is an absolute path");
    case map::UnsafeReason::DriveLetter:
      return QStringLiteral("it starts with a drive letter");
    case map::UnsafeReason::ParentPart:
      return QStringLiteral("it holds a '..' part");
    case map::UnsafeReason::DeviceName:
      return QStringLiteral("it names a device of Windows");
    case map::UnsafeReason::BadCharacter:
      return QStringLiteral("it holds a character no file name may hold");
  }
  return {};
}

QString failureWords(const output::ExtractFailure& failure) {
  if (const auto* file = std::get_if<runtime::FileError>(&failure.error))
    return runtime::describe(*file, kEnglish);
  const map::MapError& error = std::get<map::MapError>(failure.error);
  const QString reason = runtime::words(error.code, kEnglish);
  switch (error.code) {
    case map::MapErrorCode::UnsafeName: {
      const auto why = map::safeRelativeParts(failure.name).unsafe;
      return why ? QStringLiteral("%1 (%2)").arg(reason, unsafeWords(*why)) : reason;
    }
    default:
      return runtime::describe(error, kEnglish);
  }
}

}  // namespace

CommandLine extractCommandLine() {
  CommandLine line;
  line.arguments = {
      {"MAP", "The map to copy files out of: a map file (.w3x, .w3m) or a map folder", "MAP"},
      {"PATTERN",
       "Names inside the map to extract, with '*' for any run of characters and '?' for one, "
       "letters of either case, '/' or '\\' between folders; none: every file with a known name",
       "[PATTERN...]"}};
  line.options << QCommandLineOption(
      {"o", "output"},
      "Folder that receives the files at their paths inside the map, made when missing.", "DIR");
  return line;
}

int runExtract(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  if (!parser.isSet("output")) return usageError(command, "missing -o DIR");
  const QString dir = parser.value("output");
  if (dir.isEmpty()) return usageError(command, "-o needs a folder");
  QStringList given = parser.positionalArguments();
  const QString map = given.takeFirst();

  output::ExtractSettings settings;
  for (const QString& pattern : given) settings.patterns.push_back(pattern.toStdString());
  settings.replace = parser.isSet("force");
  settings.stopRequested = runtime::interrupts::stopRequested;
  const output::ExtractReport report = output::extractFromMap(map, dir, settings);
  if (report.mapError) return mapFailure(QStringLiteral("reading the map"), map, *report.mapError);
  if (report.folderError)
    return failWith("creating the folder", dir, runtime::describe(*report.folderError, kEnglish));

  for (const QString& file : report.written)
    std::printf("%s\n", runtime::shownName(file).toLocal8Bit().constData());
  std::fflush(stdout);
  for (const output::ExtractFailure& failure : report.failures)
    failWith(QStringLiteral("extracting '%1' from").arg(runtime::shownName(mapName(failure.name))),
             map, failureWords(failure));
  for (const std::string& pattern : report.unmatched)
    failWith("extracting from", map,
             QStringLiteral("no file matches '%1'").arg(QString::fromStdString(pattern)));
  if (!report.allNamesKnown)
    progress(QStringLiteral("some files of '%1' have no known name and cannot be extracted")
                 .arg(runtime::shownName(map)));
  progress(QStringLiteral("extracted %1 from '%2' into '%3'")
               .arg(countOf(qsizetype(report.written.size()), QStringLiteral("file")),
                    runtime::shownName(map), runtime::shownName(dir)));
  return report.failed() ? 1 : 0;
}

}  // namespace kelvaro::cli
