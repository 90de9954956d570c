// ZEventForwarder.h
//
// Passes one event's payloads on to another event of the same payload type: a payload
// that came through a queue is queued again for the target's subscribers (nothing when
// it has none), one run at once (no queue) runs the target's subscribers at once. The
// caption bar forwards a sub-control button's event this way; editors forward their
// children's changes.
//
//   ZEventForwarder<ZControlEventInfo> forward(&panel->changeEvent);
//   button->changeEvent.Subscribe(&forward, &ZEventForwarder<ZControlEventInfo>::Forward);
//
// The thread that runs the source event; the target must outlive the forwarder's
// subscription.
#pragma once

#include "library/core/sync/ZEvent.h"

template <class P>
class ZEventForwarder : public ZEventReceiver {
public:
  explicit ZEventForwarder(ZEventT<P>* target) : target_(target) {}

  void Forward(const P& payload) {
    if (!target_) return;
    if (payload.queue)
      target_->AppendPendingEvent(payload.queue, payload);
    else
      target_->ExecuteImmediately(payload);
  }

private:
  ZEventT<P>* target_;
};
