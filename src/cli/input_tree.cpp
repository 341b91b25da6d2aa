#include "cli/input_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#ifndef _WIN32
#include <dirent.h>
#endif

#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "picture/picture.h"
#include "system/error_texts.h"

namespace kelvaro::cli {
namespace {

// What the walk says about what it leaves out.
constexpr const char* kNotAPicture = "not a picture";
constexpr const char* kOutputFolder = "the output folder";
constexpr const char* kWalkedAlready = "a folder already walked (a link back into the tree?)";
constexpr const char* kUnreadable = "cannot list its contents";
constexpr const char* kLinkLoop = "its symbolic links lead round in a circle";
constexpr const char* kFolderNeedsR = "'%1' is a folder: give -r to take the pictures below it";

void noteSkipped(const QString& path, const char* why) {
  progress(
      QStringLiteral("skipped '%1': %2").arg(runtime::shownName(path), QString::fromUtf8(why)));
}

// The entries of `dir` whose names are not UTF-8, which Qt's listing leaves
// out without a word (runtime::nameFromBytes keeps their bytes).
QStringList foreignEntries(const QDir& dir) {
  QStringList names;
#ifndef _WIN32
  DIR* stream = ::opendir(QFile::encodeName(dir.path()).constData());
  if (stream == nullptr) return names;
  while (const dirent* entry = ::readdir(stream)) {
    const QString name = runtime::nameFromBytes(entry->d_name);
    if (runtime::hasForeignBytes(name)) names << name;
  }
  ::closedir(stream);
#else
  Q_UNUSED(dir);
#endif
  return names;
}

// The entries of a folder in code point order, the same on every run
// whatever the locale or the file system's own order.
QStringList sortedEntries(const QDir& dir) {
  QStringList names = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  names << foreignEntries(dir);
  std::sort(names.begin(), names.end());
  return names;
}

QString below(const QString& subfolder, const QString& name) {
  return subfolder.isEmpty() ? name : subfolder + QLatin1Char('/') + name;
}

class Walk {
 public:
  Walk(Inputs& inputs, const QString& outputDir)
      : inputs_(inputs), output_(QFileInfo(outputDir).canonicalFilePath()) {}

  // Rule: each folder once, by where it really is, whatever link led here;
  // never the output folder below a folder given, whose files are no inputs
  // (and would be made again below themselves on every run). Given as the
  // input itself, it is walked: its outputs go beside their pictures.
  void folder(const QString& path, const QString& subfolder) {
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!subfolder.isEmpty() && !output_.isEmpty() && real == output_)
      return noteSkipped(path, kOutputFolder);
    if (walked_.contains(real)) return noteSkipped(path, kWalkedAlready);
    walked_.insert(real);
    const QDir dir(path);
    if (const QFileInfo info(path); !info.isReadable() || !info.isExecutable()) {
      failWith(QStringLiteral("reading the folder"), path, QString::fromUtf8(kUnreadable));
      inputs_.incomplete = true;
      return;
    }
    for (const QString& name : sortedEntries(dir))
      entry(dir.filePath(name), below(subfolder, name), subfolder);
  }

 private:
  // Rule: a name that is not UTF-8 cannot be opened here, so it is named as
  // an error, whatever it is: it might have been a picture.
  void entry(const QString& path, const QString& asFolder, const QString& subfolder) {
    if (runtime::hasForeignBytes(path)) return leftOut(path, runtime::FileErrorCode::NameNotUtf8);
    if (runtime::isLinkLoop(path)) return noteSkipped(path, kLinkLoop);
    const QFileInfo info(path);
    if (info.isDir()) return folder(path, asFolder);
    if (info.isFile() && picture::isPicture(toPath(path)))
      return inputs_.files.append({path, subfolder});
    noteSkipped(path, kNotAPicture);
  }

  void leftOut(const QString& path, runtime::FileErrorCode why) {
    failWith(QStringLiteral("reading"), path, runtime::words(why, runtime::Language::English));
    inputs_.incomplete = true;
  }

  Inputs& inputs_;
  QString output_;  // empty when it does not exist yet, so cannot be in the tree
  QSet<QString> walked_;
};

}  // namespace

Result<Inputs, QString> findInputs(const QStringList& given, bool recursive,
                                   const QString& outputDir) {
  for (const QString& path : given) {
    if (!recursive && QFileInfo(path).isDir())
      return fail(QString::fromUtf8(kFolderNeedsR).arg(runtime::shownName(path)));
  }
  Inputs inputs;
  Walk walk(inputs, outputDir);
  for (const QString& path : given) {
    if (QFileInfo(path).isDir()) {
      walk.folder(path, QString());
    } else {
      inputs.files.append({path, QString()});
    }
  }
  return inputs;
}

}  // namespace kelvaro::cli
