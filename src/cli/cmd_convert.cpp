// kelvaro-cli convert IN OUT.blp | IN... -o DIR [-r] [-j N] [--quality Q]
// [--alpha] [--max-size BYTES]: any picture the picture library reads, at its
// own size, laid over black (or, with --alpha, with its alpha kept), straight
// into our BLP encoder: no copy of the picture in another form is made. With -o each input becomes
// DIR/<name>.blp, and with -r each picture below a folder given lands at its place below DIR
// (input_tree.h); -j spreads the files over worker processes as make does
// (worker_pool.h). Each BLP file written is printed on standard output.
// With --into-map MAP [--map-folder PATH] each becomes <name>.blp in the
// map's import folder (or PATH), all written into the map at once.
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <limits>
#include <memory>

#include "bitmap/pixels.h"
#include "blp/budget.h"
#include "blp/encoder.h"
#include "blp/pixels.h"
#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/input_tree.h"
#include "cli/map_support.h"
#include "cli/worker_pool.h"
#include "map/game_paths.h"
#include "map/import_list.h"
#include "output/encode.h"
#include "picture/picture.h"
#include "system/error_texts.h"
#include "system/interrupts.h"
#include "system/problems.h"

namespace kelvaro::cli {
namespace {

constexpr auto kEnglish = runtime::Language::English;
constexpr int kMaxJobs = 64;
// A small picture takes a fraction of a millisecond: a worker holds enough
// to keep busy while the parent gathers its reports (worker_pool.cpp).
constexpr int kItemsAhead = 16;
const QString kBlpExtension = QStringLiteral(".blp");

struct ConvertOptions {
  int quality = output::kDefaultQuality;
  std::optional<int> maxBytes;  // --max-size
  bool alpha = false;
  bool force = false;
  bool makeFolders = false;  // with -o: the output's folders below DIR are made as needed
};

// The input's pictures, or the reason it cannot be read. Rule: without
// --alpha the picture is laid over black and the file is opaque; with it the
// alpha is kept as 8 alpha bits.
Result<bitmap::Pixels, QString> readInputPicture(const QString& input, bool alpha) {
  auto picture = picture::readPicture(toPath(input));
  if (!picture) return fail(pictureFailure(input, picture.error()));
  if (!alpha) bitmap::flattenOverBlack(*picture);
  return std::move(picture).value();
}

Result<std::vector<std::uint8_t>, blp::BlpError> encodeTaking(bitmap::Pixels&& picture, int quality,
                                                              bool alpha) {
  return alpha ? blp::encodeBlpWithAlpha(std::move(picture), quality)
               : blp::encodeBlp(std::move(picture), quality);
}

// The file at `quality`, or within `maxBytes` at the highest quality up to
// it. A single encode takes the picture over; a search encodes copies.
Result<std::vector<std::uint8_t>, QString> encode(bitmap::Pixels&& picture, bool alpha, int quality,
                                                  std::optional<int> maxBytes,
                                                  const QString& input) {
  if (!maxBytes) {
    auto blp = encodeTaking(std::move(picture), quality, alpha);
    if (!blp) return fail(runtime::words(blp.error(), kEnglish));
    return std::move(*blp);
  }
  const auto encodeAt = [&](int q) { return encodeTaking(bitmap::Pixels(picture), q, alpha); };
  auto fit = blp::fitToBudget(encodeAt, quality, static_cast<std::size_t>(*maxBytes));
  if (!fit) return fail(runtime::words(fit.error(), kEnglish));
  if (!fit->quality) {
    return fail(
        runtime::describe(runtime::ExportError{runtime::ExportErrorCode::OverBudget, std::nullopt,
                                               static_cast<std::int32_t>(fit->smallestSize),
                                               QString::number(*maxBytes)},
                          kEnglish));
  }
  progress(QStringLiteral("fitted '%1' in %2 at quality %3")
               .arg(runtime::shownName(input),
                    countOf(qsizetype(fit->file.size()), QStringLiteral("byte")),
                    QString::number(*fit->quality)));
  return std::move(fit->file);
}

ItemOutcome failed(const char* step, const QString& file, const QString& reason) {
  failWith(QString::fromUtf8(step), file, reason);
  return {};
}

// One picture to a BLP file's bytes, or nothing after naming the failure on
// standard error.
std::optional<std::vector<std::uint8_t>> convertedBytes(const QString& input,
                                                        const ConvertOptions& options) {
  const auto refuse = [&input](const char* step, const QString& reason) {
    failWith(QString::fromUtf8(step), input, reason);
    return std::nullopt;
  };
  // The BLP encoder's own limit, checked before anything is decoded.
  const auto header = picture::describeFile(toPath(input));
  if (!header) return refuse("importing", pictureFailure(input, header.error()));
  if (!blp::validDimensions(header->width, header->height))
    return refuse("converting", runtime::words(blp::BlpError::BadDimensions, kEnglish));
  auto picture = readInputPicture(input, options.alpha);
  if (!picture) return refuse("importing", picture.error());
  auto blp =
      encode(std::move(picture).value(), options.alpha, options.quality, options.maxBytes, input);
  if (!blp) return refuse("converting", blp.error());
  return std::move(blp).value();
}

// One picture to one BLP file. Every failure is named on standard error.
ItemOutcome convertOne(const WorkItem& item, const ConvertOptions& options) {
  const QString& input = item.input;
  const QString& output = item.target;
  // Refused before the work: it would be refused at the write anyway.
  if (!options.force && QFileInfo::exists(output)) {
    const runtime::FileError exists{runtime::FileErrorCode::AlreadyExists, {}};
    return failed("writing", output, runtime::describe(exists, kEnglish));
  }
  auto blp = convertedBytes(input, options);
  if (!blp) return {};
  if (toldToDieOn(input)) dieAsACrashWould();
  // Interrupted while converting: no output at all (the write itself is whole or nothing).
  if (runtime::interrupts::stopRequested()) return {};
  // A subfolder of a tree is made only once there is a file to put in it,
  // and goes again when the file does not come; when it cannot be made, the
  // write says so.
  const QString folder = QFileInfo(output).path();
  QString madeFolder;
  if (options.makeFolders) {
    const auto made = runtime::makeFolders(folder);
    if (made) madeFolder = *made;
  }
  int exitCode = 0;
  if (!writeOutput(output, *blp, options.force, &exitCode)) {
    runtime::removeEmptyFolders(folder, madeFolder);
    return {};
  }
  return ItemOutcome{true, output};
}

// Rule: DIR/<subfolder>/<name without its last extension>.blp.
QString outputFor(const Input& input, const QString& outputDir) {
  const QString name = QFileInfo(input.path).completeBaseName() + kBlpExtension;
  return QDir::cleanPath(QDir(outputDir).filePath(QDir(input.subfolder).filePath(name)));
}

QList<WorkItem> itemsIn(const Inputs& inputs, const QString& outputDir) {
  QList<WorkItem> items;
  for (const Input& input : inputs.files) items.append({input.path, outputFor(input, outputDir)});
  return items;
}

// Rule: no two inputs write one file (a.png and a.jpg both make a.blp); the
// first such pair is named before anything is written.
std::optional<QString> sharedOutput(const QList<WorkItem>& items) {
  QHash<QString, QString> writer;
  for (const WorkItem& item : items) {
    const QString first = writer.value(item.target);
    if (first.isEmpty()) {
      writer.insert(item.target, item.input);
      continue;
    }
    return QStringLiteral("'%1' and '%2' would both be converted to '%3'")
        .arg(runtime::shownName(first), runtime::shownName(item.input),
             runtime::shownName(item.target));
  }
  return std::nullopt;
}

// Prints why the command line cannot be done and keeps its exit code.
std::nullopt_t refused(const Command& command, const QString& problem, int* exitCode) {
  *exitCode = usageError(command, problem);
  return std::nullopt;
}

// The form IN OUT.blp: one picture to one file.
std::optional<QList<WorkItem>> oneFile(const QStringList& given, const Command& command,
                                       int* exitCode) {
  if (given.size() != 2)
    return refused(command, "give one IN and OUT.blp, or -o DIR for any number", exitCode);
  if (auto problem = extensionProblem(command, given[1], kBlpExtension))
    return refused(command, *problem, exitCode);
  if (const auto inputs = findInputs({given[0]}, false, QString()); !inputs)
    return refused(command, inputs.error(), exitCode);
  return QList<WorkItem>{{given[0], given[1]}};
}

// The form IN... -o DIR [-r]: each picture to DIR/<subfolder>/<name>.blp,
// refused whole when two would write one file.
std::optional<QList<WorkItem>> filesInFolder(const QStringList& given, const QString& outputDir,
                                             bool recursive, const Command& command, int* exitCode,
                                             QString* madeFolder) {
  const auto inputs = findInputs(given, recursive, outputDir);
  if (!inputs) return refused(command, inputs.error(), exitCode);
  const QList<WorkItem> items = itemsIn(*inputs, outputDir);
  if (auto clash = sharedOutput(items)) return refused(command, *clash, exitCode);
  if (!prepareOutputFolder(outputDir, exitCode, madeFolder)) return std::nullopt;
  // A folder that could not be read was named: the run cannot end well.
  if (inputs->incomplete) *exitCode = 1;
  return items;
}

// The files to convert and where each goes; on failure the exit code is set.
std::optional<QList<WorkItem>> plannedItems(const QCommandLineParser& parser,
                                            const Command& command, int* exitCode,
                                            QString* madeFolder) {
  const QStringList given = parser.positionalArguments();
  const bool recursive = parser.isSet("recursive");
  if (parser.isSet("output")) {
    if (parser.value("output").isEmpty()) return refused(command, "-o needs a folder", exitCode);
    const QString outputDir = QFileInfo(parser.value("output")).absoluteFilePath();
    return filesInFolder(given, outputDir, recursive, command, exitCode, madeFolder);
  }
  if (recursive) return refused(command, "-r needs -o DIR", exitCode);
  return oneFile(given, command, exitCode);
}

// A worker that died while writing left its temporary file beside the output.
void removeUnfinishedWrite(qint64, const WorkItem* inProgress) {
  if (inProgress) runtime::removeUnfinishedWrites(inProgress->target);
}

// The options a map has no use for, and why.
constexpr NotWithMap kNotWithMap[] = {
    {"output", "-o", "give -o DIR or --into-map MAP, not both"},
    {"recursive", "-r", "pictures of a tree would share their names in the map"},
    {"jobs", "-j", "the map is written once, by one process"},
    {"force", "--force", "files of the same paths in the map are always replaced"},
};

std::optional<QString> intoMapProblem(const QCommandLineParser& parser) {
  if (!parser.isSet("into-map")) {
    if (parser.isSet("map-folder")) return QStringLiteral("--map-folder needs --into-map MAP");
    return std::nullopt;
  }
  return intoMapOptionProblem(parser, kNotWithMap);
}

// Rule: the folder inside the map is war3mapImported\, the editor's own, or
// the one --map-folder names, '/' read as '\' and a last separator dropped.
// A folder given is outside input: it must be relative, with no empty, "."
// or ".." part, no device name and no character a file name cannot hold,
// so that the game can use it and extracting the map again stays safe.
Result<std::string, QString> mapFolderOf(const QCommandLineParser& parser) {
  if (!parser.isSet("map-folder")) return std::string(map::kStandardImportFolder);
  const QString given = parser.value("map-folder");
  std::string folder = map::toArchivePath(given.toStdString());
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  const bool usable = !runtime::hasForeignBytes(given) && map::isUsableArchivePath(folder) &&
                      !map::safeRelativeParts(folder).unsafe;
  if (!usable)
    return fail(
        QStringLiteral("--map-folder '%1' cannot be a folder inside a map: it must be relative, "
                       "without empty, '.' or '..' parts, device names (CON, NUL, COM1...) or the "
                       "characters <>:\"|?* and control characters")
            .arg(runtime::shownName(given)));
  return folder + '\\';
}

// convert --into-map: each input's BLP file gathered, then the map written
// once. An input that fails is named and left out; the others still go in.
int convertIntoMap(const QCommandLineParser& parser, const Command& command,
                   const ConvertOptions& options) {
  const QStringList inputs = parser.positionalArguments();
  const auto folder = mapFolderOf(parser);
  if (!folder) return usageError(command, folder.error());
  if (const auto found = findInputs(inputs, false, QString()); !found)
    return usageError(command, found.error());
  std::vector<std::string> paths;
  for (const QString& input : inputs)
    paths.push_back(*folder + QFileInfo(input).completeBaseName().toStdString() + kBlpExtension.toStdString());
  if (auto clash = sharedMapPath(paths, inputs)) return usageError(command, *clash);
  const QString map = parser.value("into-map");
  int status = 0;
  if (!checkMapTarget(map, &status)) return status;
  std::vector<output::MapFile> files;
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    if (runtime::interrupts::stopRequested()) return 1;
    if (auto problem = mapNameProblem(QFileInfo(inputs[i]).completeBaseName())) {
      status = failWith(QStringLiteral("converting"), inputs[i], *problem);
      continue;
    }
    auto blp = convertedBytes(inputs[i], options);
    if (!blp) {
      status = 1;
      continue;
    }
    files.push_back({paths[std::size_t(i)], std::move(*blp)});
  }
  // A stop before the write leaves the map as it was.
  if (runtime::interrupts::stopRequested()) return 1;
  if (files.empty()) return status;
  const int written = writeFilesIntoMap(map, files);
  return written != 0 ? written : status;
}

}  // namespace

CommandLine convertCommandLine() {
  CommandLine line;
  line.arguments = {
      {"IN", "pictures to convert (BMP, JPEG, PNG, TGA, BLP or DDS); with -r, also folders of them",
       "IN..."},
      {"OUT.blp", "without -o: the BLP file that the one IN becomes", "[OUT.blp]"}};
  line.options << QCommandLineOption(
      {"o", "output"}, "Folder that receives each picture as <name>.blp, made when missing.",
      "DIR");
  line.options << QCommandLineOption(
      {"r", "recursive"},
      "Take folders too: every picture below them goes to the same place below DIR; other "
      "files are skipped with a note.");
  line.options << QCommandLineOption({"j", "jobs"}, "Worker processes (default 1).", "N", "1");
  line.options << QCommandLineOption(
      "quality", QStringLiteral("JPEG quality 0..100 (default %1).").arg(output::kDefaultQuality),
      "Q", QString::number(output::kDefaultQuality));
  line.options << QCommandLineOption(
      "alpha",
      "Keep the picture's alpha (8 alpha bits), for interface and model textures; without it the "
      "file is opaque.");
  line.options << QCommandLineOption(
      "max-size", "Largest file in bytes: the highest quality up to Q whose file fits is used.",
      "BYTES");
  line.options << QCommandLineOption(
      "into-map",
      "Instead of OUT.blp or -o: put each picture as <name>.blp into this map (a map file or a "
      "map folder) and list it in its import list; files of the same paths in the map are "
      "replaced. The map is written once for all pictures, through a copy beside it.",
      "MAP");
  line.options << QCommandLineOption(
      "map-folder",
      QStringLiteral("Folder inside the map for --into-map (default %1), '/' or '\\' between "
                     "its parts.")
          .arg(QString::fromUtf8(map::kStandardImportFolder.data(),
                                 qsizetype(map::kStandardImportFolder.size() - 1))),
      "PATH");
  line.options << workerOption();
  return line;
}

int runConvert(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  // A worker's files come on standard input, not as arguments.
  Command asParsed = command;
  if (isWorker(args)) asParsed.arguments = {};
  if (!parseArguments(parser, asParsed, args, &exitCode)) return exitCode;
  const auto quality = parseBounded(parser.value("quality"), 0, 100);
  if (!quality) return usageError(command, "--quality takes a whole number from 0 to 100");
  const auto jobs = parseBounded(parser.value("jobs"), 1, kMaxJobs);
  if (!jobs)
    return usageError(command, QStringLiteral("-j takes a number from 1 to %1").arg(kMaxJobs));
  std::optional<int> maxBytes;
  if (parser.isSet("max-size")) {
    maxBytes = parseBounded(parser.value("max-size"), 1, std::numeric_limits<int>::max());
    if (!maxBytes)
      return usageError(command, QStringLiteral("--max-size takes a number of bytes from 1 to %1")
                                     .arg(std::numeric_limits<int>::max()));
  }
  if (auto problem = intoMapProblem(parser)) return usageError(command, *problem);
  const ConvertOptions options{*quality, maxBytes, parser.isSet("alpha"), parser.isSet("force"),
                               parser.isSet("output")};
  if (parser.isSet("into-map")) return convertIntoMap(parser, command, options);
  const auto work = [&options](const WorkItem& item) { return convertOne(item, options); };
  if (isWorker(args)) return serveAsWorker(work);

  const QStringList given = parser.positionalArguments();
  const QStringList inputs = parser.isSet("output") ? given : given.mid(0, 1);
  const WorkPlan plan{jobsFor(*jobs, inputs, parser.isSet("recursive")),
                      workerArgumentsFor(command, parser), removeUnfinishedWrite, kItemsAhead};
  // The output folder, when this run made it and nothing came into it, goes again.
  QString madeFolder;
  QStringList missing;
  const QString outputDir = QFileInfo(parser.value("output")).absoluteFilePath();
  const auto find = [&](int* code) {
    auto items = plannedItems(parser, command, code, &madeFolder);
    if (items && parser.isSet("output")) {
      QStringList folders;
      for (const WorkItem& item : *items) folders << QFileInfo(item.target).path();
      missing = missingFoldersBelow(folders, outputDir);
    }
    return items;
  };
  const int status = runWork(plan, find, work);
  removeEmptyOnes(missing);
  if (!madeFolder.isEmpty()) runtime::removeEmptyFolders(outputDir, madeFolder);
  return status;
}

}  // namespace kelvaro::cli
