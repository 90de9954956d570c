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
//   changed.TryExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, control, 0}); // audio thread
//
// Any thread may subscribe, post, cancel and destroy while the framework runs (before
// start-up and after shut-down the event lock is off: one thread only). Lists and pending
// payloads change under the event lock (ZEventLock), which is never held while a handler
// runs, so a handler may subscribe, unsubscribe, post and destroy its event. Firing never
// takes the lock: the subscriber list is a published copy that readers take without one
// (a change publishes a new copy; old copies go once no run is under way). A run calls
// the subscribers present when it began that are still subscribed when their turn comes.
// Handlers' exceptions never leave a run: a ZException is dropped, anything else reported
// once as "SYSTEM EXCEPTION!". Destroying an event or cancelling its pending payloads
// waits for runs of it on other threads to end (a run on the calling thread, a handler
// further up, is not waited for); never do either while holding the event lock or a lock
// its handlers take. Subscribing allocates; firing never does. The coalescing posts
// (ExecuteLater, TryExecuteLater) neither wait nor allocate (the queue takes the payload
// in at its next locked look); AppendPendingEvent waits for the lock and allocates beyond
// the inline room (one pending payload, 32 queue entries). A subscriber that subscribed
// before a post or fire began is always seen.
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

// One run of an event's subscribers, a stack record. While it is attached, destroying the
// event on another thread waits, and destroying it on the run's own thread (from a
// handler) marks the run so that it stops touching the event. Attaching and detaching
// never wait and never allocate.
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
  // The run this thread was in when this one began.
  ZEventRun* outer_ = nullptr;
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
  bool HasSubscribersLocked() const { return list_.load(std::memory_order_relaxed) != nullptr; }
  // Calls the subscribers with `payload`, each guarded with `context` as its report label.
  // True when at least one handler returned normally. With `stopAtFailure`, a handler that
  // throws ends the run. `run` must be attached.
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

  // The try post's slot: idle, being written by the posting thread, or posted (the event
  // stands in its queue's list of try posts, ZEventQueue::PushTryPost).
  enum : uint8_t { kTryIdle, kTryWriting, kTryPosted };
  // Claims the slot for a post; false when a try post waits already.
  bool ClaimTryPost() {
    uint8_t idle = kTryIdle;
    return tryState_.compare_exchange_strong(idle, kTryWriting, std::memory_order_acquire, std::memory_order_relaxed);
  }
  // The slot's payload is written: the event joins `queue`'s try posts.
  void PublishTryPost(ZEventQueue* queue);
  // Under the event lock: a try post of this event waiting in its queue's list moves into
  // the pending payloads first (every such post of that queue does).
  void TakeOwnTryPostLocked();
  // Under the event lock, from the queue: the slot's payload joins the pending payloads
  // (coalescing) with its queue entry, and the slot is idle again.
  virtual void TakeTryPostLocked(ZEventQueue* queue) = 0;
  // True while a try post waits in a queue's list.
  bool TryPostWaiting() const { return tryState_.load(std::memory_order_acquire) == kTryPosted; }
  void EndTryPost() { tryState_.store(kTryIdle, std::memory_order_release); }

private:
  friend class ZEventQueue;
  friend class ZEventRun;

  // A published list: never changed once readers may see it.
  struct SubscriberList {
    int32_t count;
    SubscriberList* retired;  // the chain of copies that wait for the runs to end
    ZEventSubscriber entries[1];
  };
  static SubscriberList* MakeList(int32_t count);
  static bool Contains(const SubscriberList* list, const ZEventSubscriber& record);
  // Under the event lock: makes `list` (may be null) the current one; the old copy goes
  // as soon as no run is under way.
  void PublishLocked(SubscriberList* list);
  void FreeRetiredLocked(bool force);
  // A run of another thread than the calling one is attached.
  bool RunningElsewhere() const;

  std::atomic<SubscriberList*> list_{nullptr};
  SubscriberList* retired_ = nullptr;  // under the event lock
  // The list's length for the lock-free look of posts and fires.
  std::atomic<int32_t> subscriberCount_{0};
  // Runs attached to this event on any thread.
  std::atomic<int32_t> runs_{0};
  std::atomic<uint8_t> tryState_{kTryIdle};
  ZEventQueue* tryQueue_ = nullptr;  // written with the slot
  ZEvent* tryNext_ = nullptr;        // the next event in the queue's list of try posts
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
  // payload is already pending (the new one is dropped); otherwise the payload, its queue
  // word set, waits for `queue`. Never waits for the event lock and never allocates,
  // whatever other threads hold: the queue takes the payload into its entries at its next
  // locked look (a pump at the latest), before any later post, coalescing there with a
  // payload pending already.
  bool ExecuteLater(ZEventQueue* queue, const P& payload)
    requires ZDeferrablePayload<P>
  {
    if (!queue || !MayHaveSubscribers()) return false;
    TryPost(queue, payload);
    return true;
  }
  // The audio thread's post: ExecuteLater, also true when there is nobody to tell. It is
  // never refused.
  bool TryExecuteLater(ZEventQueue* queue, const P& payload)
    requires ZDeferrablePayload<P>
  {
    if (queue && MayHaveSubscribers()) TryPost(queue, payload);
    return true;
  }
  // Plain post: every payload is stored and runs once, oldest first. Waits for the event
  // lock; allocates beyond the inline room.
  bool AppendPendingEvent(ZEventQueue* queue, const P& payload)
    requires ZDeferrablePayload<P>
  {
    return Post(queue, payload);
  }

  void CancelPending() override;
  int32_t PendingCount() const override;

private:
  bool Post(ZEventQueue* queue, const P& payload);
  void TryPost(ZEventQueue* queue, const P& payload) {
    // A try post waiting already takes this one's place.
    if (!ClaimTryPost()) return;
    tryPayload_ = payload;
    tryPayload_.queue = queue;
    PublishTryPost(queue);
  }
  void RunOldestPending(ZEventRun& run) override;
  void DropPendingLocked() override;
  void ForgetQueueLocked(ZEventQueue* queue) override;
  void TakeTryPostLocked(ZEventQueue* queue) override;

  ZInlineArray<P, 1, ZArrayHeap::kAligned> pending_;
  P tryPayload_{};
};

template <class P>
bool ZEventT<P>::Post(ZEventQueue* queue, const P& payload) {
  if (!queue || !MayHaveSubscribers()) return false;
  ZEventLock hold;
  if (!HasSubscribersLocked()) return false;
  // A try post of this event came first.
  TakeOwnTryPostLocked();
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
    if (run.EventDestroyed()) return;
    if (run.IsDirect()) TakeOwnTryPostLocked();
    if (pending_.IsEmpty()) return;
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
    TakeOwnTryPostLocked();
    if (!pending_.IsEmpty()) DropPendingLocked();
  }
  WaitForRunsElsewhere();
}

template <class P>
int32_t ZEventT<P>::PendingCount() const {
  ZEventLock hold;
  // A waiting try post counts where the pump will keep it.
  return pending_.Count() + (TryPostWaiting() && pending_.IsEmpty() ? 1 : 0);
}

template <class P>
void ZEventT<P>::TakeTryPostLocked(ZEventQueue* queue) {
  if (!TryPostWaiting()) return;
  P entry = tryPayload_;
  EndTryPost();
  if constexpr (ZDeferrablePayload<P>) {
    // Accepted while it had subscribers; a payload pending already takes its place.
    if (!pending_.IsEmpty()) return;
    pending_.Append(entry);
    try {
      queue->AddEntryLocked(this);
    } catch (...) {
      // The heap failed on the pumping thread: this post is dropped, as a failed post is.
      pending_.RemoveAt(pending_.Count() - 1);
    }
  }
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
