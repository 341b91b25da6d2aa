// Icons to the files a map receives: each kind encoded in memory exactly as
// an export into a folder in the game layout encodes it, at that layout's
// path with '\' between folders. A caller that puts several pictures' icons
// into one map gathers their files and writes the map once (writeIntoMap),
// rather than rewriting the map per picture.
#pragma once

#include <QString>
#include <span>
#include <vector>

#include "icons/icon_builder.h"
#include "output/encode.h"
#include "output/map_sink.h"
#include "system/problems.h"

namespace kelvaro::output {

struct IconFiles {
  std::vector<MapFile> files;                  // slot order
  std::vector<runtime::KindFailure> failures;  // fileName: the game layout's path, '/'
};

// Rule: every kind's file or its failure; kinds that share a picture (the
// disabled ones) share its bytes, encoded once.
IconFiles iconFilesForMap(std::span<const icons::Icon> icons, const QString& baseName,
                          const EncodeSettings& settings);

}  // namespace kelvaro::output
