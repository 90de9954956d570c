#include "library/core/sync/ZEvent.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventLock.h"
#include "library/platform/ZThisThread.h"

namespace {

bool SameSubscriber(const ZEventSubscriber& a, const ZEventSubscriber& b) {
  return a.receiver == b.receiver && a.handler == b.handler && a.invoker == b.invoker;
}

} // namespace

void ZEventRun::Attach(ZEvent* event) {
  ZEventLock hold;
  event_ = event;
  thread_ = ZThisThread::Id();
  destroyed_ = false;
  next_ = event->runs_;
  event->runs_ = this;
}

ZEventRun::~ZEventRun() {
  if (!event_) return;
  ZEventLock hold;
  if (destroyed_) return;  // the event is gone, and with it the list
  for (ZEventRun** link = &event_->runs_; *link; link = &(*link)->next_) {
    if (*link != this) continue;
    *link = next_;
    break;
  }
}

ZEvent::~ZEvent() {
  // The payload class has torn the event down; this covers the subscriber records of an
  // event that never got that far.
  Teardown(false);
  subscribers_.Free();
}

void ZEvent::ExecutePendingEvent() {
  ZEventRun run;
  run.Attach(this);
  run.direct_ = true;
  RunOldestPending(run);
}

void ZEvent::AddSubscriber(const ZEventSubscriber& record, bool once) {
  ZEventLock hold;
  if (once && HasRecordLocked(record)) return;
  subscribers_.Append(record);
  CountSubscribersLocked();
  record.receiver->AttachEvent(this);
}

void ZEvent::SubscribeLocked(const ZEventSubscriber& record) { AddSubscriber(record, false); }

void ZEvent::RemoveSubscriber(ZEventReceiver* receiver) {
  ZEventLock hold;
  bool removed = false;
  for (int32_t i = subscribers_.Count() - 1; i >= 0; --i) {
    if (subscribers_[i].receiver != receiver) continue;
    subscribers_.RemoveAt(i, true);
    removed = true;
  }
  CountSubscribersLocked();
  if (removed) receiver->DetachEvent(this);
}

int32_t ZEvent::SubscriberCount() const {
  ZEventLock hold;
  return subscribers_.Count();
}

bool ZEvent::HasRecordLocked(const ZEventSubscriber& record) const {
  for (const ZEventSubscriber& s : subscribers_)
    if (SameSubscriber(s, record)) return true;
  return false;
}

bool ZEvent::CallSubscribers(const void* payload, const char* context, ZEventRun& run, bool stopAtFailure) {
  // The subscribers of the moment the run begins; each is called only if it is still
  // subscribed when its turn comes, so a handler may unsubscribe (or destroy) the others.
  ZInlineArray<ZEventSubscriber, 8> snapshot;
  {
    ZEventLock hold;
    if (run.EventDestroyed()) return false;
    for (const ZEventSubscriber& s : subscribers_) snapshot.Append(s);
  }
  bool handled = false;
  for (const ZEventSubscriber& s : snapshot) {
    {
      ZEventLock hold;
      if (run.EventDestroyed()) break;
      if (!HasRecordLocked(s)) continue;
    }
    if (ZGuardVoid(context, [&] { s.invoker(s.receiver, s.handler, payload); }))
      handled = true;
    else if (stopAtFailure)
      break;
  }
  return handled;
}

bool ZEvent::RunningElsewhereLocked(uint32_t me) const {
  for (const ZEventRun* r = runs_; r; r = r->next_)
    if (r->thread_ != me) return true;
  return false;
}

void ZEvent::WaitForRunsElsewhere() const {
  const uint32_t me = ZThisThread::Id();
  for (;;) {
    {
      ZEventLock hold;
      if (!RunningElsewhereLocked(me)) return;
    }
    ZThisThread::Yield();
  }
}

void ZEvent::Teardown(bool dropPending) {
  const uint32_t me = ZThisThread::Id();
  for (;;) {
    {
      ZEventLock hold;
      if (!RunningElsewhereLocked(me)) {
        // Runs on this thread are handlers further up the stack: they stop touching us.
        for (ZEventRun* r = runs_; r; r = r->next_) r->destroyed_ = true;
        runs_ = nullptr;
        if (dropPending) DropPendingLocked();
        if (!subscribers_.IsEmpty()) {
          for (const ZEventSubscriber& s : subscribers_) s.receiver->DetachEvent(this);
          subscribers_.Forget();
          CountSubscribersLocked();
        }
        return;
      }
    }
    ZThisThread::Yield();
  }
}
