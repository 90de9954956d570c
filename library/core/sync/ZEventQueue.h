// ZEventQueue.h
//
// The queue of deferred events: an event stands in it once for each payload posted to it,
// and a pump runs them in posting order on the pumping thread. The process has one GUI
// queue, pumped by the GUI timer (ZGUIEventPump); code that needs pending GUI work done at
// once may pump it directly. Each top-level plug-in has a set-up queue of its own beside it
// (ZAudioPlugin::SetupQueue), which the same tick pumps after the GUI queue.
//
//   event.AppendPendingEvent(&ZEventQueue::GUIQueue(), info);   // any thread
//   ZEventQueue::GUIQueue().ExecutePendingEvents();             // GUI thread
//
// Any thread; every change runs under the event lock (ZEventLock), never held while an
// event runs. Entries beyond 32 allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"

#include <cstdint>

class ZEvent;

class ZEventQueue {
public:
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
  // Room for `entries` entries in all, so that posts up to that many never allocate (a
  // try post from the audio thread then fails only while the event lock is busy).
  void Reserve(int32_t entries);
  int32_t Capacity() const;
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

  // The process's GUI queue; it lives until the process ends.
  static ZEventQueue& GUIQueue();

private:
  ZInlineArray<ZEvent*, 32> entries_;
};
