// What the commands that write into a map share (make and convert with
// --into-map): the map checked before any work is done, the files of every
// input gathered and written in one go, so the map is rewritten once, and
// what was written reported as make and convert report their files.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>
#include <span>
#include <string>

#include "map/map_error.h"
#include "output/map_sink.h"

namespace kelvaro::cli {

// An option a map has no use for, and why.
struct NotWithMap {
  const char* option;
  const char* shown;
  const char* why;
};
// Rule: --into-map names a map, and none of `refused` is given with it.
std::optional<QString> intoMapOptionProblem(const QCommandLineParser& parser,
                                            std::span<const NotWithMap> refused);

// Prints "error while <step> '<map>': <the map library's words>"; returns 1.
int mapFailure(const QString& step, const QString& map, const map::MapError& error);

// Rule: MAP is a map file (the HM3W header) or a map folder (war3map.w3i);
// anything else is refused, naming it, before any input is read.
bool checkMapTarget(const QString& map, int* exitCode);

// Writes `files` into the map in one go (output::writeIntoMap). Each path
// written inside the map goes to standard output, one per line, and a
// summary to standard error. Returns 0, or 1 when the map refused.
int writeFilesIntoMap(const QString& map, std::span<const output::MapFile> files);

// Why a base name cannot name a file inside a map: it holds a separator (it
// would name another folder), a character below 0x20 or a ':' (the game
// cannot use the path), or bytes that are not UTF-8 (the map's names are).
std::optional<QString> mapNameProblem(const QString& baseName);

// Rule: two inputs whose files share a path inside the map (the game's
// paths ignore the case of letters) are refused before anything is written.
// The paths are the inputs' files, in the inputs' order.
std::optional<QString> sharedMapPath(std::span<const std::string> paths,
                                     std::span<const QString> inputs);

// A name inside a map as shown: its bytes kept, those that are not UTF-8 escaped.
QString mapName(const std::string& name);

}  // namespace kelvaro::cli
