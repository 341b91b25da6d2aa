// Icons into a map: each selected kind encoded in memory and written at the
// path the game looks for it (the game layout's path, '\' between folders),
// with the bytes an export into a folder in the game layout would write.
// The window's "Export into map" and `kelvaro-cli make --into-map` call it.
#pragma once

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "icons/icon_builder.h"
#include "map/map_error.h"
#include "output/encode.h"
#include "output/map_sink.h"

namespace kelvaro::output {

struct MapExportReport {
  std::vector<std::string> written;            // paths inside the map
  std::vector<runtime::KindFailure> failures;  // kinds that could not be encoded
  std::optional<map::MapError> mapError;       // the map could not be written

  bool failed() const { return mapError.has_value() || !failures.empty(); }
};

// Where a kind's file for `baseName` goes inside a map: its game layout path,
// '\' between folders.
std::string mapPathOf(const icons::IconKind& kind, const QString& baseName);

// The icons' BLP files at their paths inside a map ('\' between folders),
// and the kinds that could not be encoded (over the size budget, say).
struct MapIconFiles {
  std::vector<MapFile> files;
  std::vector<runtime::KindFailure> failures;
};
MapIconFiles encodeIconsForMap(std::span<const icons::Icon> icons, const QString& baseName,
                               const EncodeSettings& settings);

// All or nothing: when a kind cannot be encoded, the map is not touched.
MapExportReport exportIconsIntoMap(std::span<const icons::Icon> icons, const QString& baseName,
                                   const EncodeSettings& settings, const QString& mapPath);

}  // namespace kelvaro::output
