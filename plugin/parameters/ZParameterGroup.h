// ZParameterGroup.h
//
// The owner group of parameters: a plug-in, a module or a parameter list keeps the
// parameters registered with it, in registration order, and a parameters-changed mark
// that parameters set when they change (the next block then refreshes what depends on
// them). The group does not own its parameters.
//
//   ZParameterGroup group;
//   gain.Register(&group, "Gain", "", "");
//   group.GetParameterCount();               // 1
//
// Registration runs on the thread that builds the plug-in; the mark is an atomic flag
// that any thread sets (a parameter changed in the GUI, by the host or by a block) and
// the next block reads and clears.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZEvent.h"
#include "library/io/xml/ZPresetObject.h"

#include <atomic>
#include <cstdint>

class ZParameterBase;
class ZParameterGroup;

// The payload of the group's event: {queue (set when deferred), group, 0}.
struct ZParameterGroupEvent {
  ZEventQueue* queue;
  ZParameterGroup* group;
  intptr_t value;
};

class ZParameterGroup : public ZPresetObject {
public:
  // Bit of the change flags: parameters changed since the mark was last cleared.
  static constexpr uint8_t kParametersChanged = 4;

  ZParameterGroup() = default;
  ZParameterGroup(const ZParameterGroup&) = delete;
  ZParameterGroup& operator=(const ZParameterGroup&) = delete;

  // Appends a parameter (capacity grows to the next power of two). May allocate.
  void AddParameter(ZParameterBase* parameter) { parameters_.Append(parameter); }
  int32_t GetParameterCount() const { return parameters_.Count(); }
  ZParameterBase* GetParameter(int32_t i) const { return parameters_[i]; }
  // Frees the list; the parameters are untouched.
  virtual void ClearParameterList() { parameters_.Free(); }

  void MarkParametersChanged() { changeFlags_.fetch_or(kParametersChanged, std::memory_order_relaxed); }
  bool HaveParametersChanged() const { return (changeFlags_.load(std::memory_order_relaxed) & kParametersChanged) != 0; }
  void ClearParametersChanged() { changeFlags_.fetch_and(uint8_t(~kParametersChanged), std::memory_order_relaxed); }

  // The group's own event: a plug-in posts it after every set-up, so that whatever shows
  // the group's parameters refreshes on the thread that executes pending events.
  ZEventT<ZParameterGroupEvent>& OwnerEvent() { return ownerEvent_; }

private:
  ZInlineArray<ZParameterBase*, 0> parameters_;
  std::atomic<uint8_t> changeFlags_{0};
  ZEventT<ZParameterGroupEvent> ownerEvent_;
};
