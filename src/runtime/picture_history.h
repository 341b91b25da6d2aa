// Undo and redo of the working picture: the states before each change, kept
// in memory while the program runs. A state holds every canvas a change can
// touch that undo must put back (the working and the preliminary picture).
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "bitmap/bitmap.h"

namespace kelvaro::runtime {

struct PictureState {
  bitmap::BitmapBytes working;
  bitmap::BitmapBytes preliminary;

  std::size_t bytes() const { return working.size() + preliminary.size(); }
  bool operator==(const PictureState&) const = default;
};

class PictureHistory {
 public:
  // A 64 by 64 picture is 12 KB and a state two of them: the default keeps
  // well over a thousand steps and never more than this many bytes.
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;

  explicit PictureHistory(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

  // Rule: `before` is the state a change just replaced. It becomes the next
  // undo step and the redo steps are forgotten, as in every editor. The
  // oldest steps go while undo and redo together exceed the budget; the
  // newest step always stays.
  void record(PictureState before);

  // Rule: returns the state to show instead of `current`, which becomes the
  // next redo (undo) step; nothing when there is none.
  std::optional<PictureState> undo(PictureState current);
  std::optional<PictureState> redo(PictureState current);

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoSteps() const { return undo_.size(); }
  std::size_t bytesHeld() const { return held_; }
  void clear();

 private:
  void trimToBudget();

  std::size_t budget_;
  std::size_t held_ = 0;
  std::deque<PictureState> undo_;   // oldest first
  std::vector<PictureState> redo_;  // next redo last
};

}  // namespace kelvaro::runtime
