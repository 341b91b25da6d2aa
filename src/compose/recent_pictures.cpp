/*
 * Keeps the list of recently imported pictures and the folder of the last import as strings in the
 * settings service, and the folder also in the run's state. rememberImport reads the stored list,
 * puts the new picture first and writes the list back as compact JSON; fromSetting drops entries
 * it cannot use while reading. Without a settings service, writes are dropped and reads give empty
 * strings, so the list reads as empty.
 */
#include "compose/recent_pictures.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace kelvaro::compose {
namespace {

const QString kRecentKey = QStringLiteral("import/recent");
const QString kImportFolderKey = QStringLiteral("import/folder");

struct TargetWord {
  ImportTarget target;
  const char* word;
};
// The words are what the stored JSON holds; fromSetting skips any entry whose word is not in this
// table, so changing a word drops the entries already saved with it.
constexpr TargetWord kTargetWords[] = {{ImportTarget::Background, "background"},
                                       {ImportTarget::Overlay, "overlay"},
                                       {ImportTarget::Single, "single"}};

// A target missing from the table gets an empty word, and such an entry is skipped when the list
// is read back.
QString wordOf(ImportTarget target) {
  for (const TargetWord& row : kTargetWords) {
    if (row.target == target) return QLatin1String(row.word);
  }
  return {};
}

std::optional<ImportTarget> targetNamed(const QString& word) {
  for (const TargetWord& row : kTargetWords) {
    if (word == QLatin1String(row.word)) return row.target;
  }
  return std::nullopt;
}

void setSetting(runtime::Runtime& rt, const QString& key, const QString& value) {
  if (runtime::Settings* settings = rt.services().settings) settings->setValue(key, value);
}

QString setting(const runtime::Runtime& rt, const QString& key) {
  const runtime::Settings* settings = rt.services().settings;
  return settings != nullptr ? settings->value(key) : QString();
}

}  // namespace

bool RecentPicture::isAvailable() const {
  return QFileInfo(path).isFile();
}

void RecentPictures::add(RecentPicture picture) {
  // Removing the same path before inserting keeps each file listed once, at its newest place: [a,
  // b, c] after adding b is [b, a, c].
  std::erase_if(entries_, [&](const RecentPicture& old) { return old.path == picture.path; });
  entries_.insert(entries_.begin(), std::move(picture));
  if (entries_.size() > kMost) entries_.resize(kMost);
}

QString RecentPictures::toSetting() const {
  QJsonArray list;
  for (const RecentPicture& entry : entries_)
    list.append(QJsonObject{{"path", entry.path}, {"import", wordOf(entry.target)}});
  return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

RecentPictures RecentPictures::fromSetting(const QString& value) {
  RecentPictures recent;
  // Text that is not valid JSON, or not an array, yields an empty array and so an empty list.
  const QJsonArray list = QJsonDocument::fromJson(value.toUtf8()).array();
  for (const QJsonValue& item : list) {
    const QString path = item[QLatin1String("path")].toString();
    const auto target = targetNamed(item[QLatin1String("import")].toString());
    const bool known = std::ranges::any_of(
        recent.entries_, [&](const RecentPicture& entry) { return entry.path == path; });
    // Of duplicate paths the first is kept; the stored list is newest first, so that is the latest
    // import.
    if (path.isEmpty() || !target || known) continue;
    recent.entries_.push_back({path, *target});
    if (recent.entries_.size() == kMost) break;
  }
  return recent;
}

RecentPictures recentPictures(const runtime::Runtime& rt) {
  return RecentPictures::fromSetting(setting(rt, kRecentKey));
}

void rememberImport(runtime::Runtime& rt, const QString& path, ImportTarget target) {
  const QFileInfo info(path);
  rt.state().lastImportFolder = info.absolutePath();
  setSetting(rt, kImportFolderKey, info.absolutePath());
  // The list is read from settings each time, so the settings value, not a copy in memory, is the
  // one that grows.
  RecentPictures recent = recentPictures(rt);
  recent.add({info.absoluteFilePath(), target});
  setSetting(rt, kRecentKey, recent.toSetting());
}

void restoreImportFolder(runtime::Runtime& rt) {
  rt.state().lastImportFolder = setting(rt, kImportFolderKey);
}

}  // namespace kelvaro::compose
