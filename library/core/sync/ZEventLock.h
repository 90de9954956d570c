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
