// ZEvent.h
//
// The framework's observer mechanism. An owner fires a ZEventT<P> at once (every
// subscriber called before it returns) or defers it: the payload waits in the event and
// the event stands in a ZEventQueue until whoever pumps that queue runs it (the GUI queue
// is pumped by the GUI timer, so work posted from any thread runs on the GUI thread).
//
//   struct ChangeInfo { ZEventQueue* queue; ZControl* control; intptr_t value; };  // queue first
//   ZEventT<ChangeInfo> changed;
//   changed.Subscribe(&editor, &Editor::OnChanged);    // void Editor::OnChanged(const ChangeInfo&)
//   changed.ExecuteImmediately({nullptr, control, 0});
//   changed.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, control, 0});   // coalesces
//
// Any thread may subscribe, post, cancel and destroy while the framework runs (before
// start-up and after shut-down the event lock is off: one thread only). Lists change under
// the event lock (ZEventLock), which is never held while a handler runs, so a handler may subscribe,
// unsubscribe, post and destroy its event. A run calls the subscribers present when it
// began that are still subscribed when their turn comes. Handlers' exceptions never leave
// a run: a ZException is dropped, anything else reported once as "SYSTEM EXCEPTION!".
// Destroying an event or cancelling its pending payloads waits for runs of it on other
// threads to end (a run on the calling thread, a handler further up, is not waited for);
// never do either while holding the event lock or a lock its handlers take. Posting allocates only
// beyond the inline room (one pending payload, 32 queue entries); a run allocates only for
// more than eight subscribers. An event nobody subscribes to is posted and fired without
// the event lock (its subscriber count is read atomically): a subscriber that subscribed
// before the post or fire began is always seen. TryExecuteLater is the post that neither
// waits nor allocates.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZEventLock.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZEventReceiver.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

class ZEvent;
class ZEventQueue;

// A member function of the receiver's class, kept as its two words (code and this
// adjustment; the adjustment is 0 when the code is null).
struct ZEventHandler {
  uintptr_t code = 0;
  intptr_t adjustment = 0;
  bool operator==(const ZEventHandler&) const = default;
};

// Calls `handler` on `receiver` with the payload `payload` points to.
using ZEventInvoker = void (*)(ZEventReceiver* receiver, const ZEventHandler& handler, const void* payload);

struct ZEventSubscriber {
  ZEventReceiver* receiver;
  ZEventHandler handler;
  ZEventInvoker invoker;
};

using ZEventSubscriberArray = ZInlineArray<ZEventSubscriber, 2>;

// One run of an event's subscribers, a stack record. While it is attached, destroying the
// event on another thread waits, and destroying it on the run's own thread (from a
// handler) marks the run so that it stops touching the event.
class ZEventRun {
public:
  ZEventRun() = default;
  ~ZEventRun();
  ZEventRun(const ZEventRun&) = delete;
  ZEventRun& operator=(const ZEventRun&) = delete;

  void Attach(ZEvent* event);
  bool EventDestroyed() const { return destroyed_; }
  // A run outside the queue (ExecutePendingEvent): the payload's queue entry goes too, so
  // no entry outlives the event.
  bool IsDirect() const { return direct_; }

private:
  friend class ZEvent;
  ZEvent* event_ = nullptr;
  ZEventRun* next_ = nullptr;
  uint32_t thread_ = 0;
  bool destroyed_ = false;
  bool direct_ = false;
};

// The part of every event that does not depend on the payload type; queues and receivers
// hold events through it.
class ZEvent : public ZEventReceiver {
public:
  ~ZEvent() override;

  // Runs the subscribers with the oldest pending payload, which leaves the list first.
  // Nothing pending: nothing happens.
  void ExecutePendingEvent();
  // Drops every pending payload and its queue entries without calling anybody, then
  // waits while a run of the event on another thread goes on: what the handlers reach may
  // go once this returns.
  virtual void CancelPending() = 0;
  // Removes every record of `receiver`; when there was one, the receiver forgets this event.
  virtual void RemoveSubscriber(ZEventReceiver* receiver);
  // Appends a copy of a complete record and attaches its receiver.
  void SubscribeLocked(const ZEventSubscriber& record);

  int32_t SubscriberCount() const;
  // Read without the lock: false when the list was empty as the call read it; a
  // subscription that happened before the call is always seen.
  bool MayHaveSubscribers() const { return subscriberCount_.load(std::memory_order_acquire) != 0; }
  virtual int32_t PendingCount() const = 0;

protected:
  ZEvent() = default;

  // Appends a record; with `once`, not when the same receiver and handler are there.
  void AddSubscriber(const ZEventSubscriber& record, bool once);
  // Under the event lock.
  bool HasSubscribersLocked() const { return !subscribers_.IsEmpty(); }
  // Calls the subscribers with `payload`, each guarded with `context` as its report label.
  // True when at least one handler returned normally.
  // With `stopAtFailure`, a handler that throws ends the run.
  bool CallSubscribers(const void* payload, const char* context, ZEventRun& run, bool stopAtFailure = false);
  // Unhooks the event from runs and receivers and, with `dropPending`, from queues; the
  // payload class's destructor calls it first. Waits while another thread runs the event.
  void Teardown(bool dropPending);
  // Returns once no other thread runs the event (runs of the calling thread go on).
  void WaitForRunsElsewhere() const;

  // Takes the oldest pending payload and runs the subscribers with it.
  virtual void RunOldestPending(ZEventRun& run) = 0;
  // Under the event lock: removes the event from the queues of its pending payloads and
  // forgets them.
  virtual void DropPendingLocked() = 0;
  // Under the event lock: forgets the pending payloads posted to `queue`, which is going.
  virtual void ForgetQueueLocked(ZEventQueue* queue) = 0;

private:
  friend class ZEventQueue;
  friend class ZEventRun;

  bool HasRecordLocked(const ZEventSubscriber& record) const;
  // Under the event lock: a run of another thread than `me` is attached.
  bool RunningElsewhereLocked(uint32_t me) const;
  // Under the event lock, after every change of the list.
  void CountSubscribersLocked() { subscriberCount_.store(subscribers_.Count(), std::memory_order_release); }

  ZEventSubscriberArray subscribers_;
  // The list's length for the lock-free look of posts and fires.
  std::atomic<int32_t> subscriberCount_{0};
  ZEventRun* runs_ = nullptr;
};

// A payload that can be deferred begins with the queue it was posted to (null when it is
// fired at once).
template <class P>
concept ZDeferrablePayload = requires(P p) {
  { p.queue } -> std::same_as<ZEventQueue*&>;
};

template <class R, class P>
void ZInvokeEventHandler(ZEventReceiver* receiver, const ZEventHandler& handler, const void* payload) {
  void (R::*method)(const P&);
  static_assert(sizeof(method) == sizeof(ZEventHandler), "member function pointers are two words");
  std::memcpy(static_cast<void*>(&method), &handler, sizeof(method));
  if (!method) return;
  (static_cast<R*>(receiver)->*method)(*static_cast<const P*>(payload));
}

// An event with payload P: a small trivially copyable record passed by value.
template <class P>
class ZEventT : public ZEvent {
  static_assert(std::is_trivially_copyable_v<P>, "payloads are copied as bytes");

public:
  using Payload = P;

  ZEventT() = default;
  ~ZEventT() override { Teardown(true); }

  // The record that subscribes `handler` of `receiver`.
  template <class R>
  static ZEventSubscriber MakeSubscriber(R* receiver, void (R::*handler)(const P&)) {
    static_assert(std::is_base_of_v<ZEventReceiver, R>, "subscribers are event receivers");
    ZEventSubscriber record{static_cast<ZEventReceiver*>(receiver), {}, &ZInvokeEventHandler<R, P>};
    std::memcpy(static_cast<void*>(&record.handler), &handler, sizeof(record.handler));
    if (record.handler.code == 0) record.handler.adjustment = 0;
    return record;
  }

  // Appends a subscriber; the same receiver and handler may stand several times.
  template <class R>
  void Subscribe(R* receiver, void (R::*handler)(const P&)) {
    AddSubscriber(MakeSubscriber(receiver, handler), false);
  }
  // As Subscribe, but nothing is added when the receiver already has this handler here.
  template <class R>
  void SubscribeOnce(R* receiver, void (R::*handler)(const P&)) {
    AddSubscriber(MakeSubscriber(receiver, handler), true);
  }

  // Calls every subscriber now, on this thread, with the caller's payload. True when at
  // least one handler returned normally.
  bool ExecuteImmediately(const P& payload) {
    if (!MayHaveSubscribers()) return false;
    ZEventRun run;
    run.Attach(this);
    return CallSubscribers(&payload, "ZEvent::ExecuteImmediately", run);
  }
  // As ExecuteImmediately, but a handler that throws ends the run: later subscribers are
  // not called, and its failure is reported with `context`.
  bool ExecuteImmediatelyUntilFailure(const P& payload, const char* context) {
    if (!MayHaveSubscribers()) return false;
    ZEventRun run;
    run.Attach(this);
    return CallSubscribers(&payload, context, run, true);
  }

  // Coalescing post: false (nothing stored) without subscribers or queue; true when a
  // payload is already pending (the new one is dropped); otherwise stores the payload with
  // its queue word set and enters the event in `queue`.
  bool ExecuteLater(ZEventQueue* queue, const P& payload)
    requires ZDeferrablePayload<P>
  {
    return Post(queue, payload, true);
  }
  // The audio thread's coalescing post: as ExecuteLater, but it never waits for the event
  // lock and never allocates. True when done (stored, already pending, or nobody to tell);
  // false when the lock was busy or the queue would have to grow: post again later.
  bool TryExecuteLater(ZEventQueue* queue, const P& payload)
    requires ZDeferrablePayload<P>
  {
    if (!queue || !MayHaveSubscribers()) return true;
    ZEventTryLock hold;
    if (!hold.Held()) return false;
    if (!HasSubscribersLocked() || !pending_.IsEmpty()) return true;
    if (pending_.AppendAllocates() || !queue->AddWithoutAllocating(this)) return false;
    P entry = payload;
    entry.queue = queue;
    pending_.Append(entry);
    return true;
  }
  // Plain post: as ExecuteLater, but every payload is stored and runs once, oldest first.
  bool AppendPendingEvent(ZEventQueue* queue, const P& payload)
    requires ZDeferrablePayload<P>
  {
    return Post(queue, payload, false);
  }

  void CancelPending() override;
  int32_t PendingCount() const override;

private:
  bool Post(ZEventQueue* queue, const P& payload, bool coalesce);
  void RunOldestPending(ZEventRun& run) override;
  void DropPendingLocked() override;
  void ForgetQueueLocked(ZEventQueue* queue) override;

  ZInlineArray<P, 1, ZArrayHeap::kAligned> pending_;
};

template <class P>
bool ZEventT<P>::Post(ZEventQueue* queue, const P& payload, bool coalesce) {
  if (!queue || !MayHaveSubscribers()) return false;
  ZEventLock hold;
  if (!HasSubscribersLocked()) return false;
  if (coalesce && !pending_.IsEmpty()) return true;
  P entry = payload;
  entry.queue = queue;
  pending_.Append(entry);
  try {
    queue->Add(this);
  } catch (...) {
    pending_.RemoveAt(pending_.Count() - 1);
    throw;
  }
  return true;
}

template <class P>
void ZEventT<P>::RunOldestPending(ZEventRun& run) {
  P payload;
  {
    ZEventLock hold;
    if (run.EventDestroyed() || pending_.IsEmpty()) return;
    payload = pending_[0];
    pending_.RemoveAt(0);
    if constexpr (ZDeferrablePayload<P>) {
      if (run.IsDirect() && payload.queue) payload.queue->RemoveOne(this);
    }
  }
  CallSubscribers(&payload, "ZEvent::ExecutePendingEvent", run);
}

template <class P>
void ZEventT<P>::CancelPending() {
  {
    ZEventLock hold;
    if (!pending_.IsEmpty()) DropPendingLocked();
  }
  WaitForRunsElsewhere();
}

template <class P>
int32_t ZEventT<P>::PendingCount() const {
  ZEventLock hold;
  return pending_.Count();
}

template <class P>
void ZEventT<P>::DropPendingLocked() {
  if constexpr (ZDeferrablePayload<P>) {
    // Each payload knows its queue; the event leaves every queue it stands in.
    for (int32_t i = 0; i < pending_.Count(); ++i) {
      ZEventQueue* queue = pending_[i].queue;
      bool seen = false;
      for (int32_t j = 0; j < i && !seen; ++j) seen = pending_[j].queue == queue;
      if (!seen) queue->Remove(this);
    }
  }
  pending_.Forget();
}

template <class P>
void ZEventT<P>::ForgetQueueLocked(ZEventQueue* queue) {
  if constexpr (ZDeferrablePayload<P>) {
    for (int32_t i = pending_.Count() - 1; i >= 0; --i)
      if (pending_[i].queue == queue) pending_.RemoveAt(i);
  }
}
