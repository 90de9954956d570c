// ZLifecycleRun.h
//
// The entries' threaded lifecycle case: product instances are made, attached and
// destroyed through an entry on the calling thread (two alive at a time) while a second
// thread does rounds of the message thread: under the window lock, every kind of deferred
// work posted for each live instance (ZDeferredWork.h), then a tick that runs it and
// whatever the instances being made or destroyed posted themselves. The product module is
// held throughout, so the process's own message thread runs beside both.
//
//   ZLifecycleRun::ExpectUnderTheWindowLock(Make, Destroy);   // one instance, the checks
//   ZLifecycleRun::ExpectBesideDeferredWork(Make, Destroy, [] { /* an information read */ });
//
// Make returns a handle with .plugin set (null when the entry failed); Destroy takes it.
// Any test thread; the instances' plug-ins are CustomPlugin.
#pragma once

#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/module/ZModule.h"
#include "product/testing/ZDeferredWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

class ZLifecycleRun {
public:
  struct Result {
    int32_t rounds = 0;        // message-thread rounds done
    int32_t made = 0;          // instances made
    int32_t modulesFound = 0;  // the fewest of ZCountDeferredWorkModules over the instances
    int32_t missingWindowLock = 0;
    int32_t preparedAtDestruction = 0;  // instances destroyed with a prepared merger waiting
  };

  template <class Make, class Destroy, class Between>
  static Result Run(int32_t instances, Make make, Destroy destroy, Between between) {
    using Instance = decltype(make());
    Result result;
    result.modulesFound = 1 << 30;
    ZModule* module = ZModuleAcquire(ZString("Sorvelin"));
    ZGUIEventPump::ForgetMissingWindowLock();
    std::deque<Instance> live;
    std::atomic<bool> stop{false};
    std::atomic<bool> hostCall{false};
    std::atomic<int32_t> rounds{0};
    std::thread messageThread([&] {
      for (int32_t round = 0; !stop.load(); ++round) {
        {
          ZScopedLock gui(ZGUIEventPump::WindowLock());
          for (Instance& instance : live) ZPostEveryDeferredWork(*instance.plugin, round);
          ZGUIEventPump::Tick();
        }
        rounds.fetch_add(1);
        // A host call waiting for the lock gets it between two rounds, as beside the
        // process's message thread, which pauses a millisecond when it finds the lock busy.
        if (hostCall.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else std::this_thread::yield();
      }
    });
    // The host's thread wants the lock for everything but its wait for rounds.
    hostCall.store(true);
    for (int32_t i = 0; i < instances; ++i) {
      Instance made = make();
      if (!made.plugin) continue;
      ++result.made;
      {
        ZScopedLock gui(ZGUIEventPump::WindowLock());
        result.modulesFound = std::min(result.modulesFound, ZCountDeferredWorkModules(*made.plugin));
        live.push_back(made);
      }
      // Every instance meets a few rounds while it lives.
      hostCall.store(false);
      const int32_t seen = rounds.load();
      while (rounds.load() < seen + 2) std::this_thread::yield();
      hostCall.store(true);
      if (live.size() > 1) {
        Instance oldest;
        {
          // Its work still standing in the queues goes with it.
          ZScopedLock gui(ZGUIEventPump::WindowLock());
          oldest = live.front();
          live.pop_front();
          result.preparedAtDestruction += ZHasPreparedMerger(*oldest.plugin) ? 1 : 0;
        }
        destroy(oldest);
      }
      between();
    }
    while (!live.empty()) {
      Instance last;
      {
        ZScopedLock gui(ZGUIEventPump::WindowLock());
        last = live.front();
        live.pop_front();
        result.preparedAtDestruction += ZHasPreparedMerger(*last.plugin) ? 1 : 0;
      }
      destroy(last);
    }
    stop.store(true);
    messageThread.join();
    result.rounds = rounds.load();
    result.missingWindowLock = ZGUIEventPump::MissingWindowLockCount();
    if (result.made == 0) result.modulesFound = 0;
    ZModuleDecRef(module);
    return result;
  }

  // One instance made and destroyed: its plug-in's construction, preparation, teardown and
  // destruction all ran under the window lock (counted in the test builds).
  template <class Make, class Destroy>
  static void ExpectUnderTheWindowLock(Make make, Destroy destroy) {
    ZGUIEventPump::ForgetMissingWindowLock();
    auto instance = make();
    ASSERT_NE(instance.plugin, nullptr);
    destroy(instance);
    EXPECT_EQ(ZGUIEventPump::MissingWindowLockCount(), 0) << ZGUIEventPump::LastMissingWindowLock();
  }

  // The threaded case: six instances, every module of the list reached, rounds beside them,
  // each instance going with a prepared merger still waiting, and no step of a plug-in's
  // life without the window lock.
  template <class Make, class Destroy, class Between>
  static void ExpectBesideDeferredWork(Make make, Destroy destroy, Between between) {
    const Result result = Run(6, make, destroy, between);
    EXPECT_EQ(result.made, 6);
    EXPECT_EQ(result.modulesFound, 4);
    EXPECT_GT(result.rounds, 6);
    EXPECT_EQ(result.preparedAtDestruction, 6);
    EXPECT_EQ(result.missingWindowLock, 0) << ZGUIEventPump::LastMissingWindowLock();
  }
};
