/*
 * Keeps a list of events without duplicates, one entry per event even when that event holds
 * several records of the receiver; the destructor has each listed event remove the receiver before
 * the list's storage is freed.
 */
#include "library/core/sync/ZEventReceiver.h"

#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventLock.h"

namespace {

int32_t IndexOf(const ZInlineArray<ZEvent*, 5>& events, const ZEvent* event) {
  for (int32_t i = 0; i < events.Count(); ++i)
    if (events[i] == event) return i;
  return -1;
}

} // namespace

ZEventReceiver::~ZEventReceiver() {
  DetachAllEvents();
  subscriptions_.Free();
}

void ZEventReceiver::AttachEvent(ZEvent* event) {
  ZEventLock hold;
  if (IndexOf(subscriptions_, event) < 0) subscriptions_.Append(event);
}

void ZEventReceiver::DetachEvent(ZEvent* event) {
  ZEventLock hold;
  int32_t at = IndexOf(subscriptions_, event);
  if (at >= 0) subscriptions_.RemoveAt(at, true);
}

void ZEventReceiver::DetachAllEvents() {
  ZEventLock hold;
  // Takes the first entry anew each round instead of stepping an index, because the event's call
  // back into this receiver shrinks the list while the loop runs.
  while (!subscriptions_.IsEmpty()) {
    ZEvent* first = subscriptions_[0];
    first->RemoveSubscriber(this);
    // The event detaches us; should it hold no record of ours, drop it here so the
    // loop ends all the same.
    if (!subscriptions_.IsEmpty() && subscriptions_[0] == first) subscriptions_.RemoveAt(0, true);
  }
}

int32_t ZEventReceiver::SubscriptionCount() const {
  ZEventLock hold;
  return subscriptions_.Count();
}

bool ZEventReceiver::IsSubscribedTo(const ZEvent* event) const {
  ZEventLock hold;
  return IndexOf(subscriptions_, event) >= 0;
}
