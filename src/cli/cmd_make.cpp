// kelvaro-cli make PICTURE... -o DIR: the icon pipeline per picture, as the
// window's export runs it: the picture read and composed into the working
// picture (icons/recipe.h), the icons of the kinds asked for built from it,
// and written by the output layer into a new folder in DIR.
//
// Each output folder made is printed on standard output, one per line, for
// scripts; progress and errors go to standard error. A signal stops the run
// between pictures and the export between kinds; nothing half-made is left.
//
// With -r the inputs may be folders: each picture below one gets its icon
// folder at the same place below DIR (input_tree.h).
//
// With --into-map MAP instead of -o, each kind goes into the map at the path
// the game layout gives it, with the bytes that layout's folder would hold;
// every picture's files are gathered first and the map is written once.
//
// Parallel runs (-j N) start N worker processes of this program, which are
// handed the pictures one at a time (worker_pool.h). Processes rather than
// threads: a picture that crashes a decoder takes only its worker down, and
// what a worker finished is known to the parent whatever happens to it.
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <iterator>
#include <limits>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/input_tree.h"
#include "cli/map_support.h"
#include "cli/recipe_options.h"
#include "cli/worker_pool.h"
#include "icons/catalogue.h"
#include "icons/icon_builder.h"
#include "map/game_paths.h"
#include "output/folder_export.h"
#include "output/layout.h"
#include "output/map_export.h"
#include "system/error_texts.h"
#include "system/interrupts.h"

namespace kelvaro::cli {
namespace {

// What make says about its own options and its folder.
constexpr const char* kForceRefused = "--force does not apply: make always writes new folders";

constexpr int kMaxJobs = 64;

struct MakeOptions {
  QString outputDir;     // absolute; empty with --into-map
  QString intoMap;       // the map the icons go into; empty with -o
  PictureRecipe recipe;  // for every picture; its picture is filled in per picture
  std::vector<const icons::IconKind*> kinds;  // slot order
  int quality = output::kDefaultQuality;
  std::optional<int> maxBytes;  // --max-size
  output::Layout layout = output::Layout::Flat;
  QString name;  // empty: each picture's own name
  int jobs = 1;
  bool worker = false;  // a worker of a parallel run: pictures come on standard input
  bool recursive = false;
};

// Rule: without --kinds, the six check boxes' kinds (every kind but the
// levels); with it, a comma list of kind names, none empty, where "all" stands
// for every kind.
Result<QSet<QString>, QString> parseKinds(const QCommandLineParser& parser) {
  const QStringList known = kindNames();
  QSet<QString> chosen;
  if (!parser.isSet("kinds")) {
    for (const QString& kind : known) chosen.insert(kind);
    chosen.remove(QStringLiteral("levels"));
    return chosen;
  }
  const QString list = parser.value("kinds");
  const QString what = QStringLiteral("kind");
  for (const QString& word : list.split(QLatin1Char(','))) {
    if (word.isEmpty()) return fail(emptyItem(what, list));
    if (word == QLatin1String(kAllKinds)) {
      for (const QString& kind : known) chosen.insert(kind);
    } else if (known.contains(word)) {
      chosen.insert(word);
    } else {
      return fail(unknownWord(what, word, known + QStringList{QLatin1String(kAllKinds)}));
    }
  }
  return chosen;
}

// The kinds whose command-line names were chosen, in slot order.
std::vector<const icons::IconKind*> kindsNamed(const QSet<QString>& keys) {
  std::vector<const icons::IconKind*> kinds;
  for (const icons::IconKind& kind : icons::catalogue()) {
    if (keys.contains(runtime::toQString(kind.kindKey))) kinds.push_back(&kind);
  }
  return kinds;
}

QStringList layoutNames() {
  QStringList names;
  for (const output::LayoutWord& row : output::layoutWords()) names << runtime::toQString(row.word);
  return names;
}

// Rule: a folder name part must not hold a separator (it would name another folder).
bool isPlainName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Why `name` cannot be a base name: the real limit, and what sets it.
QString nameTooLong(const QString& what, const QString& name) {
  return QStringLiteral(
             "%1 is %2 long; at most %3 fit, as the hidden folder each picture's files are "
             "written in first, '.BASE_<time>.kelvaro-staging-<process>', must be a name of at "
             "most %4")
      .arg(what, output::nameLengthText(output::nameLength(name)),
           output::nameLengthText(output::kMaxBaseNameLength),
           output::nameLengthText(output::kMaxNameLength));
}

// The options a map has no use for, and why.
constexpr NotWithMap kNotWithMap[] = {
    {"layout", "--layout", "each kind goes where the game looks for it"},
    {"recursive", "-r", "pictures of a tree would share their names in the map"},
    {"jobs", "-j", "the map is written once, by one process"},
};

// Rule: -o DIR or --into-map MAP, exactly one; with a map, none of kNotWithMap.
std::optional<QString> destinationProblem(const QCommandLineParser& parser) {
  const bool toFolder = parser.isSet("output");
  if (!parser.isSet("into-map")) {
    if (!toFolder) return QStringLiteral("missing -o DIR or --into-map MAP");
    if (parser.value("output").isEmpty()) return QStringLiteral("-o needs a folder");
    return std::nullopt;
  }
  if (toFolder) return QStringLiteral("give -o DIR or --into-map MAP, not both");
  return intoMapOptionProblem(parser, kNotWithMap);
}

// Reads and checks every option; on failure the exit code is set.
std::optional<MakeOptions> readOptions(const QCommandLineParser& parser, const Command& command,
                                       int* exitCode) {
  MakeOptions options;
  auto refuse = [&](const QString& message) {
    *exitCode = usageError(command, message);
    return std::nullopt;
  };
  options.worker = parser.isSet("worker");
  options.recursive = parser.isSet("recursive");
  if (auto problem = destinationProblem(parser)) return refuse(*problem);
  if (parser.isSet("into-map")) {
    options.intoMap = parser.value("into-map");
  } else {
    options.outputDir = QFileInfo(parser.value("output")).absoluteFilePath();
  }
  const auto recipe = recipeFromOptions(parser, command, exitCode);
  if (!recipe) return std::nullopt;
  options.recipe = *recipe;
  auto kinds = parseKinds(parser);
  if (!kinds) return refuse(kinds.error());
  options.kinds = kindsNamed(*kinds);
  const auto quality = parseBounded(parser.value("quality"), 0, 100);
  if (!quality) return refuse("--quality takes a whole number from 0 to 100");
  options.quality = *quality;
  if (parser.isSet("max-size")) {
    options.maxBytes = parseBounded(parser.value("max-size"), 1, std::numeric_limits<int>::max());
    if (!options.maxBytes)
      return refuse(QStringLiteral("--max-size takes a number of bytes from 1 to %1")
                        .arg(std::numeric_limits<int>::max()));
  }
  const QString layoutWord = parser.value("layout");
  const auto layout = output::layoutNamed(layoutWord);
  if (!layout) return refuse(unknownWord(QStringLiteral("layout"), layoutWord, layoutNames()));
  options.layout = *layout;
  options.name = parser.value("name");
  if (parser.isSet("name") && !isPlainName(options.name))
    return refuse("--name must not hold a folder separator");
  if (parser.isSet("name") && !output::baseNameFits(options.name))
    return refuse(nameTooLong(QStringLiteral("--name"), options.name));
  const auto jobs = parseBounded(parser.value("jobs"), 1, kMaxJobs);
  if (!jobs) return refuse(QStringLiteral("-j takes a number from 1 to %1").arg(kMaxJobs));
  options.jobs = *jobs;
  return options;
}

// Rule: a picture's base name is --name, else its file name without the last extension.
QString baseNameFor(const QString& picture, const MakeOptions& options) {
  return options.name.isEmpty() ? QFileInfo(picture).completeBaseName() : options.name;
}

// "8 files", or "7 of 8 files" when some failed.
QString madeCount(const output::ExportReport& report) {
  const qsizetype all = report.written.size() + static_cast<qsizetype>(report.failures.size());
  const QString files = countOf(all, QStringLiteral("file"));
  return report.failures.empty() ? files
                                 : QStringLiteral("%1 of %2").arg(report.written.size()).arg(files);
}

// One picture made into icons, exported with `encoder` into a new folder in
// `item.target`.
ItemOutcome makeIcons(const WorkItem& item, const MakeOptions& options,
                      const output::Encoder& encoder) {
  const QString& picture = item.input;
  const QString baseName = baseNameFor(picture, options);
  if (!output::baseNameFits(baseName)) {
    failWith("making", picture, nameTooLong(QStringLiteral("its name"), baseName));
    return {};
  }
  const auto working = workingPictureOf(options.recipe, picture);
  if (!working) return {};
  const auto icons = icons::buildIconsFor(*working, options.kinds);
  if (!icons) {
    failWith("making the icons of", picture, QString::fromUtf8(icons::toString(icons.error())));
    return {};
  }
  // A subfolder of a tree is made only once there is something to put in it,
  // and goes again when nothing came; when it cannot be made, the export says so.
  const auto made = runtime::makeFolders(item.target);
  const QString madeFolder = made ? *made : QString();
  output::FolderNames names;
  names.saveDirectory = QDir::fromNativeSeparators(item.target) + QLatin1Char('/');
  names.baseName = baseName;
  const output::ExportSettings settings{options.layout,
                                        {options.quality, options.maxBytes, encoder}};
  output::ExportReport report;
  report.confirmed = true;
  output::exportIcons(*icons, names, settings, QDateTime::currentDateTime(),
                      runtime::interrupts::stopRequested, report);
  if (report.outputFolder.isEmpty()) runtime::removeEmptyFolders(item.target, madeFolder);
  constexpr auto kEnglish = runtime::Language::English;
  if (report.stopped) return {};
  if (report.folderError) {
    failWith("exporting", picture, runtime::describe(*report.folderError, kEnglish));
    return {};
  }
  // Named where they were to go, whether or not that folder came to be.
  const QString folder =
      report.outputFolder.isEmpty() ? names.folderBase + QLatin1Char('/') : report.outputFolder;
  for (const output::KindFailure& failure : report.failures)
    failWith("writing", folder + failure.fileName, runtime::describe(failure.error, kEnglish));
  if (report.outputFolder.isEmpty()) {
    progress(QStringLiteral("nothing made of '%1'").arg(runtime::shownName(picture)));
    return {};
  }
  progress(QStringLiteral("%1 '%2': %3 in '%4'")
               .arg(report.complete() ? QStringLiteral("made") : QStringLiteral("incomplete"),
                    runtime::shownName(picture), madeCount(report),
                    runtime::shownName(QDir::cleanPath(report.outputFolder))));
  return ItemOutcome{report.complete(), report.outputFolder};
}

// One picture's icons as the map's files, or nothing after printing why: a
// picture goes into the map whole or not at all, as the window's export into
// a map does.
std::optional<std::vector<output::MapFile>> mapFilesOf(const QString& picture,
                                                       const MakeOptions& options) {
  const QString baseName = baseNameFor(picture, options);
  if (auto problem = mapNameProblem(baseName)) {
    failWith("making", picture, *problem);
    return std::nullopt;
  }
  const auto working = workingPictureOf(options.recipe, picture);
  if (!working) return std::nullopt;
  const auto icons = icons::buildIconsFor(*working, options.kinds);
  if (!icons) {
    failWith("making the icons of", picture, QString::fromUtf8(icons::toString(icons.error())));
    return std::nullopt;
  }
  output::MapIconFiles made =
      output::encodeIconsForMap(*icons, baseName, {options.quality, options.maxBytes, {}});
  for (const output::KindFailure& failure : made.failures) {
    failWith("encoding", failure.fileName,
             runtime::describe(failure.error, runtime::Language::English));
  }
  if (!made.failures.empty()) {
    progress(QStringLiteral("nothing of '%1' goes into the map").arg(runtime::shownName(picture)));
    return std::nullopt;
  }
  progress(QStringLiteral("made '%1': %2")
               .arg(runtime::shownName(picture),
                    countOf(qsizetype(made.files.size()), QStringLiteral("file"))));
  return std::move(made.files);
}

// The path inside the map that tells two pictures' files apart: their first
// kind's (the others differ from it only in their prefixes and suffixes).
std::string firstMapPath(const QString& picture, const MakeOptions& options) {
  return output::mapPathOf(*options.kinds.front(), baseNameFor(picture, options));
}

// make --into-map: every picture's files gathered, then the map written once.
// A picture that fails is named and left out; the others still go in.
int makeIntoMap(const QStringList& pictures, const MakeOptions& options, const Command& command) {
  if (const auto inputs = findInputs(pictures, false, QString()); !inputs)
    return usageError(command, inputs.error());
  std::vector<std::string> paths;
  for (const QString& picture : pictures) paths.push_back(firstMapPath(picture, options));
  if (auto clash = sharedMapPath(paths, pictures)) return usageError(command, *clash);
  int status = 0;
  if (!checkMapTarget(options.intoMap, &status)) return status;
  std::vector<output::MapFile> files;
  for (const QString& picture : pictures) {
    if (runtime::interrupts::stopRequested()) return 1;
    auto made = mapFilesOf(picture, options);
    if (!made) {
      status = 1;
      continue;
    }
    files.insert(files.end(), std::make_move_iterator(made->begin()),
                 std::make_move_iterator(made->end()));
  }
  // A stop before the write leaves the map as it was.
  if (runtime::interrupts::stopRequested()) return 1;
  if (files.empty()) return status;
  const int written = writeFilesIntoMap(options.intoMap, files);
  return written != 0 ? written : status;
}

// A worker told to die on a picture (worker_pool.h) dies in the middle of
// its export, once its staging folder exists.
output::Encoder workerEncoder(const QString& picture) {
  if (!toldToDieOn(picture)) return output::builtInEncoder();
  return [](const bitmap::BitmapBytes&,
            int) -> Result<std::vector<std::uint8_t>, runtime::ExportError> { dieAsACrashWould(); };
}

// Each picture goes in its folder's place below DIR.
QList<WorkItem> workItems(const Inputs& inputs, const QString& outputDir) {
  QList<WorkItem> items;
  for (const Input& input : inputs.files)
    items.append({input.path, QDir::cleanPath(QDir(outputDir).filePath(input.subfolder))});
  return items;
}

// The pictures and the folder each one's icons go in; on failure the exit
// code is set and nothing was made.
std::optional<QList<WorkItem>> findPictures(const QStringList& given, const MakeOptions& options,
                                            const Command& command, int* exitCode,
                                            QString* madeFolder) {
  const auto inputs = findInputs(given, options.recursive, options.outputDir);
  if (!inputs) {
    *exitCode = usageError(command, inputs.error());
    return std::nullopt;
  }
  if (!prepareOutputFolder(options.outputDir, exitCode, madeFolder)) return std::nullopt;
  // A folder that could not be read was named: the run cannot end well.
  if (inputs->incomplete) *exitCode = 1;
  return workItems(*inputs, options.outputDir);
}

// A worker that died in the middle of a picture left its staging folder
// where that picture's folder was being made.
CleanUpAfter stagingCleanUp(const QString& outputDir) {
  return [outputDir](qint64 pid, const WorkItem* inProgress) {
    output::removeStagingFoldersOf(inProgress ? inProgress->target : outputDir, pid);
  };
}

}  // namespace

CommandLine makeCommandLine() {
  CommandLine line;
  line.arguments = {
      {"PICTURE",
       "pictures to make icons of (BMP, JPEG, PNG, TGA, BLP or DDS); with -r, also folders of them",
       "PICTURE..."}};
  line.options << QCommandLineOption({"o", "output"},
                                     "Folder that receives one folder per picture.", "DIR");
  line.options << QCommandLineOption(
      "into-map",
      "Instead of -o: put the icons into this map (a map file or a map folder), each kind where "
      "the game looks for it, as --layout game places it, and list them in its import list; "
      "files of the same paths in the map are replaced. The map is written once for all "
      "pictures, through a copy beside it.",
      "MAP");
  line.options << recipeOptions();
  line.options << QCommandLineOption(
      "kinds",
      "Kinds to export, separated by commas: " + listOf(kindNames()) + "; " + kAllKinds +
          " for every kind (default: all but levels).",
      "KINDS");
  line.options << QCommandLineOption(
      "quality", QStringLiteral("BLP quality 0..100 (default %1).").arg(output::kDefaultQuality),
      "Q", QString::number(output::kDefaultQuality));
  line.options << QCommandLineOption(
      "max-size",
      "Largest file in bytes: each kind is written at the highest quality up to Q whose file "
      "fits; a kind that does not fit even at quality 0 is not written.",
      "BYTES");
  line.options << QCommandLineOption(
      "layout",
      "Folders of the files: " + listOf(layoutNames()) +
          "; game puts each kind in the folder under ReplaceableTextures/ where the game looks "
          "for it (default: flat, all side by side).",
      "LAYOUT", runtime::toQString(output::wordOf(output::Layout::Flat)));
  line.options << QCommandLineOption(
      "name", "Base name of the files (default: the picture's name without extension).", "BASE");
  line.options << QCommandLineOption(
      {"r", "recursive"},
      "Take folders too: every picture below them gets its folder at the same place below DIR; "
      "other files are skipped with a note.");
  line.options << QCommandLineOption({"j", "jobs"}, "Worker processes (default 1).", "N", "1");
  line.options << workerOption();
  return line;
}

int runMake(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  // A worker's pictures come on standard input, not as arguments.
  Command asParsed = command;
  if (isWorker(args)) asParsed.arguments = {};
  if (!parseArguments(parser, asParsed, args, &exitCode)) return exitCode;
  if (parser.isSet("force")) return usageError(command, QString::fromUtf8(kForceRefused));
  const auto options = readOptions(parser, command, &exitCode);
  if (!options) return exitCode;
  if (!options->intoMap.isEmpty())
    return makeIntoMap(parser.positionalArguments(), *options, command);

  if (options->worker) {
    return serveAsWorker([&options](const WorkItem& item) {
      return makeIcons(item, *options, workerEncoder(item.input));
    });
  }
  const QStringList given = parser.positionalArguments();
  // A worker holds its next picture, to start on it while the parent reads its report.
  const WorkPlan plan{jobsFor(options->jobs, given, options->recursive),
                      workerArgumentsFor(command, parser), stagingCleanUp(options->outputDir), 2};
  QString madeFolder;
  QStringList missing;
  const auto find = [&](int* code) {
    auto items = findPictures(given, *options, command, code, &madeFolder);
    if (items) {
      QStringList targets;
      for (const WorkItem& item : *items) targets << item.target;
      missing = missingFoldersBelow(targets, options->outputDir);
    }
    return items;
  };
  const int status = runWork(plan, find, [&options](const WorkItem& item) {
    return makeIcons(item, *options, output::builtInEncoder());
  });
  removeEmptyOnes(missing);
  runtime::removeEmptyFolders(options->outputDir, madeFolder);
  return status;
}

}  // namespace kelvaro::cli
