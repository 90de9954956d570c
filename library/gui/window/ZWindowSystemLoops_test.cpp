/*
 * Posts messages to the GUI thread's queue and checks how the service's pump and loops take them
 * out: how many, in what order and what stays behind. The messages go to a bare window id whose
 * handler, Count, logs each message number in the shared vector dispatched. The fixture registers
 * that id after the GUI is up and removes it before the GUI goes down. The timer tests look at the
 * hidden window that living timers share.
 */
#include "library/gui/window/ZWindowSystem.h"

#include "library/core/string/ZException.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZMessageLoopGuard.h"
#include "library/gui/window/ZTimer.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<uint32_t> dispatched;

int64_t Count(const ZPlatformMessage& m) {
  dispatched.push_back(m.message);
  return 0;
}

class ZWindowSystemLoopsTest : public ZGUITest {
protected:
  static constexpr uint64_t kWindow = 0x5151;
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    // The log is a global and outlives each test, so it must be emptied here for the counts below
    // to hold.
    dispatched.clear();
    ZPlatformMessageQueue::GUI().RegisterWindow(kWindow, &Count);
  }
  void TearDown() override {
    ZPlatformMessageQueue::GUI().UnregisterWindow(kWindow);
    ZGUITest::TearDown();
  }
  void Post(uint32_t message, int n = 1) {
    for (int i = 0; i < n; ++i) ZPlatformMessageQueue::GUI().Post({kWindow, message, 0, 0});
  }
};

TEST_F(ZWindowSystemLoopsTest, NothingIsPumpedWhileThePumpIsDisabled) {
  Post(WM_KEYDOWN, 3);
  // The counter starts at 1, so this brings it to 0 and the pump refuses to run. It is static, so
  // it must be raised again or later tests would pump nothing.
  ZWindowSystem::PumpEnableCounter().fetch_sub(1);
  EXPECT_EQ(Service()->ProcessPendingMessages(), 0);
  EXPECT_EQ(ZPlatformMessageQueue::GUI().Count(), 3);
  ZWindowSystem::PumpEnableCounter().fetch_add(1);
  EXPECT_EQ(Service()->ProcessPendingMessages(), 3);
}

TEST_F(ZWindowSystemLoopsTest, ElevenPaintsInARowEndADrain) {
  Post(WM_PAINT, 11);
  Post(WM_KEYDOWN);
  EXPECT_EQ(Service()->ProcessPendingMessages(), 11);
  EXPECT_EQ(ZPlatformMessageQueue::GUI().Count(), 1);
  dispatched.clear();
  // Drops the key message left by the first drain, which would otherwise make the next count 22.
  ZPlatformMessageQueue::GUI().Clear();
  Post(WM_PAINT, 10);
  Post(WM_KEYDOWN);
  Post(WM_TIMER, 10);
  // Ten paints stay under the limit, so the drain runs on through the key and the timers: 10 + 1 +
  // 10 = 21.
  EXPECT_EQ(Service()->ProcessPendingMessages(), 21);
  EXPECT_EQ(dispatched.size(), 21u);
}

TEST_F(ZWindowSystemLoopsTest, ADrainStopsAfter1024Messages) {
  Post(WM_KEYDOWN, 1030);
  EXPECT_EQ(Service()->ProcessPendingMessages(), 1024);
  EXPECT_EQ(ZPlatformMessageQueue::GUI().Count(), 6);
}

TEST_F(ZWindowSystemLoopsTest, EndModalLoopKeepsTheFirstResultAndWakesTheLoop) {
  ZControl window(module->GetRootControl(), "Dialog");
  Service()->EndModalLoop(&window, 1);
  Service()->EndModalLoop(&window, 4);
  EXPECT_EQ(window.modalResult, 1);
  // The wake-up message ends the loop even though the result was set first.
  window.modalResult = 0;
  // A result of 0 counts as none yet, so after the reset the 3 is accepted, where the 4 above was
  // not.
  Service()->EndModalLoop(&window, 3);
  Post(WM_KEYDOWN);
  Service()->RunModalLoop(&window);
  EXPECT_EQ(window.modalResult, 3);
}

TEST_F(ZWindowSystemLoopsTest, AQuitDuringAModalLoopEndsItAndIsConsumed) {
  ZControl window(module->GetRootControl(), "Dialog");
  Post(WM_KEYDOWN);
  Service()->QuitMessageLoop();
  // Queued behind the quit, so the modal loop must leave it alone.
  Post(WM_CHAR);
  Service()->RunModalLoop(&window);
  EXPECT_EQ(dispatched, (std::vector<uint32_t>{WM_KEYDOWN}));
  // The outer loop sees the message after the quit, never the quit itself.
  ZPlatformMessage m;
  ASSERT_TRUE(ZPlatformMessageQueue::GUI().Peek(m, true));
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_FALSE(ZPlatformMessageQueue::GUI().Peek(m, true));
}

TEST_F(ZWindowSystemLoopsTest, TheMessageLoopRunsUntilQuit) {
  Post(WM_KEYDOWN, 2);
  // The quit is queued before the loop starts, so the loop handles both keys and then returns
  // instead of waiting.
  Service()->QuitMessageLoop();
  Service()->RunMessageLoop();
  EXPECT_EQ(dispatched.size(), 2u);
}

TEST_F(ZWindowSystemLoopsTest, TheLoopGuardRefusesOtherThreadsWhileACallIsCounted) {
  ZMessageLoopGuard counted(Service(), false);
  EXPECT_NO_THROW(ZMessageLoopGuard(Service(), true));
  bool refused = false;
  std::thread other([&] {
    // The exception must be caught inside the thread: one that left the thread function would end
    // the process.
    try {
      ZMessageLoopGuard check(Service(), true);
    } catch (const ZException& e) {
      refused = e.GetMessage() == "MessageLoopCounter not available.";
    }
  });
  // The join comes before refused is read, as it is a plain bool written by the other thread.
  other.join();
  EXPECT_TRUE(refused);
}

struct TickCounter : ZEventReceiver {
  void OnTick(const ZTimerTick&) { ++ticks; }
  int ticks = 0;
};

TEST_F(ZWindowSystemLoopsTest, TimersTickOnTheirSharedHiddenWindowWhileOneLives) {
  ZFakeClock clock(1000);
  uint64_t first;
  {
    ZTimer timer;
    TickCounter counter;
    timer.tickEvent.Subscribe(&counter, &TickCounter::OnTick);
    first = ZTimer::HiddenWindow();
    EXPECT_NE(first, 0u);
    // The GUI timer of the singleton shares it.
    EXPECT_EQ(ZTimer::LivingTimers(), 2);
    timer.Start(10);
    // The clock goes from 1000 to 1009, one short of the period of 10; the next step reaches 1010
    // and gives the single tick.
    clock.Advance(9);
    Service()->ProcessPendingMessages();
    EXPECT_EQ(counter.ticks, 0);
    clock.Advance(1);
    Service()->ProcessPendingMessages();
    EXPECT_EQ(counter.ticks, 1);
  }
  EXPECT_EQ(ZTimer::LivingTimers(), 1);
  // The singleton's timer still lives, so the window outlasts the local timer.
  EXPECT_EQ(ZTimer::HiddenWindow(), first);
}

// Runs without the fixture, so no GUI timer keeps the hidden window alive and the local timer is
// the last one.
TEST(ZTimerAlone, TheLastTimerTakesTheHiddenWindowAndTheNextMakesANewOne) {
  uint64_t first;
  {
    ZTimer timer;
    first = ZTimer::HiddenWindow();
    EXPECT_TRUE(ZPlatformMessageQueue::GUI().IsWindow(first));
  }
  EXPECT_EQ(ZTimer::HiddenWindow(), 0u);
  EXPECT_FALSE(ZPlatformMessageQueue::GUI().IsWindow(first));
  ZTimer next;
  EXPECT_NE(ZTimer::HiddenWindow(), 0u);
  EXPECT_NE(ZTimer::HiddenWindow(), first);
}

} // namespace
