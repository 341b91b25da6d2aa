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
#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <cstdlib>

#include "bitmap/adjustment.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/make_workers.h"
#include "cli/offscreen_pipeline.h"
#include "compose/convert_image.h"
#include "export/export_job.h"
#include "runtime/interrupts.h"
#include "variants/catalogue.h"

namespace kelvaro::cli {
namespace {

// What make says about its own options and its folder.
constexpr const char* kForceRefused =
    "make: --force does not apply: make always writes new folders";
constexpr const char* kNotAFolder = "not a folder";

constexpr const char* kUsage =
    "make PICTURE... -o DIR [--overlay PICTURE2 --gradient N] [--adjust OPS] "
    "[--kinds btn,pasbtn,btnon,dis,infocard,type,levels | all] [--quality Q] [--name BASE] [-j N]";
constexpr int kMaxJobs = 64;

struct MakeOptions {
  QString outputDir;     // absolute
  PictureRecipe recipe;  // for every picture; its picture is filled in per picture
  QString adjustText;
  QString kindsText;
  QSet<QString> kinds;
  int quality = exporting::kDefaultQuality;
  QString name;  // empty: each picture's own name
  int jobs = 1;
  bool worker = false;  // a worker of a parallel run: pictures come on standard input
};

QSet<QString> allKindKeys() {
  QSet<QString> keys;
  for (const variants::IconVariant& kind : variants::catalogue())
    keys.insert(runtime::toQString(kind.kindKey));
  return keys;
}

// Rule: the default is the six check boxes' kinds, "all" adds the levels;
// otherwise a comma list of known kind names, none empty.
std::optional<QSet<QString>> parseKinds(const QString& text) {
  QSet<QString> keys = allKindKeys();
  if (text == QLatin1String("all")) return keys;
  if (text.isEmpty()) {
    keys.remove(QStringLiteral("levels"));
    return keys;
  }
  QSet<QString> chosen;
  for (const QString& word : text.split(QLatin1Char(','))) {
    if (!keys.contains(word)) return std::nullopt;
    chosen.insert(word);
  }
  return chosen;
}

// Rule: a folder name part must not hold a separator (it would name another folder).
bool isPlainName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Reads and checks every option; on failure the exit code is set.
std::optional<MakeOptions> readOptions(const QCommandLineParser& parser, int* exitCode) {
  MakeOptions options;
  auto refuse = [exitCode](const QString& message) {
    *exitCode = usageError("make: " + message + "\nusage: " + QString::fromUtf8(kUsage));
    return std::nullopt;
  };
  options.worker = parser.isSet("worker");
  if (parser.positionalArguments().isEmpty() && !options.worker) return refuse("no picture given");
  if (!parser.isSet("output")) return refuse("-o DIR is required");
  options.outputDir = QFileInfo(parser.value("output")).absoluteFilePath();
  const auto recipe = recipeFromOptions(parser, QString(), exitCode);
  if (!recipe) return std::nullopt;
  options.recipe = *recipe;
  options.adjustText = parser.value("adjust");
  options.kindsText = parser.value("kinds");
  const auto kinds = parseKinds(options.kindsText);
  if (!kinds) return refuse("--kinds takes btn,pasbtn,btnon,dis,infocard,type,levels or all");
  options.kinds = *kinds;
  const auto quality = parseBounded(parser.value("quality"), 0, 100);
  if (!quality) return refuse("--quality takes a whole number from 0 to 100");
  options.quality = *quality;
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
  session.dialogs.push(QDir(options.outputDir).filePath(baseNameFor(picture, options)));

  const exporting::ExportReport report = exporting::runExportJob(rt, converter);
  if (report.stopped) return {};
  if (report.folderError) {
    failWith("exporting", picture, exporting::describeEnglish(*report.folderError));
    return {};
  }
  for (const exporting::KindFailure& failure : report.failures) {
    failWith("writing", report.outputFolder + failure.fileName,
             exporting::describeEnglish(failure.error));
  }
  progress(QStringLiteral("%1 '%2': %3 of %4 files in '%5'")
               .arg(report.complete() ? QStringLiteral("made") : QStringLiteral("incomplete"),
                    QDir::toNativeSeparators(picture))
               .arg(report.written.size())
               .arg(report.written.size() + static_cast<qsizetype>(report.failures.size()))
               .arg(QDir::toNativeSeparators(QDir::cleanPath(report.outputFolder))));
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
    const rlimit noCoreFile{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCoreFile);
    std::abort();
  };
}

// The worker's options: the same as ours, one job each, pictures on standard input.
QStringList workerArguments(const MakeOptions& options) {
  QStringList args{QStringLiteral("make"),      QStringLiteral("--worker"),
                   QStringLiteral("-o"),        options.outputDir,
                   QStringLiteral("-j"),        QStringLiteral("1"),
                   QStringLiteral("--quality"), QString::number(options.quality)};
  if (options.recipe.overlay) {
    args << QStringLiteral("--overlay") << *options.recipe.overlay << QStringLiteral("--gradient")
         << QString::number(options.recipe.gradient);
  }
  if (!options.adjustText.isEmpty()) args << QStringLiteral("--adjust") << options.adjustText;
  if (!options.kindsText.isEmpty()) args << QStringLiteral("--kinds") << options.kindsText;
  if (!options.name.isEmpty()) args << QStringLiteral("--name") << options.name;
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

int runMake(const QStringList& args) {
  QCommandLineParser parser;
  parser.addPositionalArgument("PICTURE", "pictures to make icons of (BMP, JPEG or PNG)",
                               "PICTURE...");
  parser.addOption({{"o", "output"}, "Folder that receives one folder per picture.", "DIR"});
  addRecipeOptions(parser);
  parser.addOption(
      {"kinds", "Kinds to export: btn,pasbtn,btnon,dis,infocard,type,levels or all.", "LIST"});
  parser.addOption(
      {"quality",
       QStringLiteral("BLP quality 0..100 (default %1).").arg(exporting::kDefaultQuality), "Q",
       QString::number(exporting::kDefaultQuality)});
  parser.addOption(
      {"name", "Base name of the files (default: the picture's name without extension).", "BASE"});
  parser.addOption({{"j", "jobs"}, "Worker processes (default 1).", "N", "1"});
  QCommandLineOption worker("worker", "Internal: a worker of make -j, fed on standard input.");
  worker.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(worker);
  int exitCode = 0;
  if (!parseArguments(parser, QString::fromUtf8(kUsage), args, -1, &exitCode)) return exitCode;
  if (parser.isSet("force")) return usageError(QString::fromUtf8(kForceRefused));
  const auto options = readOptions(parser, &exitCode);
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
