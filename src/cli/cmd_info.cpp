// kelvaro-cli info [--json] FILE...: what each file holds and, for a texture
// (BLP1, BLP2, DDS), whether the game can read it as an icon: only a sound
// BLP1 file is game-ready. A map (a map file or a map folder) is described by
// its BLP textures, each as a BLP file would be, and checked for icons whose
// disabled partner is missing (the game shows a green square in its place).
// The report goes to standard output, one file after the other (or one JSON
// array); the exit status is 0 only when every file is readable, every
// texture game-ready and every map's icons have their disabled partners.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "blp/examine.h"
#include "cli/arguments.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/map_support.h"
#include "map/game_paths.h"
#include "map/map_contents.h"
#include "picture/picture.h"
#include "picture/texture.h"
#include "system/error_texts.h"
#include "system/texts.h"

namespace kelvaro::cli {
namespace {

constexpr auto kEnglish = runtime::Language::English;
constexpr const char* kForceRefused = "--force does not apply: info writes no file";

// What one file turned out to be: a BLP file, a DDS texture, another
// picture, or unreadable.
struct FileReport {
  QString path;
  qint64 fileSize = 0;
  std::optional<blp::BlpInfo> blp;
  std::optional<picture::TextureDescription> dds;
  std::optional<picture::Description> picture;
  QString error;  // why it could not be read; empty when it could

  // Rule: the game reads icons only from BLP1 files, so no DDS texture is valid.
  bool valid() const { return error.isEmpty() && !dds && (!blp || blp->gameReady()); }
};

QString ddsNotForTheGame() {
  return runtime::translatedInto(texts::kDdsNotForTheGame, kEnglish, "Messages");
}

// Rule: a file starting with "BLP" is examined as BLP, whatever its name;
// any other is described by the picture library's reader for its format.
bool startsLikeBlp(const QString& path) {
  auto file = runtime::openForReading(path);
  return file && (*file)->peek(3) == QByteArrayLiteral("BLP");
}

// What a BLP file's bytes say, or why they say nothing: the one description
// of a BLP file, whether it lies on disk or inside a map.
void examineBlpBytes(FileReport& report, const runtime::Bytes& bytes) {
  auto info = blp::examineBlp(bytes);
  if (!info) {
    report.error = runtime::words(info.error(), kEnglish);
    return;
  }
  report.blp = std::move(*info);
}

FileReport examineFile(const QString& path) {
  FileReport report;
  report.path = path;
  report.fileSize = QFileInfo(path).size();
  if (startsLikeBlp(path)) {
    auto bytes = runtime::readWholeFile(path);
    if (!bytes) {
      report.error = runtime::describe(bytes.error(), kEnglish);
      return report;
    }
    examineBlpBytes(report, *bytes);
    return report;
  }
  auto texture = picture::describeTexture(toPath(path));
  if (texture) {
    report.dds = std::move(*texture);
    return report;
  }
  if (texture.error() != picture::PictureError::NotTexture) {
    report.error = pictureFailure(path, texture.error());
    return report;
  }
  auto header = picture::describeFile(toPath(path));
  if (!header) {
    report.error = pictureFailure(path, header.error());
    return report;
  }
  report.picture = std::move(*header);
  return report;
}

// What a map holds: its BLP textures, each described as a file is, and the
// icons whose disabled partner it lacks.
struct MapReport {
  QString path;
  map::MapKind kind = map::MapKind::Archive;
  std::size_t fileCount = 0;  // the files with known names
  bool allNamesKnown = true;
  std::vector<FileReport> textures;  // path: the name inside the map
  std::vector<map::MissingPartner> missing;
  QString error;  // why the map could not be read; empty when it could

  bool valid() const {
    return error.isEmpty() && missing.empty() &&
           std::all_of(textures.begin(), textures.end(),
                       [](const FileReport& texture) { return texture.valid(); });
  }
};

MapReport examineMap(const QString& path) {
  MapReport report;
  report.path = path;
  auto contents = map::openMap(toPath(path));
  if (!contents) {
    report.error = runtime::describe(contents.error(), kEnglish);
    return report;
  }
  const map::MapContents& map = **contents;
  report.kind = map.kind();
  report.fileCount = map.names().size();
  report.allNamesKnown = map.allNamesKnown();
  for (const std::string& name : map.names()) {
    if (!map::isBlpName(name)) continue;
    FileReport texture;
    texture.path = mapName(name);
    auto bytes = map.read(name);
    if (bytes) {
      texture.fileSize = qint64(bytes->size());
      examineBlpBytes(texture, *bytes);
    } else {
      texture.error = runtime::describe(bytes.error(), kEnglish);
    }
    report.textures.push_back(std::move(texture));
  }
  report.missing = map::missingDisabledPartners(map.names());
  return report;
}

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString sides(qint64 width, qint64 height) {
  return QStringLiteral("%1x%2").arg(width).arg(height);
}

// Rule: a table that is exactly one quality's says that quality; libjpeg
// makes quality 0 as quality 1, so that one reads "0 or 1". Any other table
// is only near the quality named.
QString qualityText(const blp::BlpInfo& b) {
  if (!b.qualityExact) return QStringLiteral("about %1").arg(*b.quality);
  if (*b.quality == 1) return QStringLiteral("0 or 1 (the two make the same file)");
  return QString::number(*b.quality);
}

// Rule: BLP1 names its content; BLP2 names the encoding its header gives,
// when it gives one read here.
QString storageName(const blp::BlpInfo& b) {
  if (b.version == 2 && b.encoding) return QString::fromUtf8(blp::encodingName(*b.encoding));
  return QString::fromUtf8(blp::contentName(b.content));
}

QString blpText(const FileReport& report) {
  const blp::BlpInfo& b = *report.blp;
  // One arg() for all: a later arg() would fill the name's own %1, %2 too.
  QString text = QStringLiteral("%1: BLP%2, %3, %4, %5 alpha bits, %6\n")
                     .arg(runtime::shownName(report.path), QString::number(b.version),
                          storageName(b), sides(b.width, b.height), QString::number(b.alphaBits),
                          countOf(qsizetype(b.fileSize), QStringLiteral("byte")));
  if (b.sharedHeaderSize)
    text += QStringLiteral("  shared JPEG header: %1\n")
                .arg(countOf(qsizetype(*b.sharedHeaderSize), QStringLiteral("byte")));
  if (b.quality) text += QStringLiteral("  JPEG quality: %1\n").arg(qualityText(b));
  if (!b.levels.empty()) {
    text += QStringLiteral("  mip levels: %1\n").arg(b.levels.size());
    for (std::size_t k = 0; k < b.levels.size(); ++k) {
      const blp::LevelInfo& level = b.levels[k];
      text += QStringLiteral("    %1  %2  offset %3  size %4\n")
                  .arg(k, 2)
                  .arg(sides(level.width, level.height), -9)
                  .arg(level.offset, 7)
                  .arg(level.size, 7);
    }
  }
  text += QStringLiteral("  game-ready: %1\n").arg(b.gameReady() ? "yes" : "no");
  for (const blp::Fault& fault : b.faults)
    text += QStringLiteral("    - %1\n").arg(runtime::describe(fault, kEnglish));
  return text;
}

QString ddsText(const FileReport& report) {
  const picture::TextureDescription& d = *report.dds;
  return QStringLiteral(
             "%1: DDS, %2, %3, %4 alpha bits, %5\n  mip levels: %6\n"
             "  game-ready: no\n    - %7\n")
      .arg(runtime::shownName(report.path), QString::fromStdString(d.encoding),
           sides(d.width, d.height), QString::number(d.alphaBits),
           countOf(qsizetype(report.fileSize), QStringLiteral("byte")), QString::number(d.levels),
           ddsNotForTheGame());
}

QString pictureText(const FileReport& report) {
  return QStringLiteral("%1: %2 picture, %3, %4\n")
      .arg(runtime::shownName(report.path), fromView(report.picture->format),
           sides(report.picture->width, report.picture->height),
           countOf(qsizetype(report.fileSize), QStringLiteral("byte")));
}

QJsonObject blpJson(const blp::BlpInfo& b) {
  QJsonObject object{{"format", "BLP"},
                     {"version", b.version},
                     {"content", blp::contentName(b.content)},
                     {"width", qint64(b.width)},
                     {"height", qint64(b.height)},
                     {"alphaBits", qint64(b.alphaBits)},
                     {"hasMipmaps", b.hasMipmaps},
                     {"fileSize", qint64(b.fileSize)},
                     {"gameReady", b.gameReady()}};
  QJsonArray levels;
  for (std::size_t k = 0; k < b.levels.size(); ++k) {
    const blp::LevelInfo& level = b.levels[k];
    levels.append(QJsonObject{{"level", qint64(k)},
                              {"width", level.width},
                              {"height", level.height},
                              {"offset", qint64(level.offset)},
                              {"size", qint64(level.size)}});
  }
  object.insert("mipLevels", levels);
  if (b.encoding) object.insert("encoding", blp::encodingName(*b.encoding));
  if (b.sharedHeaderSize) object.insert("jpegHeaderSize", qint64(*b.sharedHeaderSize));
  if (b.quality) {
    object.insert("quality", *b.quality);
    object.insert("qualityExact", b.qualityExact);
  }
  QJsonArray faults;
  for (const blp::Fault& fault : b.faults) {
    QJsonObject entry{{"code", blp::faultName(fault.code)},
                      {"message", runtime::describe(fault, kEnglish)}};
    if (fault.level >= 0) entry.insert("level", fault.level);
    faults.append(entry);
  }
  object.insert("problems", faults);
  return object;
}

// A DDS texture: what it holds, and why the game shows none as an icon.
QJsonObject ddsJson(const picture::TextureDescription& d, qint64 fileSize) {
  QJsonArray levels;
  for (int k = 0; k < d.levels; ++k) {
    levels.append(QJsonObject{{"level", k},
                              {"width", std::max(1, d.width >> k)},
                              {"height", std::max(1, d.height >> k)}});
  }
  const QJsonObject problem{{"code", "not-blp"}, {"message", ddsNotForTheGame()}};
  return QJsonObject{{"format", "DDS"},
                     {"encoding", QString::fromStdString(d.encoding)},
                     {"width", d.width},
                     {"height", d.height},
                     {"alphaBits", d.alphaBits},
                     {"fileSize", fileSize},
                     {"mipLevels", levels},
                     {"gameReady", false},
                     {"problems", QJsonArray{problem}}};
}

QJsonObject reportJson(const FileReport& report) {
  QJsonObject object;
  if (report.blp) {
    object = blpJson(*report.blp);
  } else if (report.dds) {
    object = ddsJson(*report.dds, report.fileSize);
  } else if (report.picture) {
    object = QJsonObject{{"format", fromView(report.picture->format)},
                         {"width", report.picture->width},
                         {"height", report.picture->height},
                         {"fileSize", report.fileSize}};
  } else {
    object.insert("error", report.error);
  }
  object.insert("file", runtime::shownName(report.path));
  object.insert("valid", report.valid());
  return object;
}

QString reportText(const FileReport& report) {
  if (report.blp) return blpText(report);
  if (report.dds) return ddsText(report);
  return pictureText(report);
}

QString mapKindText(map::MapKind kind) {
  return kind == map::MapKind::Archive ? QStringLiteral("map file") : QStringLiteral("map folder");
}

// The map's line, each texture as info describes a BLP file, and the icons
// that lack their disabled partner. A texture that cannot be read is named
// on standard error, as a file would be.
QString mapText(const MapReport& report) {
  const QString map = runtime::shownName(report.path);
  QString text =
      QStringLiteral("%1: %2, %3, %4\n")
          .arg(map, mapKindText(report.kind),
               countOf(qsizetype(report.fileCount), QStringLiteral("file")),
               countOf(qsizetype(report.textures.size()), QStringLiteral("BLP texture")));
  if (!report.allNamesKnown)
    text += QStringLiteral(
        "  some files have no known name: the archive's listfile is "
        "incomplete, so they are not counted or checked\n");
  for (const FileReport& texture : report.textures) {
    if (texture.error.isEmpty()) text += blpText(texture);
  }
  if (report.missing.empty()) {
    text += QStringLiteral("%1: every icon has its disabled partner\n").arg(map);
    return text;
  }
  text += QStringLiteral(
              "%1: %2 without the disabled partner the game looks for (a green "
              "square when the button is disabled):\n")
              .arg(map, countOf(qsizetype(report.missing.size()), QStringLiteral("icon")));
  for (const map::MissingPartner& missing : report.missing)
    text += QStringLiteral("    - %1 lacks %2\n")
                .arg(runtime::shownName(mapName(missing.icon)),
                     runtime::shownName(mapName(missing.partner)));
  return text;
}

QJsonObject mapJson(const MapReport& report) {
  QJsonObject object{
      {"file", runtime::shownName(report.path)}, {"format", "map"}, {"valid", report.valid()}};
  if (!report.error.isEmpty()) {
    object.insert("error", report.error);
    return object;
  }
  object.insert("mapKind", report.kind == map::MapKind::Archive ? "file" : "folder");
  object.insert("fileCount", qint64(report.fileCount));
  object.insert("allNamesKnown", report.allNamesKnown);
  QJsonArray textures;
  for (const FileReport& texture : report.textures) textures.append(reportJson(texture));
  object.insert("textures", textures);
  QJsonArray missing;
  for (const map::MissingPartner& partner : report.missing) {
    missing.append(QJsonObject{{"icon", runtime::shownName(mapName(partner.icon))},
                               {"partner", runtime::shownName(mapName(partner.partner))}});
  }
  object.insert("missingDisabledPartners", missing);
  return object;
}

bool print(const QByteArray& text) {
  std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
  return std::fflush(stdout) == 0;
}

// The map's report on standard output, its unreadable textures (or the map
// itself) named on standard error.
bool printMap(const MapReport& report) {
  if (!report.error.isEmpty()) {
    failWith("reading the map", report.path, report.error);
    return true;
  }
  for (const FileReport& texture : report.textures) {
    if (!texture.error.isEmpty())
      failWith(QStringLiteral("reading '%1' in").arg(runtime::shownName(texture.path)), report.path,
               texture.error);
  }
  return print(mapText(report).toLocal8Bit());
}

}  // namespace

CommandLine infoCommandLine() {
  CommandLine line;
  line.arguments = {
      {"FILE",
       "Textures (BLP, DDS), pictures (BMP, JPEG, PNG or TGA) or maps (a map file or a map "
       "folder) to describe",
       "FILE..."}};
  line.options << QCommandLineOption("json",
                                     "Print one JSON array with an object per file, for scripts.");
  return line;
}

int runInfo(const Command& command, const QStringList& args) {
  QCommandLineParser parser;
  int exitCode = 0;
  if (!parseArguments(parser, command, args, &exitCode)) return exitCode;
  if (parser.isSet("force")) return usageError(command, QString::fromUtf8(kForceRefused));
  const bool json = parser.isSet("json");
  bool allValid = true;
  QJsonArray array;
  for (const QString& path : parser.positionalArguments()) {
    if (map::mapKindAt(toPath(path))) {
      const MapReport report = examineMap(path);
      allValid = allValid && report.valid();
      if (json) {
        array.append(mapJson(report));
      } else if (!printMap(report)) {
        return 1;
      }
      continue;
    }
    const FileReport report = examineFile(path);
    allValid = allValid && report.valid();
    if (json) {
      array.append(reportJson(report));
    } else if (!report.error.isEmpty()) {
      failWith("reading", path, report.error);
    } else if (!print(reportText(report).toLocal8Bit())) {
      return 1;
    }
  }
  if (json && !print(QJsonDocument(array).toJson(QJsonDocument::Indented))) return 1;
  return allValid ? 0 : 1;
}

}  // namespace kelvaro::cli
