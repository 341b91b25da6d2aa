// kelvaro-cli make PICTURE... -o DIR: the GUI's whole pipeline per picture
// (import, compose, adjust, build, export) on an offscreen board, the save
// dialog answered with DIR/name so that the export handler itself writes the
// files.
//
// Each output folder made is printed on standard output, one per line, for
// scripts; progress and errors go to standard error. A signal stops the run
// between pictures and the export between kinds; nothing half-made is left.
//
// Parallel runs (-j N) start N worker processes of this program, which are
// handed the pictures one at a time (make_workers.h). Processes rather
// than threads: the handlers were written for the one GUI thread and the
// import sets process-wide decoder limits, so separate processes share no
// state at all, a picture that crashes a decoder takes only its worker down,
// and Qt starts once per worker, not per picture.
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <cstdlib>
#include <limits>

#include "bitmap/adjustment.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/make_workers.h"
#include "cli/offscreen_pipeline.h"
#include "compose/convert_image.h"
#include "export/export_job.h"
#include "export/output_layout.h"
#include "runtime/error_texts.h"
#include "runtime/interrupts.h"
#include "variants/catalogue.h"

namespace kelvaro::cli {
namespace {

// What make says about its own options and its folder.
constexpr const char* kForceRefused = "--force does not apply: make always writes new folders";
constexpr const char* kNotAFolder = "not a folder";

constexpr int kMaxJobs = 64;

struct MakeOptions {
  QString outputDir;     // absolute
  PictureRecipe recipe;  // for every picture; its picture is filled in per picture
  QString adjustText;
  QString kindsText;
  QSet<QString> kinds;
  int quality = exporting::kDefaultQuality;
  std::optional<int> maxBytes;  // --max-size
  runtime::OutputLayout layout = runtime::OutputLayout::Flat;
  QString name;  // empty: each picture's own name
  int jobs = 1;
  bool worker = false;  // a worker of a parallel run: pictures come on standard input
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

QStringList layoutNames() {
  QStringList names;
  for (const exporting::LayoutWord& row : exporting::layoutWords())
    names << runtime::toQString(row.word);
  return names;
}

// Rule: a folder name part must not hold a separator (it would name another folder).
bool isPlainName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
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
  if (!parser.isSet("output")) return refuse("missing -o DIR");
  options.outputDir = QFileInfo(parser.value("output")).absoluteFilePath();
  const auto recipe = recipeFromOptions(parser, command, QString(), exitCode);
  if (!recipe) return std::nullopt;
  options.recipe = *recipe;
  options.adjustText = parser.value("adjust");
  options.kindsText = parser.value("kinds");
  auto kinds = parseKinds(parser);
  if (!kinds) return refuse(kinds.error());
  options.kinds = std::move(kinds).value();
  const auto quality = parseBounded(parser.value("quality"), 0, 100);
  if (!quality) return refuse("--quality takes a whole number from 0 to 100");
  options.quality = *quality;
  if (parser.isSet("max-size")) {
    options.maxBytes = parseBounded(parser.value("max-size"), 1, std::numeric_limits<int>::max());
    if (!options.maxBytes) return refuse("--max-size takes a positive number of bytes");
  }
  const QString layoutWord = parser.value("layout");
  const auto layout = exporting::layoutNamed(layoutWord);
  if (!layout) return refuse(unknownWord(QStringLiteral("layout"), layoutWord, layoutNames()));
  options.layout = *layout;
  options.name = parser.value("name");
  if (parser.isSet("name") && !isPlainName(options.name))
    return refuse("--name must not hold a folder separator");
  const auto jobs = parseBounded(parser.value("jobs"), 1, kMaxJobs);
  if (!jobs) return refuse(QStringLiteral("-j takes a number from 1 to %1").arg(kMaxJobs));
  options.jobs = *jobs;
  return options;
}

// Rule: every check box is ticked exactly when its kind was asked for; the
// level flags are all on or all off, as the auxiliary switch sets them.
void selectKinds(runtime::Runtime& rt, const QSet<QString>& kinds) {
  for (const variants::IconVariant& kind : variants::catalogue()) {
    if (kind.checkBox)
      rt.board().setCheck(*kind.checkBox, kinds.contains(runtime::toQString(kind.kindKey)) ? 1 : 0);
  }
  variants::selectLevelKinds(rt, kinds.contains(QStringLiteral("levels")));
}

// Rule: a picture's base name is --name, else its file name without the last extension.
QString baseNameFor(const QString& picture, const MakeOptions& options) {
  return options.name.isEmpty() ? QFileInfo(picture).completeBaseName() : options.name;
}

// "8 files", or "7 of 8 files" when some failed.
QString madeCount(const exporting::ExportReport& report) {
  const qsizetype all = report.written.size() + static_cast<qsizetype>(report.failures.size());
  const QString files = countOf(all, QStringLiteral("file"));
  return report.failures.empty() ? files
                                 : QStringLiteral("%1 of %2").arg(report.written.size()).arg(files);
}

// One picture through the GUI's handlers, exported with `converter`.
PictureOutcome makeIcons(const QString& picture, const MakeOptions& options,
                         const exporting::Converter& converter) {
  OffscreenSession session;
  PictureRecipe recipe = options.recipe;
  recipe.picture = picture;
  int exitCode = 0;
  if (!buildIcons(session, recipe, &exitCode)) return {};
  runtime::Runtime& rt = session.rt;
  selectKinds(rt, options.kinds);
  session.board.setText(controls::kQualityBox, QString::number(options.quality));
  rt.state().outputLayout = options.layout;
  rt.state().maxFileBytes = options.maxBytes;
  session.dialogs.push(QDir(options.outputDir).filePath(baseNameFor(picture, options)));

  const exporting::ExportReport report = exporting::runExportJob(rt, converter);
  constexpr auto kEnglish = runtime::Language::English;
  if (report.stopped) return {};
  if (report.folderError) {
    failWith("exporting", picture, runtime::describe(*report.folderError, kEnglish));
    return {};
  }
  for (const exporting::KindFailure& failure : report.failures) {
    failWith("writing", report.outputFolder + failure.fileName,
             runtime::describe(failure.error, kEnglish));
  }
  progress(QStringLiteral("%1 '%2': %3 in '%4'")
               .arg(report.complete() ? QStringLiteral("made") : QStringLiteral("incomplete"),
                    QDir::toNativeSeparators(picture), madeCount(report),
                    QDir::toNativeSeparators(QDir::cleanPath(report.outputFolder))));
  return PictureOutcome{report.complete(), report.outputFolder};
}

// Rule: a signal ends the run before the next picture; the picture it came
// in stopped itself and left nothing.
int makeSequentially(const QStringList& pictures, const MakeOptions& options) {
  bool allMade = true;
  for (const QString& picture : pictures) {
    if (runtime::interrupts::stopRequested()) break;
    const PictureOutcome outcome = makeIcons(picture, options, exporting::builtInConverter());
    if (!outcome.folder.isEmpty()) printOutputFolder(outcome.folder);
    allMade = outcome.complete && allMade;
  }
  if (runtime::interrupts::stopRequested()) return runtime::interrupts::exitStatus();
  return allMade ? 0 : 1;
}

// Test-only: KELVARO_TEST_WORKER_ABORT_ON=<file name of a picture> makes a
// worker abort() in the middle of that picture's export, once its staging
// folder and temporaries exist, as a crashing decoder would. Only the tests
// of worker deaths set it.
exporting::Converter workerConverter(const QString& picture) {
  const QString abortOn = qEnvironmentVariable("KELVARO_TEST_WORKER_ABORT_ON");
  if (abortOn.isEmpty() || QFileInfo(picture).fileName() != abortOn)
    return exporting::builtInConverter();
  return [](auto...) -> std::int32_t {
#ifndef _WIN32
    const rlimit noCoreFile{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCoreFile);
#endif
    std::abort();
  };
}

// The worker's options: the same as ours, one job each, pictures on standard input.
QStringList workerArguments(const MakeOptions& options) {
  QStringList args{
      QStringLiteral("make"),      QStringLiteral("--worker"),
      QStringLiteral("-o"),        options.outputDir,
      QStringLiteral("-j"),        QStringLiteral("1"),
      QStringLiteral("--quality"), QString::number(options.quality),
      QStringLiteral("--layout"),  runtime::toQString(exporting::wordOf(options.layout))};
  if (options.recipe.overlay) {
    args << QStringLiteral("--overlay") << *options.recipe.overlay << QStringLiteral("--gradient")
         << QString::number(options.recipe.gradient);
  }
  if (!options.adjustText.isEmpty()) args << QStringLiteral("--adjust") << options.adjustText;
  if (!options.kindsText.isEmpty()) args << QStringLiteral("--kinds") << options.kindsText;
  if (!options.name.isEmpty()) args << QStringLiteral("--name") << options.name;
  if (options.maxBytes) args << QStringLiteral("--max-size") << QString::number(*options.maxBytes);
  return args;
}

// Rule: -o names a folder, made with its parents when missing; an existing
// file there is refused.
bool prepareOutputDir(const QString& dir, int* exitCode) {
  const QFileInfo info(dir);
  if (info.exists() && !info.isDir()) {
    *exitCode = failWith("opening", dir, QString::fromUtf8(kNotAFolder));
    return false;
  }
  if (!info.exists() && !QDir().mkpath(dir)) {
    *exitCode = failWith("creating the folder", dir, "cannot create it");
    return false;
  }
  return true;
}

}  // namespace

CommandLine makeCommandLine() {
  CommandLine line;
  line.arguments = {{"PICTURE", "pictures to make icons of (BMP, JPEG, PNG, BLP or TGA)", "PICTURE..."}};
  line.options << QCommandLineOption({"o", "output"},
                                     "Folder that receives one folder per picture.", "DIR");
  line.options << recipeOptions();
  line.options << QCommandLineOption(
      "kinds",
      "Kinds to export, separated by commas: " + listOf(kindNames()) + "; " + kAllKinds +
          " for every kind (default: all but levels).",
      "KINDS");
  line.options << QCommandLineOption(
      "quality", QStringLiteral("BLP quality 0..100 (default %1).").arg(exporting::kDefaultQuality),
      "Q", QString::number(exporting::kDefaultQuality));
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
      "LAYOUT", runtime::toQString(exporting::wordOf(runtime::OutputLayout::Flat)));
  line.options << QCommandLineOption(
      "name", "Base name of the files (default: the picture's name without extension).", "BASE");
  line.options << QCommandLineOption({"j", "jobs"}, "Worker processes (default 1).", "N", "1");
  QCommandLineOption worker("worker", "Internal: a worker of make -j, fed on standard input.");
  worker.setFlags(QCommandLineOption::HiddenFromHelp);
  line.options << worker;
  return line;
}

int runMake(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  // A worker's pictures come on standard input, not as arguments.
  Command asParsed = command;
  if (args.contains(QStringLiteral("--worker"))) asParsed.arguments = {};
  if (!parseArguments(parser, asParsed, args, &exitCode)) return exitCode;
  if (parser.isSet("force")) return usageError(command, QString::fromUtf8(kForceRefused));
  const auto options = readOptions(parser, command, &exitCode);
  if (!options) return exitCode;
  if (!prepareOutputDir(options->outputDir, &exitCode)) return exitCode;

  // One thread per worker: Qt's own pool (used by large smooth scalings)
  // would otherwise take every core in every worker.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  if (options->worker) {
    return serveAsWorker([&options](const QString& picture) {
      return makeIcons(picture, *options, workerConverter(picture));
    });
  }
  const QStringList pictures = parser.positionalArguments();
  if (options->jobs > 1 && pictures.size() > 1) {
    const int workers = std::min(options->jobs, static_cast<int>(pictures.size()));
    return makeInWorkers(pictures, workers, workerArguments(*options), options->outputDir);
  }
  return makeSequentially(pictures, *options);
}

}  // namespace kelvaro::cli
