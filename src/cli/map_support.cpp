/*
 * Helpers shared by the commands that write into a map: checkMapTarget refuses a target that is
 * not a map before any input is read, mapNameProblem and sharedMapPath refuse names that are bad
 * or that collide inside the map, and writeFilesIntoMap writes all gathered files in one call and
 * reports them. Every map failure goes through mapFailure, which turns the map library's error
 * into English words and returns failWith's status.
 */
#include "cli/map_support.h"

#include <cstdio>

#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "map/game_paths.h"
#include "map/map_contents.h"
#include "system/error_texts.h"
#include "system/interrupts.h"

namespace kelvaro::cli {

int mapFailure(const QString& step, const QString& map, const map::MapError& error) {
  return failWith(step, map, runtime::describe(error, runtime::Language::English));
}

// `exitCode` must be non-null; it is written only on failure, and false tells the caller to stop
// before reading inputs.
bool checkMapTarget(const QString& map, int* exitCode) {
  const auto kind = map::mapKindAt(toPath(map));
  if (kind) return true;
  *exitCode = mapFailure(QStringLiteral("opening the map"), map, kind.error());
  return false;
}

int writeFilesIntoMap(const QString& map, std::span<const output::MapFile> files) {
  // The stop check is handed to the writer, so a signal surfaces as a Stopped error, the case
  // handled next.
  const auto written = output::writeIntoMap(map, files, runtime::interrupts::stopRequested);
  // Stopped by a signal: the caller says so, with the signal's exit status.
  if (!written && written.error().code == map::MapErrorCode::Stopped) return 1;
  if (!written) return mapFailure(QStringLiteral("writing into the map"), map, written.error());
  // Paths go to standard output and are flushed before the summary, which goes elsewhere, so
  // scripts get the whole list first.
  for (const std::string& path : written->written) std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  progress(QStringLiteral("wrote %1 into '%2'")
               .arg(countOf(qsizetype(written->written.size()), QStringLiteral("file")),
                    runtime::shownName(map)));
  return 0;
}

std::optional<QString> mapNameProblem(const QString& baseName) {
  // The checks run in order, so a name that fails several of them is named for its bytes first,
  // then for a slash of either kind, then for the archive path rule.
  if (runtime::hasForeignBytes(baseName))
    return QStringLiteral("its name holds bytes that are not UTF-8, which a map cannot name");
  if (baseName.contains(QLatin1Char('/')) || baseName.contains(QLatin1Char('\\')))
    return QStringLiteral("its name holds a folder separator");
  if (!map::isUsableArchivePath(baseName.toStdString()))
    return QStringLiteral(
        "its name holds a character the game cannot use in a map (':' or a "
        "control character)");
  return std::nullopt;
}

std::optional<QString> sharedMapPath(std::span<const std::string> paths,
                                     std::span<const QString> inputs) {
  // Each path is compared only with earlier ones, so every pair is checked once; if paths 0 and 1
  // match, i=1 and j=0 report inputs 0 and 1 in that order. `inputs` must hold at least as many
  // entries as `paths`.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (!map::samePath(paths[i], paths[j])) continue;
      return QStringLiteral("'%1' and '%2' would both be written to '%3' in the map")
          .arg(runtime::shownName(inputs[j]), runtime::shownName(inputs[i]),
               QString::fromStdString(paths[j]));
    }
  }
  return std::nullopt;
}

std::optional<QString> intoMapOptionProblem(const QCommandLineParser& parser,
                                            std::span<const NotWithMap> refused) {
  // An empty value is refused first; after that, only the first set option in the table's order is
  // named.
  if (parser.value("into-map").isEmpty()) return QStringLiteral("--into-map needs a map");
  for (const NotWithMap& row : refused) {
    if (parser.isSet(QLatin1String(row.option)))
      return QStringLiteral("%1 does not apply with --into-map: %2")
          .arg(QLatin1String(row.shown), QLatin1String(row.why));
  }
  return std::nullopt;
}

QString mapName(const std::string& name) {
  // The string's bytes are viewed, not copied, and passed to nameFromBytes.
  return runtime::nameFromBytes(QByteArrayView(name.data(), qsizetype(name.size())));
}

}  // namespace kelvaro::cli
