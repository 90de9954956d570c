// ZBusyMessageThread.h
//
// Stands in for a round of the message thread doing a plug-in's deferred work: another
// thread holds the window lock and the plug-in's table lock for a while, then lets go.
// Constructed, it returns once both are held.
//
//   ZBusyMessageThread busy(plugin->TableLock(), std::chrono::milliseconds(100));
//   EXPECT_EQ(adapter->getParamNormalized(3), 0.25);   // waited for the round to end
#pragma once

#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZLockable.h"
#include "library/core/sync/ZScopedLock.h"

#include <atomic>
#include <chrono>
#include <thread>

class ZBusyMessageThread {
public:
  ZBusyMessageThread(ZLockable& table, std::chrono::milliseconds hold)
      : thread_([this, &table, hold] {
          ZScopedLock gui(ZGUIEventPump::WindowLock());
          ZScopedLock held(table);
          holding_.store(true);
          std::this_thread::sleep_for(hold);
        }) {
    while (!holding_.load()) std::this_thread::yield();
  }
  ~ZBusyMessageThread() { thread_.join(); }
  ZBusyMessageThread(const ZBusyMessageThread&) = delete;
  ZBusyMessageThread& operator=(const ZBusyMessageThread&) = delete;

private:
  std::atomic<bool> holding_{false};
  std::thread thread_;
};
