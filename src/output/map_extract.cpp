/*
 * Opens a map, picks the named files that match any given pattern (all of them when no patterns
 * are given), and writes each one below a target folder at the path its safe parts give.
 * extractFromMap drives the loop and fills the report. extractOne checks, reads and writes a
 * single name, refusing unsafe names and, unless replacing, files that already exist. Patterns
 * that match no name are reported before anything is written. A target folder made by this run is
 * removed again when no file came into it.
 */
#include "output/map_extract.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "map/game_paths.h"
#include "map/map_contents.h"

namespace kelvaro::output {
namespace {

bool wanted(const std::string& name, std::span<const std::string> patterns) {
  return patterns.empty() ||
         std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
           return map::matchesPattern(name, pattern);
         });
}

// Each pattern is tested against all names, not just the ones extracted, so a pattern still counts
// as matched when its file later fails.
std::vector<std::string> unmatchedPatterns(std::span<const std::string> names,
                                           std::span<const std::string> patterns) {
  std::vector<std::string> unmatched;
  for (const std::string& pattern : patterns) {
    const bool matched = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return map::matchesPattern(name, pattern);
    });
    if (!matched) unmatched.push_back(pattern);
  }
  return unmatched;
}

// Rule: the file a safe name becomes below `folder`. Each part keeps its
// bytes (runtime::nameFromBytes): one that is not UTF-8 is then refused by
// the write, never turned into another name.
QString targetOf(const QString& folder, std::span<const std::string> parts) {
  QString path = folder;
  for (const std::string& part : parts) {
    // Parts are joined with '/', so the written paths use '/' on every system.
    path += QLatin1Char('/');
    path += runtime::nameFromBytes(QByteArrayView(part.data(), qsizetype(part.size())));
  }
  return path;
}

// One name inside the map to its file below `folder`: refused when unsafe
// or (without `replace`) already there, else read from the map and written.
Result<QString, ExtractError> extractOne(const map::MapContents& contents, const std::string& name,
                                         const QString& folder, bool replace) {
  const map::SafeParts safe = map::safeRelativeParts(name);
  if (safe.unsafe) return fail(ExtractError{map::MapError{map::MapErrorCode::UnsafeName, name}});
  const QString target = targetOf(folder, safe.parts);
  // Built as a lambda so that both refusal points report the same path, with native separators.
  const auto alreadyThere = [&] {
    return ExtractError{map::MapError{map::MapErrorCode::AlreadyExists,
                                      QDir::toNativeSeparators(target).toStdString()}};
  };
  // Refused before the map is read: the answer would be the same after.
  if (!replace && QFileInfo::exists(target)) return fail(alreadyThere());
  auto bytes = contents.read(name);
  if (!bytes) return fail(ExtractError{bytes.error()});
  const QString subfolder = QFileInfo(target).path();
  auto made = runtime::makeFolders(subfolder);
  if (!made) return fail(ExtractError{made.error()});
  auto written = runtime::writeFileSafely(target, *bytes, replace);
  if (written) return target;
  runtime::removeEmptyFolders(subfolder, *made);
  // An AlreadyExists from the write itself, when the file appeared after the earlier check, is
  // reported the same way as the early refusal.
  if (written.error().code == runtime::FileErrorCode::AlreadyExists) return fail(alreadyThere());
  return fail(ExtractError{written.error()});
}

}  // namespace

ExtractReport extractFromMap(const QString& mapPath, const QString& folder,
                             const ExtractSettings& settings) {
  ExtractReport report;
  auto contents = map::openMap(runtime::toPath(mapPath));
  if (!contents) {
    report.mapError = contents.error();
    return report;
  }
  const std::vector<std::string>& names = (*contents)->names();
  report.allNamesKnown = (*contents)->allNamesKnown();
  report.unmatched = unmatchedPatterns(names, settings.patterns);
  // Made absolute and cleaned, so a relative folder or '..' parts resolve before names are joined
  // onto it.
  const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  auto made = runtime::makeFolders(target);
  if (!made) {
    report.folderError = made.error();
    return report;
  }
  for (const std::string& name : names) {
    if (!wanted(name, settings.patterns)) continue;
    // The stop check runs before each wanted file, so files already written stay in place and stay
    // listed in the report.
    if (settings.stopRequested && settings.stopRequested()) {
      report.stopped = true;
      break;
    }
    auto extracted = extractOne(**contents, name, target, settings.replace);
    if (extracted) {
      report.written.push_back(*extracted);
    } else {
      report.failures.push_back({name, extracted.error()});
    }
  }
  // Folders are removed only when no file was written; a run where every file failed removes the
  // folders it made.
  if (report.written.empty()) runtime::removeEmptyFolders(target, *made);
  return report;
}

}  // namespace kelvaro::output
