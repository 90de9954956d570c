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
  while (!entries_.IsEmpty()) {
    ZEvent* event = entries_[entries_.Count() - 1];
    event->ForgetQueueLocked(this);
    Remove(event);
  }
}

void ZEventQueue::Add(ZEvent* event) {
  ZEventLock hold;
  entries_.Append(event);
}

bool ZEventQueue::AddWithoutAllocating(ZEvent* event) {
  ZEventLock hold;
  if (entries_.AppendAllocates()) return false;
  entries_.Append(event);
  return true;
}

void ZEventQueue::Reserve(int32_t entries) {
  ZEventLock hold;
  if (entries > entries_.Capacity()) entries_.SetCapacity(entries);
}

int32_t ZEventQueue::Capacity() const {
  ZEventLock hold;
  return entries_.Capacity();
}

void ZEventQueue::Remove(ZEvent* event) {
  ZEventLock hold;
  int32_t kept = 0;
  for (int32_t i = 0; i < entries_.Count(); ++i)
    if (entries_[i] != event) entries_[kept++] = entries_[i];
  // Dropped from the end without shrinking: the capacity stays.
  while (entries_.Count() > kept) entries_.RemoveAt(entries_.Count() - 1);
}

void ZEventQueue::RemoveOne(ZEvent* event) {
  ZEventLock hold;
  for (int32_t i = 0; i < entries_.Count(); ++i) {
    if (entries_[i] != event) continue;
    entries_.RemoveAt(i);
    return;
  }
}

void ZEventQueue::ExecutePendingEvents() {
  int32_t count;
  {
    ZEventLock hold;
    count = entries_.Count();
  }
  for (int32_t i = 0; i < count; ++i) {
    ZEventRun run;
    ZEvent* event;
    {
      ZEventLock hold;
      if (entries_.IsEmpty()) return;
      event = entries_[0];
      entries_.RemoveAt(0);
      // Attached before the lock goes, so the event cannot vanish before it runs.
      run.Attach(event);
    }
    event->RunOldestPending(run);
  }
}

int32_t ZEventQueue::Count() const {
  ZEventLock hold;
  return entries_.Count();
}

int32_t ZEventQueue::CountOf(const ZEvent* event) const {
  ZEventLock hold;
  int32_t n = 0;
  for (const ZEvent* e : entries_) n += e == event ? 1 : 0;
  return n;
}

ZEventQueue& ZEventQueue::GUIQueue() {
  // Never destroyed: events with static storage may still leave it at process exit.
  alignas(ZEventQueue) static unsigned char storage[sizeof(ZEventQueue)];
  static ZEventQueue* queue = new (storage) ZEventQueue;
  return *queue;
}
