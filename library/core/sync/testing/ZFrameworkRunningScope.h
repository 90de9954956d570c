// ZFrameworkRunningScope.h
//
// Turns the event lock on for a test, as framework start-up does, and restores the
// previous state afterwards. Threaded tests of event users need it.
//
//   ZFrameworkRunningScope running;
#pragma once

#include "library/core/sync/ZEventLock.h"

class ZFrameworkRunningScope {
public:
  ZFrameworkRunningScope() : previous_(ZEventLock::IsFrameworkRunning()) { ZEventLock::SetFrameworkRunning(true); }
  ~ZFrameworkRunningScope() { ZEventLock::SetFrameworkRunning(previous_); }
  ZFrameworkRunningScope(const ZFrameworkRunningScope&) = delete;
  ZFrameworkRunningScope& operator=(const ZFrameworkRunningScope&) = delete;

private:
  bool previous_;
};
