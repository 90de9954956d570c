// ZEventLock.h
//
// The scope guard of the one process-wide lock over the whole event system. It takes the
// event section only while the framework runs (between the end of start-up and the
// clearing of the shared resources); before and after, events run without a lock.
//
//   { ZEventLock hold; event.AppendPending(payload); }
//
// Any thread. The section is re-entrant.
#pragma once

#include "library/core/sync/ZCriticalSection.h"

class ZEventLock {
public:
  ZEventLock();
  ~ZEventLock();
  ZEventLock(const ZEventLock&) = delete;
  ZEventLock& operator=(const ZEventLock&) = delete;

  // Set by framework start-up, cleared when the shared resources are cleared.
  static void SetFrameworkRunning(bool running);
  static bool IsFrameworkRunning();
  static ZCriticalSection& Section();

private:
  // A guard leaves the section only if it entered it, even if the flag changed meanwhile.
  bool entered_;
};

// The same section, only tried (the audio thread's posts). Held() is false when another
// thread holds it; while the framework does not run it is true and nothing is entered.
//
//   ZEventTryLock hold;
//   if (!hold.Held()) return false;   // busy: post again at the next block
class ZEventTryLock {
public:
  ZEventTryLock();
  ~ZEventTryLock();
  ZEventTryLock(const ZEventTryLock&) = delete;
  ZEventTryLock& operator=(const ZEventTryLock&) = delete;

  bool Held() const { return held_; }

private:
  bool entered_;
  bool held_;
};
