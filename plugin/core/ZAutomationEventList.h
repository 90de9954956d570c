// ZAutomationEventList.h
//
// Pending automation of a plug-in: one ZAutomationEvent per parameter whose processing
// value is on its way to a value the host or a controller asked for, as a ramp of up to
// 64 points {event time, normalised value} inside the coming blocks. A plug-in keeps two
// lists, the pending events and the free ones; events move between them and are only
// deleted with the plug-in, so that scheduling on the audio thread never allocates once
// the free list was filled (Reserve, done when the parameter table is built).
//
//   ZAutomationEventList pending, spare;
//   spare.Reserve(parameterCount);                  // off the audio thread; allocates
//   ZAutomationEvent* e = spare.PopFront();          // null when empty
//   e->Start(index, 0.2, false);
//   e->points[1] = {1024, 0.8};
//   e->count = 2;
//   pending.PushFront(e);
//   pending.Find(index);                             // e
//
// Not synchronised: the plug-in's parameter lock guards both lists. Only Reserve and
// the destructor allocate or free.
#pragma once

#include <cstdint>

struct ZAutomationPoint {
  int32_t time;
  double value;
};

struct ZAutomationEvent {
  static constexpr int32_t kMaxPoints = 64;
  // A point time meaning "at the end of the block": the host gave no position.
  static constexpr int32_t kEndOfBlock = 0x7fffffff;

  // Makes a fresh two-point ramp's start: point 0 = (0, from); count 1 (the caller adds
  // point 1), sub-block flag as given.
  void Start(int32_t parameterIndex, double from, bool subBlock);
  // The last point's value: where the ramp ends.
  double FinalValue() const { return points[count - 1].value; }
  // The value at time 0 of a ramp from point 0 to point 1 (linear, clamped to 0..1):
  // point 1's value once it is reached, point 0's while point 0 lies ahead.
  double CurrentValue() const;
  // The nearest time ahead that a sub-block should end at: point 0's time when it is at
  // least 1, else point 1's.
  int32_t NextTime() const { return points[0].time >= 1 ? points[0].time : points[1].time; }

  ZAutomationEvent* previous = nullptr;
  ZAutomationEvent* next = nullptr;
  int32_t parameterIndex = -1;
  ZAutomationPoint points[kMaxPoints] = {};
  int8_t count = 0;
  uint8_t subBlock = 0;
};

class ZAutomationEventList {
public:
  ZAutomationEventList() = default;
  // Deletes every event still linked.
  ~ZAutomationEventList();
  ZAutomationEventList(const ZAutomationEventList&) = delete;
  ZAutomationEventList& operator=(const ZAutomationEventList&) = delete;

  ZAutomationEvent* First() const { return head_; }
  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  void PushFront(ZAutomationEvent* event);
  // Unlinks `event`, which must be in this list.
  void Unlink(ZAutomationEvent* event);
  // Unlinks and returns the first event; null when the list is empty.
  ZAutomationEvent* PopFront();
  // The first event (from the head) of parameter `index`, or null.
  ZAutomationEvent* Find(int32_t index) const;
  // Moves every event to the front of `target`, keeping their order.
  void MoveAllTo(ZAutomationEventList& target);
  // Adds new events until the list holds at least `count`. Allocates: not for the
  // audio thread; std::bad_alloc leaves what was added.
  void Reserve(int32_t count);

private:
  ZAutomationEvent* head_ = nullptr;
  ZAutomationEvent* tail_ = nullptr;
  int32_t count_ = 0;
};
