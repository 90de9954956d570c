/*
 * Keeps the steps in a vector, oldest first, with a position that counts how many of them lie at
 * or before the current state. Adding cuts off what an undo left ahead, appends, trims from the
 * front and ends at the newest step; undo and redo only move the position and return a step the
 * history still owns.
 */
#include "plugin/core/ZUndoHistory.h"

#include "library/core/string/ZException.h"

#include <algorithm>

ZUndoStep::Value* ZUndoStep::Find(int32_t index) {
  for (Value& v : values)
    if (v.index == index) return &v;
  return nullptr;
}

bool ZUndoStep::AddUnique(int32_t index, double value) {
  if (Find(index)) return false;
  values.push_back({index, value});
  return true;
}

bool ZUndoHistory::Add(std::unique_ptr<ZUndoStep> step, bool merge, int32_t maximum) {
  // At position 2 of 3 this keeps one step; at position 0 the -1 is clamped to 0.
  if (position_ != Count()) Truncate(position_ - 1);
  const ZUndoStep* last = Last();
  if (merge && last && step->kind == ZUndoStep::kSettings && last->kind == ZUndoStep::kSettings &&
      step->tree.Compare(last->tree) == 0) {
    position_ = Count();
    return false;
  }
  steps_.push_back(std::move(step));
  while (Count() > maximum && Count() > 0) RemoveAt(0);
  position_ = Count();
  return true;
}

ZUndoStep& ZUndoHistory::StepBack() {
  if (position_ <= 1) throw ZException(ZString("Undo is not available."));
  --position_;
  return *steps_[size_t(position_ - 1)];
}

ZUndoStep& ZUndoHistory::StepForward() {
  if (position_ >= Count() || position_ < 0) throw ZException(ZString("Redo is not available."));
  // Returns the step at the old position, then advances: from 1 it gives steps_[1] and leaves 2.
  return *steps_[size_t(position_++)];
}

std::unique_ptr<ZUndoStep> ZUndoHistory::RemoveAt(int32_t index) {
  if (index < 0 || index >= Count()) throw ZException(ZString("Index out of range."));
  std::unique_ptr<ZUndoStep> step = std::move(steps_[size_t(index)]);
  steps_.erase(steps_.begin() + index);
  // Removing index 0 at position 2 gives 1; removing index 2 leaves it at 2.
  if (position_ > index) --position_;
  return step;
}

void ZUndoHistory::Truncate(int32_t count) {
  count = std::clamp(count, 0, Count());
  steps_.resize(size_t(count));
  position_ = std::min(position_, count);
}

void ZUndoHistory::Clear() {
  steps_.clear();
  position_ = 0;
}
