// kelvaro-cli make PICTURE... -o DIR: the GUI's whole pipeline per picture
// (import, compose, adjust, build, export) on an offscreen board, the save
// dialog answered with DIR/name so that the export handler itself writes the
// files.
//
// Parallel runs (-j N) start N worker processes of this program, each making
// its share of the pictures one after another with -j 1. Processes rather
// than threads: the handlers were written for the one GUI thread and the
// import sets process-wide decoder limits, so separate processes share no
// state at all, a picture that crashes a decoder takes only its worker down,
// and Qt starts once per worker, not per picture.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThreadPool>
#include <memory>
#include <vector>

#include "bitmap/adjustment.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/offscreen_pipeline.h"
#include "compose/convert_image.h"
#include "export/export_job.h"
#include "runtime/error_texts.h"
#include "variants/catalogue.h"

namespace kelvaro::cli {
namespace {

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
    if (word == QLatin1String("all")) {
      for (const QString& kind : known) chosen.insert(kind);
    } else if (known.contains(word)) {
      chosen.insert(word);
    } else {
      return fail(unknownWord(what, word, known + QStringList{QStringLiteral("all")}));
    }
  }
  return chosen;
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

// One picture through the GUI's handlers; true when every file was written.
bool makeIcons(const QString& picture, const MakeOptions& options) {
  OffscreenSession session;
  PictureRecipe recipe = options.recipe;
  recipe.picture = picture;
  int exitCode = 0;
  if (!buildIcons(session, recipe, &exitCode)) return false;
  runtime::Runtime& rt = session.rt;
  selectKinds(rt, options.kinds);
  session.board.setText(controls::kQualityBox, QString::number(options.quality));
  session.dialogs.push(QDir(options.outputDir).filePath(baseNameFor(picture, options)));

  const exporting::ExportReport report = exporting::runExportJob(rt, exporting::builtInConverter());
  constexpr auto kEnglish = runtime::Language::English;
  if (report.folderError) {
    return failWith("exporting", picture, runtime::describe(*report.folderError, kEnglish)) == 0;
  }
  for (const exporting::KindFailure& failure : report.failures) {
    failWith("writing", report.outputFolder + failure.fileName,
             runtime::describe(failure.error, kEnglish));
  }
  progress(QStringLiteral("%1 '%2': %3 in '%4'")
               .arg(report.complete() ? QStringLiteral("made") : QStringLiteral("incomplete"),
                    QDir::toNativeSeparators(picture), madeCount(report),
                    QDir::toNativeSeparators(QDir::cleanPath(report.outputFolder))));
  return report.complete();
}

int makeSequentially(const QStringList& pictures, const MakeOptions& options) {
  bool allMade = true;
  for (const QString& picture : pictures) allMade = makeIcons(picture, options) && allMade;
  return allMade ? 0 : 1;
}

// The worker's options: the same as ours, one job each.
QStringList workerArguments(const MakeOptions& options) {
  QStringList args{QStringLiteral("make"),
                   QStringLiteral("-o"),
                   options.outputDir,
                   QStringLiteral("-j"),
                   QStringLiteral("1"),
                   QStringLiteral("--quality"),
                   QString::number(options.quality)};
  if (options.recipe.overlay) {
    args << QStringLiteral("--overlay") << *options.recipe.overlay << QStringLiteral("--gradient")
         << QString::number(options.recipe.gradient);
  }
  if (!options.adjustText.isEmpty()) args << QStringLiteral("--adjust") << options.adjustText;
  if (!options.kindsText.isEmpty()) args << QStringLiteral("--kinds") << options.kindsText;
  if (!options.name.isEmpty()) args << QStringLiteral("--name") << options.name;
  return args << QStringLiteral("--");  // pictures named like options stay pictures
}

// Rule: worker w takes pictures w, w + N, w + 2N, ...; the run succeeds only
// when every worker ends normally with 0.
int makeInWorkers(const QStringList& pictures, const MakeOptions& options) {
  const int workers = std::min<int>(options.jobs, static_cast<int>(pictures.size()));
  std::vector<std::unique_ptr<QProcess>> processes;
  for (int w = 0; w < workers; ++w) {
    QStringList share;
    for (qsizetype i = w; i < pictures.size(); i += workers) share << pictures[i];
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QCoreApplication::applicationFilePath(), workerArguments(options) + share);
    processes.push_back(std::move(process));
  }
  bool allMade = true;
  for (const auto& process : processes) {
    if (!process->waitForStarted(-1) || !process->waitForFinished(-1) ||
        process->exitStatus() != QProcess::NormalExit) {
      failWith("running", QCoreApplication::applicationFilePath(),
               "a worker ended abnormally: " + process->errorString());
      allMade = false;
    } else if (process->exitCode() != 0) {
      allMade = false;
    }
  }
  return allMade ? 0 : 1;
}

}  // namespace

int runMake(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  parser.addPositionalArgument("PICTURE", "pictures to make icons of (BMP, JPEG or PNG)",
                               "PICTURE...");
  parser.addOption({{"o", "output"}, "Folder that receives one folder per picture.", "DIR"});
  addRecipeOptions(parser);
  parser.addOption({"kinds",
                    "Kinds to export, separated by commas: " + listOf(kindNames()) +
                        "; all for every kind (default: all but levels).",
                    "KINDS"});
  parser.addOption(
      {"quality",
       QStringLiteral("BLP quality 0..100 (default %1).").arg(exporting::kDefaultQuality), "Q",
       QString::number(exporting::kDefaultQuality)});
  parser.addOption(
      {"name", "Base name of the files (default: the picture's name without extension).", "BASE"});
  parser.addOption({{"j", "jobs"}, "Worker processes (default 1).", "N", "1"});
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  const auto options = readOptions(parser, command, &exitCode);
  if (!options) return exitCode;
  if (!QFileInfo(options->outputDir).isDir()) {
    return failWith("opening", options->outputDir, QStringLiteral("no such folder"));
  }

  // One thread per worker: Qt's own pool (used by large smooth scalings)
  // would otherwise take every core in every worker.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  const QStringList pictures = parser.positionalArguments();
  if (options->jobs > 1 && pictures.size() > 1) return makeInWorkers(pictures, *options);
  return makeSequentially(pictures, *options);
}

}  // namespace kelvaro::cli
