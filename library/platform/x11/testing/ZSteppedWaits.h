// ZSteppedWaits.h
//
// The message thread's waits stepped on a test clock instead of slept: a wait with a limit
// (the next timer's due time) moves the clock on by that limit and returns at once, so the
// thread's timers come due round by round, whatever the machine's load; a wait without a
// limit lasts until the GUI queue's wake (a post, the thread's stop), bounded so that a wake
// that never comes fails the test instead of hanging it. Installs the clock and the sleeper
// for its scope: make it before the thread starts and let it outlive the thread.
//
//   ZSteppedWaits waits;
//   ZWindowsModule module;
//   module.RunMessageThread();
//   EXPECT_TRUE(waits.Until([&] { return done.load(); }));
#pragma once

#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <poll.h>
#include <unistd.h>

class ZSteppedWaits {
public:
  explicit ZSteppedWaits(int64_t start = 1000) : clock_(start) {
    current_.store(this);
    ZPlatformMessageQueue::SetSleeperForTesting(&Step);
  }
  ~ZSteppedWaits() {
    ZPlatformMessageQueue::SetSleeperForTesting(nullptr);
    current_.store(nullptr);
  }
  ZSteppedWaits(const ZSteppedWaits&) = delete;
  ZSteppedWaits& operator=(const ZSteppedWaits&) = delete;

  ZFakeClock& Clock() { return clock_; }
  // Waits with a limit the thread has stepped through.
  int32_t Steps() const { return steps_.load(); }

  // Yields until `done` holds; false after ten seconds of real time, which only a broken
  // run reaches (the thread's rounds need no time of their own).
  template <class Done>
  static bool Until(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }

private:
  static void Step(int32_t milliseconds) {
    ZSteppedWaits* self = current_.load();
    // Uninstalled meanwhile: the next round finds the queue's own wait.
    if (!self) return;
    if (milliseconds >= 0) {
      self->clock_.Advance(milliseconds);
      self->steps_.fetch_add(1);
      // A round that gives up at once (the GUI busy elsewhere) leaves the processor to it.
      std::this_thread::yield();
      return;
    }
    pollfd wake{ZPlatformMessageQueue::GUI().WakeDescriptor(), POLLIN, 0};
    if (poll(&wake, 1, 10000) > 0) {
      uint64_t drained;
      ssize_t ignored = read(wake.fd, &drained, sizeof(drained));
      (void)ignored;
    }
  }

  static inline std::atomic<ZSteppedWaits*> current_{nullptr};
  ZFakeClock clock_;
  std::atomic<int32_t> steps_{0};
};
