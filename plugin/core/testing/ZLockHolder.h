// ZLockHolder.h
//
// Holds a lock exclusively on a thread of its own until released, as a busy host, GUI or
// set-up thread would; the constructor returns once the lock is held. With a scope, the
// thread holds it inside a set-up scope of that kind (the real-time guard's dry-block key).
//
//   ZLockHolder busy(plugin.ProcessingLock());
//   host.ProcessAudio(inputs, outputs, 512);   // finds the lock taken
//   busy.Release();
//   ZLockHolder loading(plugin.ProcessingLock(), ZRealTimeGuard::Scope::kStateLoad);
#pragma once

#include "library/core/sync/ZLockable.h"
#include "library/platform/ZRealTimeGuard.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class ZLockHolder {
public:
  explicit ZLockHolder(ZLockable& lock, ZRealTimeGuard::Scope scope = ZRealTimeGuard::Scope::kNone)
      : thread_([this, &lock, scope] {
          ZRealTimeGuard::SetupScope marked(scope);
          lock.Lock(true, true, false);
          {
            std::unique_lock<std::mutex> hold(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(hold, [this] { return release_; });
          }
          lock.Unlock(true);
        }) {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return held_; });
  }
  ~ZLockHolder() { Release(); }
  ZLockHolder(const ZLockHolder&) = delete;
  ZLockHolder& operator=(const ZLockHolder&) = delete;

  void Release() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      release_ = true;
      changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, release_ = false;
  std::thread thread_;
};
