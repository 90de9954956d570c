#include "plugin/core/ZAutomationInterpolation.h"

#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZAutomationEventList.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>

void ZAutomationInterpolation::SetCurrentValue(const ZAutomationEvent& event, double value) {
  if (ZParameterBase* parameter = plugin_.table_.ParameterAt(event.parameterIndex)) parameter->SetNormalized(value);
}

void ZAutomationInterpolation::Release(ZAutomationEvent* event) {
  plugin_.pendingAutomation_.Unlink(event);
  plugin_.freeAutomation_.PushFront(event);
}

int32_t ZAutomationInterpolation::Prepare(int32_t frames, int32_t& maximum, int32_t smartLength) {
  frames = std::max(frames, 1);
  int32_t length = std::max(std::min(frames, maximum), 1);
  ZAutomationEventList& pending = plugin_.pendingAutomation_;
  blockLeft_ = frames;

  if (resetRequested_ || pending.IsEmpty()) {
    resetRequested_ = false;
    for (ZAutomationEvent* e = pending.First(); e; e = e->next) SetCurrentValue(*e, e->FinalValue());
    // Held by the caller for the block; a failed try leaves the events for the next block.
    // An empty list has nothing to hand back (the usual block: no lock round).
    if (!pending.IsEmpty() && plugin_.ParameterLock().Lock(false, true, false)) {
      pending.MoveAllTo(plugin_.freeAutomation_);
      plugin_.ParameterLock().Unlock(true);
    }
    remaining_ = 0;
    plugin_.unscheduledEvent_.store(false, std::memory_order_relaxed);
    return length;
  }

  plugin_.unscheduledEvent_.store(false, std::memory_order_relaxed);
  bool smart = false;
  for (ZAutomationEvent* e = pending.First(); e; e = e->next) {
    if (e->points[1].time == ZAutomationEvent::kEndOfBlock) e->points[1].time = frames;
    length = std::min(length, e->NextTime());
    smart = smart || e->subBlock != 0;
  }
  if (smart) {
    maximum = std::max(smartLength, 1);
    length = std::min(length, maximum);
  }
  length = std::max(length, 1);
  for (ZAutomationEvent* e = pending.First(); e; e = e->next) SetCurrentValue(*e, e->CurrentValue());
  remaining_ = length < frames ? frames : 0;
  return length;
}

int32_t ZAutomationInterpolation::Process(int32_t done, int32_t maximum) {
  int32_t result = std::max(maximum, 1);
  blockLeft_ = std::max(blockLeft_ - done, 0);
  ZAutomationEventList& pending = plugin_.pendingAutomation_;
  for (ZAutomationEvent* e = pending.First(), *next; e; e = next) {
    next = e->next;
    for (int32_t i = 0; i < e->count; ++i) {
      ZAutomationPoint& point = e->points[i];
      // A point without a position scheduled during this block ends with the block; one
      // scheduled after its last sub-block is placed by the next Prepare.
      if (point.time == ZAutomationEvent::kEndOfBlock) {
        if (blockLeft_ > 0) point.time = blockLeft_;
        continue;
      }
      point.time = int32_t(std::max<int64_t>(int64_t(point.time) - done, INT32_MIN));
    }
    // Points passed in this sub-block are dropped; the ramp continues between the next two.
    while (e->points[1].time <= 0 && e->count > 2) {
      std::copy(e->points + 1, e->points + e->count, e->points);
      --e->count;
    }
    SetCurrentValue(*e, e->CurrentValue());
    if (e->points[1].time > 0) {
      result = std::min(result, e->NextTime());
      continue;
    }
    SetCurrentValue(*e, e->FinalValue());
    Release(e);
  }
  remaining_ -= done;
  return std::max(result, 1);
}

void ZAutomationInterpolation::Finish() {
  ZAutomationEventList& pending = plugin_.pendingAutomation_;
  for (ZAutomationEvent* e = pending.First(), *next; e; e = next) {
    next = e->next;
    SetCurrentValue(*e, e->CurrentValue());
    if (e->count <= 2 && e->points[1].time <= 0) Release(e);
  }
  remaining_ = 0;
  blockLeft_ = 0;
}
