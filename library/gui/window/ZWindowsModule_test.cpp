#include "library/gui/window/ZWindowsModule.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZPlatformRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

class CountedService : public ZHeadlessWindowSystem {
public:
  explicit CountedService(bool* deleted, bool fail = false) : deleted_(deleted), fail_(fail) {}
  ~CountedService() override { *deleted_ = true; }
  void Initialize(ZWindows* windows) override {
    if (fail_) throw ZException("No screen today.");
    ZHeadlessWindowSystem::Initialize(windows);
  }

private:
  bool* deleted_;
  bool fail_;
};

TEST(ZWindowsModule, TheSingletonLivesWhileAModuleDoes) {
  ZFakeClock clock(1);
  EXPECT_EQ(ZWindows::Get(), nullptr);
  auto* first = new ZWindowsModule;
  ZWindows* gui = ZWindows::Get();
  ASSERT_NE(gui, nullptr);
  auto* second = new ZWindowsModule;
  EXPECT_EQ(ZWindows::Get(), gui);
  EXPECT_EQ(gui->GetModuleCount(), 2);
  delete first;
  EXPECT_EQ(ZWindows::Get(), gui);
  EXPECT_EQ(gui->GetModuleCount(), 1);
  delete second;
  EXPECT_EQ(ZWindows::Get(), nullptr);
}

TEST(ZWindowsModule, InitGUITwiceMakesOneServiceOneRootAndOneStyle) {
  ZFakeClock clock(1);
  bool deleted = false;
  {
    ZWindowsModule module;
    auto* service = new CountedService(&deleted);
    module.InitGUI(nullptr, nullptr, service);
    ZControl* root = module.GetRootControl();
    ZStyle* style = module.GetStyle();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(root->IsRootPlaceholder());
    module.InitGUI(nullptr, nullptr, nullptr);
    EXPECT_EQ(module.GetRootControl(), root);
    EXPECT_EQ(module.GetStyle(), style);
    EXPECT_EQ(ZWindows::Get()->GetWindowSystem(), service);
    EXPECT_EQ(ZWindows::Get()->Styles().Count(), 1);
    EXPECT_FALSE(deleted);
  }
  // The given service is deleted with the singleton.
  EXPECT_TRUE(deleted);
}

TEST(ZWindowsModule, AServiceThatFailsToStartIsDeletedAndReportedOnce) {
  ZFakeClock clock(1);
  ZReportRecorder reports;
  // Declared before the module, which deletes the fresh service when it goes.
  bool deleted = false;
  bool freshDeleted = false;
  ZWindowsModule module;
  EXPECT_THROW(module.InitGUI(nullptr, nullptr, new CountedService(&deleted, true)), ZException);
  EXPECT_TRUE(deleted);
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"Could not initialize the GUI subsystem.\n\nError: No screen today.");
  EXPECT_EQ(module.GetRootControl(), nullptr);
  EXPECT_EQ(module.GetStyle(), nullptr);
  EXPECT_EQ(ZWindows::Get()->GetWindowSystem(), nullptr);
  auto* fresh = new CountedService(&freshDeleted);
  module.InitGUI(nullptr, nullptr, fresh);
  EXPECT_EQ(ZWindows::Get()->GetWindowSystem(), fresh);
  EXPECT_TRUE(fresh->initialized);
}

TEST(ZWindowsModule, DeferredRepaintsHoldEachControlOnce) {
  ZFakeClock clock(1);
  ZWindowsModule module;
  module.InitGUI(nullptr, nullptr, new ZHeadlessWindowSystem);
  ZControl c(module.GetRootControl(), "C");
  ZWindows* gui = ZWindows::Get();
  gui->AddDeferredRepaint(&c);
  gui->AddDeferredRepaint(&c);
  EXPECT_EQ(gui->DeferredRepaintCount(), 1);
  ZControl other(module.GetRootControl(), "Other");
  gui->RemoveDeferredRepaint(&other);
  EXPECT_EQ(gui->DeferredRepaintCount(), 1);
  gui->RemoveDeferredRepaint(&c);
  EXPECT_EQ(gui->DeferredRepaintCount(), 0);
}

// Work posted to the GUI queue, and where it ran.
struct Ping {
  ZEventQueue* queue;
  int32_t value;
};

struct PingListener : ZEventReceiver {
  void OnPing(const Ping&) {
    ranOn = std::this_thread::get_id();
    seen.fetch_add(1);
  }
  std::atomic<int32_t> seen{0};
  std::thread::id ranOn;
};

// Polls until `done` holds; the limit only ends a broken run.
template <typename F>
bool WaitUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(ZWindowsModuleThreads, TheGUIQueueRunsWithoutADriverUntilTheLastModuleRunningTheThreadGoes) {
  auto first = std::make_unique<ZWindowsModule>();
  auto second = std::make_unique<ZWindowsModule>();
  // A module that does not ask for it (every GUI test's) runs no thread.
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  ASSERT_TRUE(first->RunMessageThread());
  ASSERT_TRUE(second->RunMessageThread());
  EXPECT_TRUE(second->RunMessageThread());
  EXPECT_TRUE(ZPlatformRunLoop::IsMessageThreadRunning());
  PingListener listener;
  ZEventT<Ping> ping;
  ping.Subscribe(&listener, &PingListener::OnPing);
  ASSERT_TRUE(ping.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 1}));
  ASSERT_TRUE(WaitUntil([&] { return listener.seen.load() == 1; }));
  EXPECT_NE(listener.ranOn, std::this_thread::get_id());
  // The other module still runs it.
  first.reset();
  EXPECT_TRUE(ZPlatformRunLoop::IsMessageThreadRunning());
  ASSERT_TRUE(ping.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 2}));
  ASSERT_TRUE(WaitUntil([&] { return listener.seen.load() == 2; }));
  // Asked twice, the second module counted once: the thread goes with it.
  second.reset();
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  // A later module starts it again.
  auto third = std::make_unique<ZWindowsModule>();
  ASSERT_TRUE(third->RunMessageThread());
  ASSERT_TRUE(ping.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 3}));
  EXPECT_TRUE(WaitUntil([&] { return listener.seen.load() == 3; }));
  third.reset();
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
}

// A host call holding the window lock keeps the thread's rounds out, and the last release
// stops the thread without waiting for that lock: the thread never waits on it.
TEST(ZWindowsModuleThreads, AHeldWindowLockKeepsTheThreadOutAndItsStopWaitsForNothing) {
  auto module = std::make_unique<ZWindowsModule>();
  ASSERT_TRUE(module->RunMessageThread());
  PingListener listener;
  ZEventT<Ping> ping;
  ping.Subscribe(&listener, &PingListener::OnPing);
  std::atomic<bool> released{false};
  std::thread releaser;
  {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    ASSERT_TRUE(ping.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 1}));
    // Several of the timer's periods.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(listener.seen.load(), 0);
    releaser = std::thread([&] {
      module.reset();
      released = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return released.load(); }, std::chrono::seconds(3)));
  }
  releaser.join();
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  // What it left stands for the next driver.
  EXPECT_EQ(listener.seen.load(), 0);
  ZGUIEventPump::Tick();
  EXPECT_EQ(listener.seen.load(), 1);
}

} // namespace

namespace {

// The message thread's waits, stepped on the test clock instead of slept.
ZFakeClock* steppedClock = nullptr;
int32_t waits = 0;
void StepClock(int32_t milliseconds) {
  ++waits;
  // A wait without limit would sleep until a post: nothing comes, so a long step.
  steppedClock->Advance(milliseconds < 0 ? 3600000 : milliseconds);
}

// Message-thread rounds over `span` milliseconds of the test clock.
int32_t WakeUpsOver(ZFakeClock& clock, int64_t span) {
  const std::atomic<bool> running{true};
  waits = 0;
  const int64_t end = clock.Milliseconds() + span;
  // Bounded: a round that found work standing returns without a wait.
  for (int32_t rounds = 0; clock.Milliseconds() < end && rounds < 100000; ++rounds)
    ZPlatformRunLoop::MessageThreadRound(running);
  return waits;
}

} // namespace

TEST(ZWindowsModule, WithoutAWindowTheMessageThreadWakesOnlyForTheInterfaceTick) {
  ZFakeClock clock(1000);
  steppedClock = &clock;
  ZPlatformMessageQueue::SetSleeperForTesting(&StepClock);
  struct Restore {
    ~Restore() { ZPlatformMessageQueue::SetSleeperForTesting(nullptr); }
  } restore;
  // No window system: the pump dispatches the platform queue itself.
  ZWindowsModule module;
  ZWindows* gui = ZWindows::Get();
  ASSERT_NE(gui, nullptr);
  ASSERT_EQ(gui->Windows().Count(), 0);
  EXPECT_EQ(gui->TickPeriod(), ZWindows::kIdleTickPeriod);
  // One second with nothing queued: the 100 ms tick alone (it was a wake-up every 10 ms).
  EXPECT_EQ(WakeUpsOver(clock, 1000), 10);

  // A window open: the tick runs at the frame rate, and back to 100 ms once it closes.
  ZControl window(nullptr, "Window");
  gui->AddWindow(&window);
  EXPECT_EQ(gui->TickPeriod(), ZGlobalGUISettings::Get().TimerPeriod());
  EXPECT_EQ(WakeUpsOver(clock, 1000), int32_t(1000 / ZGlobalGUISettings::Get().TimerPeriod()));
  gui->RemoveWindow(&window);
  EXPECT_EQ(WakeUpsOver(clock, 1000), 10);
}
