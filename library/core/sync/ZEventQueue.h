// ZEventQueue.h
//
// The queue of deferred events: an event stands in it once for each payload posted to it,
// and a pump runs them in posting order on the pumping thread. The process has one GUI
// queue, pumped by the GUI timer (ZGUIEventPump); code that needs pending GUI work done at
// once may pump it directly. Each top-level plug-in has a set-up queue of its own beside it
// (ZAudioPlugin::SetupQueue), which the same tick pumps after the GUI queue. A queue may
// have a wake: called when a post finds the queue empty, it tells the pumping thread that
// work waits (the GUI queue's and the set-up queues' wake the message thread's platform
// queue).
//
//   event.AppendPendingEvent(&ZEventQueue::GUIQueue(), info);   // any thread
//   ZEventQueue::GUIQueue().ExecutePendingEvents();             // GUI thread
//
// Any thread; every change of the entries runs under the event lock (ZEventLock), never
// held while an event runs. Entries beyond 32 allocate. Try posts (ZEventT::TryExecuteLater)
// join a list of their own without the lock, and every locked look at the queue takes them
// into the entries first, in posting order.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <atomic>
#include <cstdint>

class ZEvent;
template <class P>
class ZEventT;

class ZEventQueue {
public:
  // Never waits, never allocates; any thread.
  using Wake = void (*)();

  ZEventQueue() = default;
  // Events still standing here forget the payloads they posted to this queue.
  virtual ~ZEventQueue();
  ZEventQueue(const ZEventQueue&) = delete;
  ZEventQueue& operator=(const ZEventQueue&) = delete;

  // Appends one entry for `event`.
  void Add(ZEvent* event);
  // The same only where the queue has room without allocating; false (nothing added) when
  // it would have to. Never allocates; waits for the event lock only where the
  // caller does not hold it.
  bool AddWithoutAllocating(ZEvent* event);
  // Removes every entry of `event`; the capacity stays.
  void Remove(ZEvent* event);
  // Drops every entry: the events forget the payloads posted here, no handler runs.
  void Clear();
  // Removes the first entry of `event`, if any.
  void RemoveOne(ZEvent* event);
  // Runs as many entries as the queue held on entry, oldest first, one pending payload
  // each; entries added meanwhile wait for the next pump. Handlers' exceptions stay inside.
  void ExecutePendingEvents();

  int32_t Count() const;
  int32_t CountOf(const ZEvent* event) const;
  // Without the lock: true when a post may be waiting (an entry or a try post).
  bool MayHaveEntries() const;

  // Calls `wake` (null: none) whenever a post finds the queue without entries.
  void SetWake(Wake wake) { wake_.store(wake, std::memory_order_release); }

  // The process's GUI queue; it lives until the process ends.
  static ZEventQueue& GUIQueue();

private:
  friend class ZEvent;
  template <class P>
  friend class ZEventT;

  // The try post of `event`, whose slot is written: joins the list without a lock.
  void PushTryPost(ZEvent* event);
  // Under the event lock: every try post of the list joins the entries, oldest first.
  void AbsorbTryPostsLocked();
  // Under the event lock: one entry, without taking the try posts first.
  void AddEntryLocked(ZEvent* event);
  void CallWake();

  ZInlineArray<ZEvent*, 32> entries_;
  std::atomic<int32_t> entryCount_{0};  // entries_.Count(), for the lock-free look
  std::atomic<ZEvent*> tryPosts_{nullptr};  // newest first, through ZEvent::tryNext_
  std::atomic<Wake> wake_{nullptr};
};
