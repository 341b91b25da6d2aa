/*
 * Turns icons into map files: each icon gets its path in the game layout, then either copies the
 * bytes already encoded for an equal picture or is encoded itself, and a failed encoding becomes a
 * failure for that kind.
 */
#include "output/map_icon_files.h"

#include <algorithm>
#include <utility>

#include "map/game_paths.h"
#include "output/layout.h"

namespace kelvaro::output {

IconFiles iconFilesForMap(std::span<const icons::Icon> icons, const QString& baseName,
                          const EncodeSettings& settings) {
  IconFiles result;
  // Which earlier icon's file holds the same picture's bytes.
  std::vector<std::pair<const bitmap::BitmapBytes*, std::size_t>> encoded;
  for (const icons::Icon& icon : icons) {
    const QString file = kindFilePath(*icon.kind, baseName, Layout::Game);
    const std::string path = map::toArchivePath(file.toStdString());
    const auto same = std::find_if(encoded.begin(), encoded.end(),
                                   [&](const auto& seen) { return *seen.first == icon.picture; });
    if (same != encoded.end()) {
      // Stored indices stay valid because `files` only grows.
      result.files.push_back({path, result.files[same->second].bytes});
      continue;
    }
    auto bytes = encodeIcon(icon.picture, settings);
    if (!bytes) {
      result.failures.push_back({icon.kind->slot, file, bytes.error()});
      continue;
    }
    // The index is taken before the push, so it names this entry; failed pictures are never
    // recorded, so they are encoded again.
    encoded.emplace_back(&icon.picture, result.files.size());
    result.files.push_back({path, std::move(bytes).value()});
  }
  return result;
}

}  // namespace kelvaro::output
