/*
 * Encodes the selected icons into BLP bytes, each paired with its path inside a map, and writes
 * them into a map in one call. encodeIconsForMap collects both the files and the per-kind encode
 * failures. exportIconsIntoMap hands the whole file list to writeIntoMap only when that failure
 * list is empty.
 */
#include "output/map_export.h"

#include "map/game_paths.h"
#include "output/layout.h"

namespace kelvaro::output {

std::string mapPathOf(const icons::IconKind& kind, const QString& baseName) {
  // This is the same game-layout relative path a folder export would use, turned into the map's
  // form by toArchivePath.
  return map::toArchivePath(kindFilePath(kind, baseName, Layout::Game).toStdString());
}

MapIconFiles encodeIconsForMap(std::span<const icons::Icon> icons, const QString& baseName,
                               const EncodeSettings& settings) {
  MapIconFiles out;
  EncodedPictures encoded(settings);
  for (const icons::Icon& icon : icons) {
    const QString path = kindFilePath(*icon.kind, baseName, Layout::Game);
    auto blp = encoded.of(icon.picture);
    if (!blp) {
      // A failed kind is recorded under its game-layout path with '/' separators, and the
      // remaining kinds are still encoded.
      out.failures.push_back(runtime::KindFailure{icon.kind->slot, path, blp.error()});
      continue;
    }
    out.files.push_back(MapFile{mapPathOf(*icon.kind, baseName), **blp});
  }
  return out;
}

MapExportReport exportIconsIntoMap(std::span<const icons::Icon> icons, const QString& baseName,
                                   const EncodeSettings& settings, const QString& mapPath) {
  MapExportReport report;
  MapIconFiles encoded = encodeIconsForMap(icons, baseName, settings);
  report.failures = std::move(encoded.failures);
  // Any encode failure returns here, before writeIntoMap, so the map is not touched.
  if (!report.failures.empty()) return report;
  auto written = writeIntoMap(mapPath, encoded.files);
  if (written) {
    report.written = std::move(written->written);
  } else {
    report.mapError = written.error();
  }
  return report;
}

}  // namespace kelvaro::output
