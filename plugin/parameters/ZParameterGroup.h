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
// The group also stores its parameters: all of them (StoreParameters), or the run of one
// panel (StorePanel), behind the "#" marker that says how their keys are formed.
//
//   group.StoreParameters({ZXMLStoreContext::kSave, &node});   // "#" = 1, "#Gain" = ...
//
// Registration runs on the thread that builds the plug-in; the mark is an atomic flag
// that any thread sets (a parameter changed in the GUI, by the host or by a block) and
// the next block reads and clears. Stores run on the host's or the GUI thread under the
// plug-in's lock; they allocate and throw what the XML operations throw.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZEvent.h"
#include "library/io/xml/ZPresetObject.h"

#include <atomic>
#include <cstdint>

class ZParameterBase;
class ZParameterGroup;
struct ZXMLStoreContext;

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

  // Saving writes "#" = 1; loading sets the context's short-names option (kOption) when
  // "#" is there with bit 0 set and clears it otherwise (older trees store parameters as
  // "parameter" + id).
  static void StoreFormatMarker(ZXMLStoreContext& context);
  // The marker, then every stored parameter (ids other than "~") in list order, without
  // forcing defaults. Returns the number of parameters in the list.
  virtual int32_t StoreParameters(const ZXMLStoreContext& context);
  // The marker, then `parameter` and the parameters after it up to the next top-level
  // panel (the start of the next section). False, with nothing stored, when `parameter`
  // is not in the list.
  virtual bool StorePanel(ZParameterBase* parameter, const ZXMLStoreContext& context);
  // Whether a change of any of the parameters marks this group's parameters as changed.
  void SetChangeMarksOwner(bool on);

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
