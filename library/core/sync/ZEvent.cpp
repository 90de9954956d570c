#include "library/core/sync/ZEvent.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventLock.h"
#include "library/platform/ZThisThread.h"

#include <cstdlib>
#include <new>

namespace {

bool SameSubscriber(const ZEventSubscriber& a, const ZEventSubscriber& b) {
  return a.receiver == b.receiver && a.handler == b.handler && a.invoker == b.invoker;
}

// The runs under way on this thread, innermost first: a handler that destroys its event
// marks them, and the event waits only for runs elsewhere.
constinit thread_local ZEventRun* t_runs = nullptr;

} // namespace

void ZEventRun::Attach(ZEvent* event) {
  // Counted before the list is read (both sequentially consistent), so a change that
  // publishes a new list and then finds no run frees the old copy only when no run can
  // still be reading it.
  event->runs_.fetch_add(1, std::memory_order_seq_cst);
  event_ = event;
  destroyed_ = false;
  outer_ = t_runs;
  t_runs = this;
}

ZEventRun::~ZEventRun() {
  if (!event_) return;
  // Runs end in the reverse order of their start on one thread.
  for (ZEventRun** link = &t_runs; *link; link = &(*link)->outer_) {
    if (*link != this) continue;
    *link = outer_;
    break;
  }
  if (!destroyed_) event_->runs_.fetch_sub(1, std::memory_order_release);
}

ZEvent::~ZEvent() {
  // The payload class has torn the event down; this covers the subscriber records of an
  // event that never got that far.
  Teardown(false);
  FreeRetiredLocked(true);
}

ZEvent::SubscriberList* ZEvent::MakeList(int32_t count) {
  void* block = std::malloc(sizeof(SubscriberList) + sizeof(ZEventSubscriber) * size_t(count > 1 ? count - 1 : 0));
  if (!block) throw std::bad_alloc();
  auto* list = static_cast<SubscriberList*>(block);
  list->count = count;
  list->retired = nullptr;
  return list;
}

bool ZEvent::Contains(const SubscriberList* list, const ZEventSubscriber& record) {
  if (!list) return false;
  for (int32_t i = 0; i < list->count; ++i)
    if (SameSubscriber(list->entries[i], record)) return true;
  return false;
}

void ZEvent::PublishLocked(SubscriberList* list) {
  SubscriberList* old = list_.exchange(list, std::memory_order_seq_cst);
  subscriberCount_.store(list ? list->count : 0, std::memory_order_release);
  if (old) {
    old->retired = retired_;
    retired_ = old;
  }
  FreeRetiredLocked(false);
}

void ZEvent::FreeRetiredLocked(bool force) {
  if (!retired_) return;
  if (!force && runs_.load(std::memory_order_seq_cst) != 0) return;
  while (SubscriberList* list = retired_) {
    retired_ = list->retired;
    std::free(list);
  }
}

void ZEvent::ExecutePendingEvent() {
  ZEventRun run;
  run.Attach(this);
  run.direct_ = true;
  RunOldestPending(run);
}

void ZEvent::AddSubscriber(const ZEventSubscriber& record, bool once) {
  ZEventLock hold;
  const SubscriberList* old = list_.load(std::memory_order_relaxed);
  if (once && Contains(old, record)) return;
  const int32_t n = old ? old->count : 0;
  SubscriberList* next = MakeList(n + 1);
  for (int32_t i = 0; i < n; ++i) next->entries[i] = old->entries[i];
  next->entries[n] = record;
  try {
    record.receiver->AttachEvent(this);
  } catch (...) {
    std::free(next);
    throw;
  }
  PublishLocked(next);
}

void ZEvent::SubscribeLocked(const ZEventSubscriber& record) { AddSubscriber(record, false); }

void ZEvent::RemoveSubscriber(ZEventReceiver* receiver) {
  ZEventLock hold;
  const SubscriberList* old = list_.load(std::memory_order_relaxed);
  if (!old) return;
  int32_t kept = 0;
  for (int32_t i = 0; i < old->count; ++i) kept += old->entries[i].receiver != receiver ? 1 : 0;
  if (kept == old->count) return;
  SubscriberList* next = nullptr;
  if (kept > 0) {
    next = MakeList(kept);
    int32_t k = 0;
    for (int32_t i = 0; i < old->count; ++i)
      if (old->entries[i].receiver != receiver) next->entries[k++] = old->entries[i];
  }
  PublishLocked(next);
  receiver->DetachEvent(this);
}

int32_t ZEvent::SubscriberCount() const {
  ZEventLock hold;
  const SubscriberList* list = list_.load(std::memory_order_relaxed);
  return list ? list->count : 0;
}

bool ZEvent::CallSubscribers(const void* payload, const char* context, ZEventRun& run, bool stopAtFailure) {
  if (run.EventDestroyed()) return false;
  // The subscribers of the moment the run begins; each is called only if it is still
  // subscribed when its turn comes, so a handler may unsubscribe (or destroy) the others.
  // The attached run keeps both copies alive.
  const SubscriberList* snapshot = list_.load(std::memory_order_seq_cst);
  if (!snapshot) return false;
  bool handled = false;
  // A handler may destroy the event and with it the copy: nothing of it is read then.
  const int32_t count = snapshot->count;
  for (int32_t i = 0; i < count; ++i) {
    if (run.EventDestroyed()) break;
    const ZEventSubscriber& s = snapshot->entries[i];
    if (!Contains(list_.load(std::memory_order_acquire), s)) continue;
    if (ZGuardVoid(context, [&] { s.invoker(s.receiver, s.handler, payload); }))
      handled = true;
    else if (stopAtFailure)
      break;
  }
  return handled;
}

void ZEvent::PublishTryPost(ZEventQueue* queue) {
  tryQueue_ = queue;
  // Posted before it joins the list, so whoever takes it from there finds the payload.
  tryState_.store(kTryPosted, std::memory_order_release);
  queue->PushTryPost(this);
}

void ZEvent::TakeOwnTryPostLocked() {
  // A post still being written finishes in a few steps on its own thread, which needs no
  // lock to do so.
  while (tryState_.load(std::memory_order_acquire) != kTryIdle) {
    if (tryState_.load(std::memory_order_acquire) == kTryPosted) tryQueue_->AbsorbTryPostsLocked();
    if (tryState_.load(std::memory_order_acquire) != kTryIdle) ZThisThread::Yield();
  }
}

bool ZEvent::RunningElsewhere() const {
  int32_t own = 0;
  for (ZEventRun* r = t_runs; r; r = r->outer_) own += r->event_ == this && !r->destroyed_ ? 1 : 0;
  return runs_.load(std::memory_order_seq_cst) > own;
}

void ZEvent::WaitForRunsElsewhere() const {
  while (RunningElsewhere()) ZThisThread::Yield();
}

void ZEvent::Teardown(bool dropPending) {
  for (;;) {
    {
      ZEventLock hold;
      if (!RunningElsewhere()) {
        // Runs on this thread are handlers further up the stack: they stop touching us.
        for (ZEventRun* r = t_runs; r; r = r->outer_)
          if (r->event_ == this) r->destroyed_ = true;
        runs_.store(0, std::memory_order_relaxed);
        if (dropPending) {
          TakeOwnTryPostLocked();
          DropPendingLocked();
        }
        if (const SubscriberList* list = list_.load(std::memory_order_relaxed)) {
          for (int32_t i = 0; i < list->count; ++i) list->entries[i].receiver->DetachEvent(this);
          PublishLocked(nullptr);
        }
        FreeRetiredLocked(true);
        return;
      }
    }
    ZThisThread::Yield();
  }
}
