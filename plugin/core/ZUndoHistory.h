// ZUndoHistory.h
//
// A plug-in's undo history: at most a given number of steps, each a state to return to,
// and a position that undo and redo move. A step is either a few parameter values
// (stored while the user edits) or a full settings snapshot (before loads and larger
// changes). The plug-in (ZAudioPluginBase) decides when steps are made and applies them;
// this class only keeps and moves through them.
//
//   ZUndoHistory history;
//   history.Add(std::move(step), false, 32);    // position = count
//   if (history.CanUndo()) apply(history.StepBack());
//
// Not synchronised: the owner uses it from the editor's thread and from state loads.
// Adding allocates; StepBack and StepForward throw ZException when there is no step.
#pragma once

#include "library/io/xml/ZXMLNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZUndoStep {
public:
  enum Kind : int32_t { kSettings = 0, kParameters = 1 };
  struct Value {
    int32_t index;
    double value;  // normalised
  };

  explicit ZUndoStep(Kind kind) : kind(kind), tree(ZString("Undo")) {}

  // The value recorded for `index`, or null.
  Value* Find(int32_t index);
  // Appends (index, value) unless `index` already has an entry; true when appended.
  bool AddUnique(int32_t index, double value);

  const Kind kind;
  ZXMLNode tree;               // settings steps: the plug-in's saved state
  std::vector<Value> values;   // parameter steps, in the order of recording
};

class ZUndoHistory {
public:
  int32_t Count() const { return int32_t(steps_.size()); }
  int32_t Position() const { return position_; }
  ZUndoStep* At(int32_t i) const { return i >= 0 && i < Count() ? steps_[size_t(i)].get() : nullptr; }
  ZUndoStep* Last() const { return At(Count() - 1); }

  // Position 1 with a single step still undoes: that step holds the state before it.
  bool CanUndo() const { return position_ > 1 || (position_ == 1 && Count() == 1); }
  bool CanRedo() const { return position_ < Count(); }

  // After an undo, the step of the current state and every later one are dropped first.
  // With `merge`, a settings step equal to the last settings step is discarded (false).
  // The oldest steps go while more than `maximum` remain; position := count.
  bool Add(std::unique_ptr<ZUndoStep> step, bool merge, int32_t maximum);
  // The step before the current state; throws "Undo is not available." at position 1 or 0.
  ZUndoStep& StepBack();
  // The next step; throws "Redo is not available." at the end.
  ZUndoStep& StepForward();
  // Takes step `index` out of the history; a later position moves with it. An index
  // outside the history throws "Index out of range." and changes nothing.
  std::unique_ptr<ZUndoStep> RemoveAt(int32_t index);
  // Deletes the steps from `count` on; the position is kept within the history.
  void Truncate(int32_t count);
  // Every step deleted, position 0.
  void Clear();

private:
  std::vector<std::unique_ptr<ZUndoStep>> steps_;
  int32_t position_ = 0;
};
