/*
 * Checks who runs the pump, using the real GUI queue and one registered window whose handler
 * counts messages and records the dispatching thread. With the message thread started, a post must
 * be dispatched on a thread other than the test's; with a host attached, nothing runs until the
 * test calls HostEvent itself. The handler's mutex and condition variable let a test wait for a
 * count instead of sleeping.
 */
#include "library/platform/x11/ZPlatformRunLoop.h"

#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex seenMutex;
std::condition_variable seenChanged;
int seen = 0;
std::thread::id pumpThread;

int64_t Note(const ZPlatformMessage&) {
  std::lock_guard<std::mutex> hold(seenMutex);
  ++seen;
  pumpThread = std::this_thread::get_id();
  seenChanged.notify_all();
  return 0;
}

void Pump() {
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  ZPlatformMessage m;
  while (queue.Peek(m, true)) queue.Dispatch(m);
}

// Only records what it was asked, with no loop behind it, so no pump round happens unless the test
// makes one.
struct FakeHost : ZPlatformRunLoop::Host {
  void WatchDescriptors(const std::vector<int>& d) override { descriptors = d; }
  void StartTimer(uint32_t ms) override { period = ms; }
  void Stop() override { stopped = true; }
  std::vector<int> descriptors;
  uint32_t period = 0;
  bool stopped = false;
};

class ZPlatformRunLoopThreads : public ::testing::Test {
protected:
  static constexpr uint64_t kWindow = 0xABCD01;
  void SetUp() override {
    seen = 0;
    ZPlatformMessageQueue::GUI().RegisterWindow(kWindow, &Note);
    ZPlatformRunLoop::SetPump(&Pump);
  }
  void TearDown() override {
    // The thread goes first: it could otherwise still be dispatching while the pump and the window
    // are taken away.
    ZPlatformRunLoop::StopMessageThread();
    ZPlatformRunLoop::SetPump(nullptr);
    ZPlatformMessageQueue::GUI().UnregisterWindow(kWindow);
  }
  bool WaitSeen(int n) {
    std::unique_lock<std::mutex> hold(seenMutex);
    // Synchronised on the dispatch; the limit only ends a broken run.
    return seenChanged.wait_for(hold, std::chrono::seconds(20), [&] { return seen >= n; });
  }
};

TEST_F(ZPlatformRunLoopThreads, TheMessageThreadDispatchesWhatAnyThreadPosts) {
  ASSERT_TRUE(ZPlatformRunLoop::StartMessageThread());
  EXPECT_TRUE(ZPlatformRunLoop::IsMessageThreadRunning());
  ZPlatformMessageQueue::GUI().Post({kWindow, WM_USER, 0, 0});
  ASSERT_TRUE(WaitSeen(1));
  // Read without the lock: the only message posted has been dispatched, so no other write follows.
  EXPECT_NE(pumpThread, std::this_thread::get_id());
  ZPlatformRunLoop::StopMessageThread();
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
}

TEST_F(ZPlatformRunLoopThreads, AnAttachedHostDrivesInsteadOfTheThreadUntilItLeaves) {
  ASSERT_TRUE(ZPlatformRunLoop::StartMessageThread());
  FakeHost host;
  ZPlatformRunLoop::AttachHost(&host);
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  EXPECT_EQ(host.period, ZPlatformRunLoop::kTimerPeriod);
  ASSERT_FALSE(host.descriptors.empty());
  EXPECT_EQ(host.descriptors[0], ZPlatformMessageQueue::GUI().WakeDescriptor());
  ZPlatformMessageQueue::GUI().Post({kWindow, WM_USER, 0, 0});
  // AttachHost has joined the thread, so the count can be read without its mutex and must still be
  // zero.
  EXPECT_EQ(seen, 0);
  ZPlatformRunLoop::HostEvent();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(pumpThread, std::this_thread::get_id());
  // Starting the thread while the host drives only remembers it.
  EXPECT_TRUE(ZPlatformRunLoop::StartMessageThread());
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  ZPlatformRunLoop::DetachHost(&host);
  EXPECT_TRUE(host.stopped);
  EXPECT_TRUE(ZPlatformRunLoop::IsMessageThreadRunning());
  ZPlatformMessageQueue::GUI().Post({kWindow, WM_USER, 0, 0});
  // The count runs on from the host's round, so the thread's dispatch makes it two.
  ASSERT_TRUE(WaitSeen(2));
}

} // namespace
