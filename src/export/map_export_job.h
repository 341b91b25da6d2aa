// The title strip menu's "Export into map...": the kinds the export button
// would write, with the same bytes, put into a map the user picks at the
// paths where the game looks for them.
//
// What it promises the user: the map changes only through
// output::exportIconsIntoMap (a checked copy renamed over an archive map, a
// folder map file by file), so a map that refuses is left as it was and named
// in a message with the reason. The window keeps answering while a large map
// is rewritten.
#pragma once

#include <QString>

#include "export/export_job.h"
#include "output/map_export.h"
#include "runtime/runtime.h"

namespace kelvaro::exporting {

struct MapExportOutcome {
  bool confirmed = false;  // a map and a base name were chosen
  bool stopped = false;    // a close or a signal came before the map was touched
  QString mapPath;         // the map chosen, '/' separators
  output::MapExportReport report;
};

// The menu entry's handler: status text, the map dialog (opening where the
// last map was), the export's save dialog for the base name, the selected
// kinds' icons of the last build encoded at the quality box's quality (and
// the program state's size budget) and written into the map, every slot's
// `selected` back to 0, then the status line naming the map and how many
// icons went in, or a message: the kinds that could not be encoded (the map
// untouched), or the map's refusal. Before the first build it only says that
// there is nothing to export yet; while an export runs it does nothing.
MapExportOutcome exportIntoMap(runtime::Runtime& rt, const Encoder& encoder = {});

// Rule: a folder map is chosen through its war3map.w3i, so that file stands
// for its folder; any other path is the map itself.
QString mapOfChosenFile(const QString& chosen);

// The files an export into a map wrote, for the status line's tooltip: the
// map, then one path inside it per line. Empty when nothing was written.
QString mapFilesTip(const MapExportOutcome& outcome);

}  // namespace kelvaro::exporting
