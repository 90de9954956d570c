/*
 * Keeps automation events in a doubly linked list whose links live in the events, so moving them
 * between lists allocates nothing. Reserve stocks a list with new events, PopFront hands one to
 * the caller, and events still linked are deleted with their list.
 */
#include "plugin/core/ZAutomationEventList.h"

#include <algorithm>

void ZAutomationEvent::Start(int32_t parameterIndex_, double from, bool subBlock_) {
  parameterIndex = parameterIndex_;
  points[0] = {0, from};
  count = 1;
  subBlock = subBlock_ ? 1 : 0;
}

double ZAutomationEvent::CurrentValue() const {
  const ZAutomationPoint& p0 = points[0];
  const ZAutomationPoint& p1 = points[1];
  if (p0.time >= 1) return p0.value;
  // Widened: times run from -2^31 to the end-of-block mark.
  const double span = double(int64_t(p1.time) - p0.time);
  if (span <= 0.0) return p1.value;
  // Evaluates the line at time 0: from 0.2 at -100 to 0.6 at 300, done is 100 of 400, giving 0.3.
  const double done = std::min(span, -double(p0.time));
  return std::clamp(p0.value + (p1.value - p0.value) * done / span, 0.0, 1.0);
}

ZAutomationEventList::~ZAutomationEventList() {
  while (ZAutomationEvent* event = PopFront()) delete event;
}

void ZAutomationEventList::PushFront(ZAutomationEvent* event) {
  event->previous = nullptr;
  event->next = head_;
  if (head_) head_->previous = event;
  else tail_ = event;
  head_ = event;
  ++count_;
}

// The event must belong to this list, since a missing neighbour makes it rewrite this list's head
// or tail.
void ZAutomationEventList::Unlink(ZAutomationEvent* event) {
  if (event->previous) event->previous->next = event->next;
  else head_ = event->next;
  if (event->next) event->next->previous = event->previous;
  else tail_ = event->previous;
  event->previous = event->next = nullptr;
  --count_;
}

ZAutomationEvent* ZAutomationEventList::PopFront() {
  ZAutomationEvent* event = head_;
  if (event) Unlink(event);
  return event;
}

ZAutomationEvent* ZAutomationEventList::Find(int32_t index) const {
  for (ZAutomationEvent* e = head_; e; e = e->next)
    if (e->parameterIndex == index) return e;
  return nullptr;
}

// Puts the whole chain before the target's events in constant time, keeping its order.
void ZAutomationEventList::MoveAllTo(ZAutomationEventList& target) {
  if (!head_) return;
  tail_->next = target.head_;
  if (target.head_) target.head_->previous = tail_;
  else target.tail_ = tail_;
  target.head_ = head_;
  target.count_ += count_;
  head_ = tail_ = nullptr;
  count_ = 0;
}

void ZAutomationEventList::Reserve(int32_t count) {
  while (count_ < count) PushFront(new ZAutomationEvent);
}
