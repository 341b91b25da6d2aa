#include "runtime/picture_history.h"

#include <utility>

namespace kelvaro::runtime {

void PictureHistory::record(PictureState before) {
  for (const PictureState& state : redo_) held_ -= state.bytes();
  redo_.clear();
  held_ += before.bytes();
  undo_.push_back(std::move(before));
  trimToBudget();
}

std::optional<PictureState> PictureHistory::undo(PictureState current) {
  if (undo_.empty()) return std::nullopt;
  PictureState earlier = std::move(undo_.back());
  undo_.pop_back();
  held_ += current.bytes();
  held_ -= earlier.bytes();
  redo_.push_back(std::move(current));
  return earlier;
}

std::optional<PictureState> PictureHistory::redo(PictureState current) {
  if (redo_.empty()) return std::nullopt;
  PictureState later = std::move(redo_.back());
  redo_.pop_back();
  held_ += current.bytes();
  held_ -= later.bytes();
  undo_.push_back(std::move(current));
  return later;
}

void PictureHistory::clear() {
  undo_.clear();
  redo_.clear();
  held_ = 0;
}

// Redo steps are never dropped by the budget: record() has just emptied them,
// and undo/redo only move states between the two stacks.
void PictureHistory::trimToBudget() {
  while (held_ > budget_ && undo_.size() > 1) {
    held_ -= undo_.front().bytes();
    undo_.pop_front();
  }
}

}  // namespace kelvaro::runtime
