// ZCountingLock.h
//
// A re-entrant lock that counts the holds taken on it: put in place of a plug-in's set-up
// locks, it shows which work takes them (a block that meets one taken passes dry).
//
//   auto* processing = new ZCountingLock;
//   plugin.ReplaceLocks(std::make_unique<ZCountingLock>(), std::unique_ptr<ZLockable>(processing));
//   const int32_t before = processing->Holds();
//   ...
//   EXPECT_EQ(processing->Holds(), before);
#pragma once

#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZLockable.h"

#include <atomic>
#include <cstdint>

class ZCountingLock : public ZLockable {
public:
  bool Lock(bool wait, bool exclusive, bool spin) override {
    const bool held = inner_.Lock(wait, exclusive, spin);
    if (held) holds_.fetch_add(1, std::memory_order_relaxed);
    return held;
  }
  void Unlock(bool exclusive) override { inner_.Unlock(exclusive); }
  // The holds taken so far, by any thread.
  int32_t Holds() const { return holds_.load(std::memory_order_relaxed); }

private:
  ZCriticalSection inner_;
  std::atomic<int32_t> holds_{0};
};
