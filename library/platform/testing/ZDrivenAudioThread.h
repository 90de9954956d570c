// ZDrivenAudioThread.h
//
// An audio thread for tests that runs a host's blocks only when the test asks, on a clock
// the test drives: the blocks come in a known order with the test's own calls between
// them, and count as running (the latest block began within 1,024 ms) however slowly the
// machine goes, since the clock moves only by the blocks' length. Nothing sleeps.
//
//   ZFakeClock clock(100000);
//   ZDrivenAudioThread audio(clock, [&] { adapter->process(data); });
//   audio.Run(4);     // four blocks on the audio thread; returns when they are done
//   Edit();           // on the test's thread: off the audio thread while blocks run
//   audio.Run(3);
//
// The block function runs on the rig's own thread only, so the plug-in sees one audio
// thread; the test's thread waits meanwhile.
#pragma once

#include "library/platform/testing/ZTestEnvironment.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class ZDrivenAudioThread {
public:
  // Advances `clock` by `millisecondsPerBlock` before each block (3: a 128-frame block at
  // 48 kHz, rounded up).
  ZDrivenAudioThread(ZFakeClock& clock, std::function<void()> block, int64_t millisecondsPerBlock = 3)
      : clock_(clock), block_(std::move(block)), step_(millisecondsPerBlock), thread_([this] { Loop(); }) {}
  ~ZDrivenAudioThread() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ZDrivenAudioThread(const ZDrivenAudioThread&) = delete;
  ZDrivenAudioThread& operator=(const ZDrivenAudioThread&) = delete;

  // Runs `n` blocks on the audio thread, one after the other, and returns after the last.
  void Run(int64_t n) {
    std::unique_lock<std::mutex> hold(mutex_);
    wanted_ += n;
    changed_.notify_all();
    changed_.wait(hold, [this] { return done_ >= wanted_; });
  }
  int64_t Blocks() {
    std::lock_guard<std::mutex> hold(mutex_);
    return done_;
  }

private:
  void Loop() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      changed_.wait(hold, [this] { return stop_ || done_ < wanted_; });
      if (stop_) return;
      hold.unlock();
      clock_.Advance(step_);
      block_();
      hold.lock();
      ++done_;
      changed_.notify_all();
    }
  }

  ZFakeClock& clock_;
  std::function<void()> block_;
  const int64_t step_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t wanted_ = 0, done_ = 0;
  bool stop_ = false;
  std::thread thread_;
};
