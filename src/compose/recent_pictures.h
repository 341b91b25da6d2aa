// The pictures imported lately, newest first, and the folder of the last
// one: both kept for the next run with the settings service.
#pragma once

#include <QString>
#include <vector>

#include "compose/import.h"
#include "runtime/runtime.h"

namespace kelvaro::compose {

struct RecentPicture {
  QString path;  // absolute, '/' separators
  ImportTarget target;

  bool operator==(const RecentPicture&) const = default;
  // A file deleted or moved since stays listed but cannot be opened.
  bool isAvailable() const;
};

class RecentPictures {
 public:
  static constexpr std::size_t kMost = 10;

  // Rule: the picture goes first; an earlier entry of the same file goes
  // (the file opens as its latest import), and the oldest past kMost.
  void add(RecentPicture picture);
  const std::vector<RecentPicture>& entries() const { return entries_; }

  // One settings value: a JSON array of {"path", "import"}. Reading skips
  // entries it cannot understand and keeps the first kMost.
  QString toSetting() const;
  static RecentPictures fromSetting(const QString& value);

 private:
  std::vector<RecentPicture> entries_;
};

// The list as the settings service holds it; empty without one.
RecentPictures recentPictures(const runtime::Runtime& rt);
// An import that succeeded: the picture joins the list and its folder is
// where the open dialogs start, in this run and the next.
void rememberImport(runtime::Runtime& rt, const QString& path, ImportTarget target);
// At start: the open dialogs start in the folder of the last import.
void restoreImportFolder(runtime::Runtime& rt);

}  // namespace kelvaro::compose
