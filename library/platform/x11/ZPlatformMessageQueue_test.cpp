/*
 * Checks the message queue through its public calls, with a fake clock in place of real time. Each
 * test gets a fresh queue with one registered window whose procedure logs what it receives, and
 * then compares the log, the queue's counts or its answers. Time moves when a test advances the
 * clock, so timer results are exact. The test of Get is the one that uses a second thread.
 */
#include "library/platform/x11/ZPlatformMessageQueue.h"

#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/x11/ZPlatformDrop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Global because a Procedure is a plain function pointer and carries no context; SetUp empties it
// between tests.
std::vector<ZPlatformMessage> seen;

// Answering the message number plus one lets a test tell a handled message from the 0 that
// Dispatch gives for an unknown window.
int64_t Record(const ZPlatformMessage& m) {
  seen.push_back(m);
  return int64_t(m.message) + 1;
}

std::vector<uint64_t> ticks;
// Folds both arguments into one value, so a single comparison checks that window and id arrived
// together.
void TimerTick(uint64_t window, uint64_t id) { ticks.push_back(window ^ id); }

class ZPlatformMessageQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    seen.clear();
    ticks.clear();
    queue.RegisterWindow(kWindow, &Record);
  }
  static constexpr uint64_t kWindow = 0x1234;
  // Declared before the queue, so the clock is in place when the queue is built and is destroyed
  // after it.
  ZFakeClock clock{1000};
  ZPlatformMessageQueue queue;
};

TEST_F(ZPlatformMessageQueueTest, MessagesArriveInOrderAndReachTheProcedure) {
  queue.Post({kWindow, WM_KEYDOWN, 0x41, 0});
  queue.Post({kWindow, WM_CHAR, 'a', 0});
  queue.Post({0x999, WM_KEYDOWN, 0x42, 0}); // unknown window: dispatched to nobody
  ZPlatformMessage m;
  std::vector<int64_t> results;
  while (queue.Peek(m, true)) results.push_back(queue.Dispatch(m));
  EXPECT_EQ(results, (std::vector<int64_t>{WM_KEYDOWN + 1, WM_CHAR + 1, 0}));
  ASSERT_EQ(seen.size(), 2u);
  // The posts left the time at zero, so the queue stamped them with the fake clock's starting
  // value.
  EXPECT_EQ(seen[0].time, 1000);
  EXPECT_EQ(seen[1].wParam, uint64_t('a'));
}

TEST_F(ZPlatformMessageQueueTest, InvalidationsMergeIntoOnePaintUntilValidated) {
  // The third rectangle has right equal to left, so it counts as empty and must not stretch the
  // bounds.
  ZPlatformRect a{10, 10, 20, 20}, b{50, 5, 60, 15}, empty{5, 5, 5, 9};
  queue.InvalidateRect(kWindow, &a);
  queue.InvalidateRect(kWindow, &b);
  queue.InvalidateRect(kWindow, &empty);
  EXPECT_EQ(queue.Count(), 1);
  ZPlatformRect r;
  ASSERT_TRUE(queue.GetUpdateRect(kWindow, r));
  // The bounds take the smaller left and top of a and b (10 and 5) and the larger right and bottom
  // (60 and 20).
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 20);
  ZPlatformMessage m;
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.message, WM_PAINT);
  // A new invalidation after the paint was taken queues a new paint message.
  queue.InvalidateRect(kWindow, &a);
  EXPECT_EQ(queue.Count(), 1);
  queue.Validate(kWindow);
  EXPECT_FALSE(queue.GetUpdateRect(kWindow, r));
}

TEST_F(ZPlatformMessageQueueTest, WholeWindowInvalidationUsesTheWindowSize) {
  queue.SetWindowSize(kWindow, 200, 120);
  queue.InvalidateRect(kWindow, nullptr);
  ZPlatformRect r;
  ASSERT_TRUE(queue.GetUpdateRect(kWindow, r));
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 120);
}

TEST_F(ZPlatformMessageQueueTest, TimersTickOnThePlatformClockOnceEachWhileWaiting) {
  // Due at 1000 + 25 = 1025; the callback timer below is due at 1040.
  queue.SetTimer(kWindow, 7, 25, nullptr);
  uint64_t hidden = queue.CreateMessageWindow(nullptr);
  EXPECT_NE(hidden & kPlatformMessageWindowBit, 0u);
  queue.SetTimer(hidden, 0xABC, 40, &TimerTick);
  ZPlatformMessage m;
  // Nothing is due at 1000, and peeking without removal leaves the queue as it was.
  EXPECT_FALSE(queue.Peek(m, false));
  clock.Advance(25);
  ASSERT_TRUE(queue.Peek(m, false));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 7u);
  clock.Advance(100); // still one waiting tick per timer, however long it waits
  EXPECT_TRUE(queue.Peek(m, false));
  // At 1125 the first timer's tick is still waiting from 1025, and the second timer has added its
  // own.
  EXPECT_EQ(queue.Count(), 2);
  while (queue.Peek(m, true)) queue.Dispatch(m);
  // Removal at 1125 moves the due times to 1150 and 1165, so the loop ends with one tick each. The
  // window's tick went to Record, the other straight to its callback.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{hidden ^ 0xABC}));
  // Killing a timer drops its waiting tick.
  clock.Advance(50);
  // At 1175 both timers are due again, so each has a tick for KillTimer to drop.
  EXPECT_TRUE(queue.Peek(m, false));
  EXPECT_TRUE(queue.KillTimer(kWindow, 7));
  EXPECT_TRUE(queue.KillTimer(hidden, 0xABC));
  EXPECT_FALSE(queue.KillTimer(hidden, 0xABC));
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.TimerCount(), 0);
}

TEST_F(ZPlatformMessageQueueTest, UnregisteringAWindowDropsItsMessagesTimersAndDrops) {
  // The queue owns the drop from this post on; unregistering the window deletes it along with the
  // message.
  queue.Post({kWindow, WM_DROPFILES, (new ZPlatformDrop({"/a"}))->ToWParam(), 0});
  queue.Post({kWindow, WM_CLOSE, 0, 0});
  queue.SetTimer(kWindow, 1, 10, nullptr);
  queue.RegisterWindow(0x55, &Record);
  queue.Post({0x55, WM_CLOSE, 0, 0});
  queue.UnregisterWindow(kWindow);
  // The message left is the one for window 0x55, which shows that the removal is limited to one
  // window.
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_EQ(queue.TimerCount(), 0);
  EXPECT_FALSE(queue.IsWindow(kWindow));
}

TEST_F(ZPlatformMessageQueueTest, GetEndsAtQuitAndWakesForAPostFromAnotherThread) {
  // Either order passes: an early post is found by the first Peek, a late one wakes the poll
  // through the eventfd.
  std::thread poster([&] { queue.Post({kWindow, WM_USER, 1, 2}); });
  ZPlatformMessage m;
  ASSERT_TRUE(queue.Get(m));
  EXPECT_EQ(m.message, WM_USER);
  poster.join();
  queue.PostQuit(3);
  EXPECT_FALSE(queue.Get(m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(ZPlatformMessageQueueTest, RemoveMessagesTakesOnlyThatKind) {
  queue.Post({kWindow, WM_MOUSEMOVE, 0, 0});
  queue.Post({kWindow, WM_KEYDOWN, 0, 0});
  queue.Post({kWindow, WM_MOUSEMOVE, 0, 0});
  EXPECT_EQ(queue.RemoveMessages(WM_MOUSEMOVE), 2);
  ZPlatformMessage m;
  ASSERT_TRUE(queue.Peek(m, true));
  EXPECT_EQ(m.message, WM_KEYDOWN);
}

TEST_F(ZPlatformMessageQueueTest, AnswersToOwnGeometryRequestsAreEchoesOldOnesIncluded) {
  queue.NoteGeometryRequest(kWindow, 0, 16, 16);
  queue.NoteGeometryRequest(kWindow, 0, 10, 10);
  // The newer answer takes the older request with it; the late older answer is news.
  EXPECT_TRUE(queue.TakeGeometryEcho(kWindow, 0, 10, 10));
  EXPECT_FALSE(queue.TakeGeometryEcho(kWindow, 0, 16, 16));
  queue.NoteGeometryRequest(kWindow, 1, 5, 5);
  EXPECT_FALSE(queue.TakeGeometryEcho(kWindow, 0, 5, 5)); // another kind
  EXPECT_FALSE(queue.TakeGeometryEcho(kWindow, 1, 6, 5)); // a change made elsewhere
  EXPECT_TRUE(queue.TakeGeometryEcho(kWindow, 1, 5, 5));
  // Twenty requests leave the last eight, 12 to 19. The failed lookup of 0 removes nothing, and
  // the match on 19 then clears all eight.
  for (int i = 0; i < 20; ++i) queue.NoteGeometryRequest(kWindow, 0, i, i);
  EXPECT_FALSE(queue.TakeGeometryEcho(kWindow, 0, 0, 0)); // forgotten beyond eight
  EXPECT_TRUE(queue.TakeGeometryEcho(kWindow, 0, 19, 19));
}

TEST_F(ZPlatformMessageQueueTest, LeaveTrackingIsReportedOnce) {
  // Tracking is off for a newly registered window until it is asked for.
  EXPECT_FALSE(queue.TakeLeaveTracking(kWindow));
  queue.SetLeaveTracking(kWindow, true);
  EXPECT_TRUE(queue.TakeLeaveTracking(kWindow));
  EXPECT_FALSE(queue.TakeLeaveTracking(kWindow));
}

} // namespace
