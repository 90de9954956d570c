/*
 * Keeps posted events in two places: the entries, changed under the event lock, and a lock-free
 * stack of try posts linked through the events themselves. Counting, removing, pumping and Add
 * first move the stack into the entries, so they see both in posting order. An atomic copy of the
 * entry count follows each change, for readers without the lock. Wakes and handlers are called
 * after the queue's own guard has ended.
 */
#include "library/core/sync/ZEventQueue.h"

#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventLock.h"

#include <new>

ZEventQueue::~ZEventQueue() {
  ZEventLock hold;
  Clear();
  entries_.Free();
}

void ZEventQueue::Clear() {
  ZEventLock hold;
  AbsorbTryPostsLocked();
  while (!entries_.IsEmpty()) {
    ZEvent* event = entries_[entries_.Count() - 1];
    // Remove takes out all entries of the event, not just the last one, so an event posted three
    // times is forgotten once and each round shortens the queue.
    event->ForgetQueueLocked(this);
    Remove(event);
  }
}

void ZEventQueue::CallWake() {
  if (Wake wake = wake_.load(std::memory_order_acquire)) wake();
}

void ZEventQueue::PushTryPost(ZEvent* event) {
  ZEvent* head = tryPosts_.load(std::memory_order_relaxed);
  // A failed exchange reloads head, so the link is rewritten before each attempt; release makes
  // the event's slot visible to the thread that absorbs it.
  do {
    event->tryNext_ = head;
  } while (!tryPosts_.compare_exchange_weak(head, event, std::memory_order_release, std::memory_order_relaxed));
  // The first post since the last pump is the one the pumping thread must hear of.
  if (!head && entryCount_.load(std::memory_order_acquire) == 0) CallWake();
}

void ZEventQueue::AbsorbTryPostsLocked() {
  ZEvent* newest = tryPosts_.exchange(nullptr, std::memory_order_acquire);
  if (!newest) return;
  ZEvent* oldest = nullptr;
  // The stack is newest first: C, B, A is relinked to A, B, C, so the entries receive posting
  // order.
  while (newest) {
    ZEvent* next = newest->tryNext_;
    newest->tryNext_ = oldest;
    oldest = newest;
    newest = next;
  }
  while (oldest) {
    // Read before the slot is idle again: a new post may then reuse the link.
    ZEvent* next = oldest->tryNext_;
    oldest->TakeTryPostLocked(this);
    oldest = next;
  }
}

void ZEventQueue::AddEntryLocked(ZEvent* event) {
  entries_.Append(event);
  entryCount_.store(entries_.Count(), std::memory_order_release);
}

void ZEventQueue::Add(ZEvent* event) {
  bool wasEmpty;
  {
    ZEventLock hold;
    AbsorbTryPostsLocked();
    wasEmpty = entries_.IsEmpty();
    AddEntryLocked(event);
  }
  if (wasEmpty) CallWake();
}

bool ZEventQueue::AddWithoutAllocating(ZEvent* event) {
  bool wasEmpty;
  {
    ZEventLock hold;
    // The try posts stay on their list here, since absorbing them could make the entries grow;
    // they count in the wake test instead.
    if (entries_.AppendAllocates()) return false;
    wasEmpty = entries_.IsEmpty() && !tryPosts_.load(std::memory_order_relaxed);
    AddEntryLocked(event);
  }
  if (wasEmpty) CallWake();
  return true;
}

void ZEventQueue::Remove(ZEvent* event) {
  ZEventLock hold;
  AbsorbTryPostsLocked();
  int32_t kept = 0;
  // Compacts in place: removing A from A, B, A, C writes B and C to slots 0 and 1, then drops two
  // from the end.
  for (int32_t i = 0; i < entries_.Count(); ++i)
    if (entries_[i] != event) entries_[kept++] = entries_[i];
  // Dropped from the end without shrinking: the capacity stays.
  while (entries_.Count() > kept) entries_.RemoveAt(entries_.Count() - 1);
  entryCount_.store(entries_.Count(), std::memory_order_release);
}

void ZEventQueue::RemoveOne(ZEvent* event) {
  ZEventLock hold;
  AbsorbTryPostsLocked();
  for (int32_t i = 0; i < entries_.Count(); ++i) {
    if (entries_[i] != event) continue;
    entries_.RemoveAt(i);
    entryCount_.store(entries_.Count(), std::memory_order_release);
    return;
  }
}

void ZEventQueue::ExecutePendingEvents() {
  int32_t count;
  {
    ZEventLock hold;
    AbsorbTryPostsLocked();
    count = entries_.Count();
  }
  for (int32_t i = 0; i < count; ++i) {
    ZEventRun run;
    ZEvent* event;
    {
      ZEventLock hold;
      // A handler, a cancel or another pump may have emptied the queue since the count was taken.
      if (entries_.IsEmpty()) return;
      event = entries_[0];
      entries_.RemoveAt(0);
      entryCount_.store(entries_.Count(), std::memory_order_release);
      // Attached before the lock goes, so the event cannot vanish before it runs.
      run.Attach(event);
    }
    event->RunOldestPending(run);
  }
}

int32_t ZEventQueue::Count() const {
  ZEventLock hold;
  const_cast<ZEventQueue*>(this)->AbsorbTryPostsLocked();
  return entries_.Count();
}

int32_t ZEventQueue::CountOf(const ZEvent* event) const {
  ZEventLock hold;
  const_cast<ZEventQueue*>(this)->AbsorbTryPostsLocked();
  int32_t n = 0;
  for (const ZEvent* e : entries_) n += e == event ? 1 : 0;
  return n;
}

bool ZEventQueue::MayHaveEntries() const {
  return entryCount_.load(std::memory_order_acquire) > 0 || tryPosts_.load(std::memory_order_acquire) != nullptr;
}

ZEventQueue& ZEventQueue::GUIQueue() {
  // Never destroyed: events with static storage may still leave it at process exit.
  alignas(ZEventQueue) static unsigned char storage[sizeof(ZEventQueue)];
  static ZEventQueue* queue = new (storage) ZEventQueue;
  return *queue;
}
