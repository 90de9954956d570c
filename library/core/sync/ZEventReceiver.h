// ZEventReceiver.h
//
// Base of every object that subscribes to events. It remembers the events it is
// subscribed to, so that destroying the receiver unsubscribes it everywhere and destroying
// an event forgets it here.
//
//   class Editor : public ZEventReceiver {
//     void OnChanged(const ChangeInfo& info);
//   };
//   control.changeEvent.Subscribe(&editor, &Editor::OnChanged);
//
// Any thread; every change runs under the event lock (ZEventLock). Destroy a receiver on
// the thread that runs its events: a handler already running elsewhere is not waited for.
// Subscribing to a sixth event allocates.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZEvent;

class ZEventReceiver {
public:
  ZEventReceiver() = default;
  // Unsubscribes from every event.
  virtual ~ZEventReceiver();
  ZEventReceiver(const ZEventReceiver&) = delete;
  ZEventReceiver& operator=(const ZEventReceiver&) = delete;

  // Records a subscription to `event` (once, however often it is recorded).
  void AttachEvent(ZEvent* event);
  // Forgets the subscription to `event`; absent: nothing.
  void DetachEvent(ZEvent* event);
  // Removes every subscriber record of this receiver from every event.
  void DetachAllEvents();

  int32_t SubscriptionCount() const;
  bool IsSubscribedTo(const ZEvent* event) const;

private:
  ZInlineArray<ZEvent*, 5> subscriptions_;
};
