/*
 * Finds a control's parent by matching layout names, and adds each ancestor's offset to place a
 * control in window coordinates.
 */
#include "runtime/control_ids.h"

namespace kelvaro::runtime {

std::optional<ControlId> parentOf(ControlId id) {
  const std::string_view parent = id.entry().parent;
  if (parent.empty()) return std::nullopt;
  for (ControlId candidate : kAllControls) {
    // The first matching row wins; a name that matches no row ends the chain.
    if (candidate.layoutName() == parent) return candidate;
  }
  return std::nullopt;
}

QRect windowPlace(ControlId id) {
  QRect place = id.entry().place;
  for (auto parent = parentOf(id); parent; parent = parentOf(*parent)) {
    place.translate(parent->entry().place.topLeft());
  }
  return place;
}

}  // namespace kelvaro::runtime
