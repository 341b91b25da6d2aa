// The sizes the export's BLP files will have, for the tooltips of the preview
// canvases and of the quality box. Each preview canvas's icon is encoded at
// the quality box's quality, as the export does it, so a tooltip's size is
// the size of the file an export writes now.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "export/export_job.h"
#include "runtime/runtime.h"

namespace kelvaro::exporting {

struct CanvasSize {
  runtime::ControlId canvas;
  std::optional<std::int32_t> bytes;  // none: the converter or the quality refused it
};

struct PreviewSizes {
  bool built = false;  // false before the first build: nothing was measured
  QString quality;     // the quality box's text at the time
  // Each preview canvas once, in catalogue order.
  std::vector<CanvasSize> canvases;
};

// Encodes each preview canvas's icon once (kinds that share a canvas share
// its file's size). Before the first build it measures nothing.
PreviewSizes measurePreviews(runtime::Runtime& rt, const Encoder& encoder = {});

struct SizeTip {
  runtime::ControlId control;
  QString text;
};

// The tooltip of every preview canvas, its kinds' names and its file's size,
// then the quality box's: how many kinds are ticked now and their files'
// total. Before the first build they say that the icons are not built yet.
std::vector<SizeTip> sizeTips(runtime::Runtime& rt, const PreviewSizes& sizes);

}  // namespace kelvaro::exporting
