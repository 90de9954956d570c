#include "library/gui/window/ZWindowsModule.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZTimer.h"
#include "library/gui/window/ZWindows.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/module/ZSharedResources.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "library/platform/x11/ZPlatformRunLoop.h"
#include "library/platform/x11/testing/ZSteppedWaits.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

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
  // The thread's waits step the test clock: its timer comes due round by round.
  ZSteppedWaits waits;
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
    // Rounds of the thread begun after the post, each of which would have run it.
    const int32_t from = waits.Steps();
    ASSERT_TRUE(waits.Until([&] { return waits.Steps() >= from + 3; }));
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

// Work for the message thread's tick that takes the GUI module lock: one more reference
// to a style and its release.
struct StyleToucher : ZEventReceiver {
  void OnPing(const Ping&) {
    if (ZWindows* gui = ZWindows::Get()) {
      gui->AddStyle(style);
      gui->ReleaseStyle(style);
    }
    ranOn = std::this_thread::get_id();
    runs.fetch_add(1);
  }
  ZStyle* style = nullptr;
  std::atomic<int32_t> runs{0};
  std::thread::id ranOn;
};

// What the teardown seam does: another thread makes a module while the last one's release
// stands between the count reaching 0 and the deletion.
struct Gap {
  static inline std::thread maker;
  static inline std::unique_ptr<ZWindowsModule> made;
  // 1: the GUI module lock was held (the maker waits for the teardown), 2: it was free.
  static inline std::atomic<int32_t> lockSeen{0};
  static inline std::atomic<bool> madeModule{false};
  static inline std::atomic<bool> threadRanInGap{false};
  static void Open() {
    threadRanInGap = ZPlatformRunLoop::IsMessageThreadRunning();
    maker = std::thread([] {
      ZCriticalSection& lock = ZSharedResources::Instance().GUIModuleLock();
      if (lock.Lock(false)) {
        lock.Unlock();
        lockSeen = 2;
      } else {
        lockSeen = 1;
      }
      made = std::make_unique<ZWindowsModule>();
      made->RunMessageThread();
      madeModule = true;
    });
    // Every time: the maker has either made its module in the gap or found the gap closed.
    WaitUntil([] { return lockSeen.load() == 1 || madeModule.load(); });
  }
};

TEST(ZWindowsModuleThreads, AModuleMadeWhileTheLastOneGoesGetsASingletonWithPumpsAndThread) {
  Gap::lockSeen = 0;
  Gap::madeModule = false;
  auto first = std::make_unique<ZWindowsModule>();
  ASSERT_TRUE(first->RunMessageThread());
  StyleToucher toucher;
  toucher.style = new ZStyle;
  ZWindows::Get()->AddStyle(toucher.style);
  ZEventT<Ping> ping;
  ping.Subscribe(&toucher, &StyleToucher::OnPing);
  ASSERT_TRUE(ping.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 1}));
  ASSERT_TRUE(WaitUntil([&] { return toucher.runs.load() == 1; }));

  ZWindows::SetTeardownHook(&Gap::Open);
  first.reset();
  ZWindows::SetTeardownHook(nullptr);
  Gap::maker.join();
  EXPECT_EQ(Gap::lockSeen.load(), 1) << "the gap was open to another module";
  EXPECT_FALSE(Gap::threadRanInGap.load()) << "the thread ran while the singleton was deleted under the lock";
  ASSERT_TRUE(Gap::madeModule.load());
  // The new module has a singleton of its own, its pumps and its thread.
  ZWindows* gui = ZWindows::Get();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(gui->GetModuleCount(), 1);
  EXPECT_TRUE(ZPlatformRunLoop::IsMessageThreadRunning());
  ASSERT_TRUE(ping.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 2}));
  EXPECT_TRUE(WaitUntil([&] { return toucher.runs.load() == 2; }, std::chrono::seconds(5)));
  EXPECT_NE(toucher.ranOn, std::this_thread::get_id());
  Gap::made.reset();
  EXPECT_EQ(ZWindows::Get(), nullptr);
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  // The style's first reference, taken from the first singleton, goes last.
  ZWindowsModule last;
  ZWindows::Get()->ReleaseStyle(toucher.style);
}

// A thread still running for a holder that is no module (its tick touching styles) is
// stopped before the last module's release takes the GUI module lock.
TEST(ZWindowsModuleThreads, TheLastReleaseStopsTheThreadBeforeItTakesTheLock) {
  auto module = std::make_unique<ZWindowsModule>();
  ASSERT_TRUE(ZWindows::AcquireMessageThread());
  StyleToucher toucher;
  toucher.style = new ZStyle;
  ZWindows::Get()->AddStyle(toucher.style);
  ZEventT<Ping> ping;
  ping.Subscribe(&toucher, &StyleToucher::OnPing);
  for (int32_t i = 0; i < 20; ++i) ASSERT_TRUE(ping.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, i}));
  ASSERT_TRUE(WaitUntil([&] { return toucher.runs.load() >= 1; }));
  static std::atomic<bool> runningAtDeletion;
  runningAtDeletion = true;
  ZWindows::SetTeardownHook([] { runningAtDeletion = ZPlatformRunLoop::IsMessageThreadRunning(); });
  module.reset();
  ZWindows::SetTeardownHook(nullptr);
  EXPECT_FALSE(runningAtDeletion.load());
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  // The holder's own release finds nothing left to stop.
  ZWindows::ReleaseMessageThread();
  EXPECT_FALSE(ZPlatformRunLoop::IsMessageThreadRunning());
  // Whatever the thread left runs at the next driver's round; then the style goes.
  ZWindowsModule last;
  ZGUIEventPump::Tick();
  ZWindows::Get()->ReleaseStyle(toucher.style);
}

// Repaint requests from another thread and the GUI thread's own state bits: the mark is
// its own atomic, set exactly while the control waits in the list.
TEST(ZWindowsModuleThreads, RepaintRequestsFromAnotherThreadLeaveTheStateBitsAlone) {
  ZWindowsModule module;
  module.InitGUI(nullptr, nullptr, new ZHeadlessWindowSystem);
  ZWindows* gui = ZWindows::Get();
  ZControl c(module.GetRootControl(), "C");
  std::atomic<bool> done{false};
  std::thread asker([&] {
    for (int32_t i = 0; i < 20000; ++i) c.QueueInvalidateOnTick();
    done = true;
  });
  bool tabStop = false;
  while (!done.load()) {
    // Bits of the byte the repaint mark once shared, written on this thread.
    tabStop = !tabStop;
    c.SetFlag(kFlagTabStop, tabStop);
    c.SetFlag(kFlagActivated, !tabStop);
    gui->OnTimer();
  }
  asker.join();
  EXPECT_EQ(c.HasFlag(kFlagTabStop), tabStop);
  EXPECT_EQ(c.HasFlag(kFlagActivated), !tabStop);
  c.QueueInvalidateOnTick();
  EXPECT_TRUE(c.repaintPending.load());
  EXPECT_EQ(gui->DeferredRepaintCount(), 1);
  gui->OnTimer();
  EXPECT_FALSE(c.repaintPending.load());
  EXPECT_EQ(gui->DeferredRepaintCount(), 0);
  // Removed without a tick, it is no longer marked.
  c.QueueInvalidateOnTick();
  gui->RemoveDeferredRepaint(&c);
  EXPECT_FALSE(c.repaintPending.load());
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

namespace {

// The message thread's waits in the restart cases: a wait with a limit steps the test
// clock; one without a limit sleeps until the platform queue's wake, bounded, so that a
// wake that never comes fails the case instead of hanging it.
struct WakeWatch {
  ZFakeClock* clock = nullptr;
  std::atomic<int32_t> unbounded{0};  // waits without limit begun
  std::atomic<int32_t> woken{0};      // of them, ended by a wake
} wakeWatch;

void SleepUntilWoken(int32_t milliseconds) {
  if (milliseconds >= 0) {
    wakeWatch.clock->Advance(milliseconds);
    return;
  }
  const int descriptor = ZPlatformMessageQueue::GUI().WakeDescriptor();
  uint64_t drained;
  while (read(descriptor, &drained, sizeof(drained)) > 0) {
  }
  wakeWatch.unbounded.fetch_add(1);
  pollfd wake{descriptor, POLLIN, 0};
  if (poll(&wake, 1, 10000) > 0) wakeWatch.woken.fetch_add(1);
}

// The message thread of the restart cases, started by the hook between the tick's kill
// and its new set, so that its wait finds no timer at all.
std::thread* gapThread = nullptr;
std::atomic<bool> gapRunning{false};
bool postInGap = false;

struct PingInfo {
  ZEventQueue* queue;
  int32_t value;
};

// Waits (yielding) until `done` or ten seconds of real time passed; the bound only ends a
// broken run.
template <class Done>
bool YieldUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

struct TickWork : ZEventReceiver {
  std::atomic<int32_t> runs{0};
  std::atomic<int64_t> ranAt{-1};
  void OnPing(const PingInfo&) {
    ranAt.store(wakeWatch.clock->Milliseconds());
    runs.fetch_add(1);
  }
};
ZEventT<PingInfo>* pingEvent = nullptr;
int32_t wokenInGap = 0;

void StartWaitInTheGap() {
  ZTimer::SetRestartHookForTesting(nullptr);
  gapRunning.store(true);
  gapThread = new std::thread([] {
    while (gapRunning.load()) ZPlatformRunLoop::MessageThreadRound(gapRunning);
  });
  YieldUntil([] { return wakeWatch.unbounded.load() > 0; });
  if (!postInGap) return;
  // Only a GUI-queue post stands; its wake alone must end the wait.
  pingEvent->ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 0});
  YieldUntil([] { return wakeWatch.woken.load() > 0; });
  wokenInGap = wakeWatch.woken.load();
}

// The tick restarts (a window opens) while the message thread waits: the queued GUI work
// runs within one tick period of the restart.
int64_t RunAfterARestartInTheWait(bool post) {
  ZFakeClock clock(1000);
  wakeWatch.clock = &clock;
  wakeWatch.unbounded = 0;
  wakeWatch.woken = 0;
  ZPlatformMessageQueue::SetSleeperForTesting(&SleepUntilWoken);
  ZWindowsModule module;
  ZWindows* gui = ZWindows::Get();
  TickWork heard;
  ZEventT<PingInfo> event;
  event.Subscribe(&heard, &TickWork::OnPing);
  pingEvent = &event;
  postInGap = post;
  wokenInGap = 0;
  if (!post) event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, 0});
  ZTimer::SetRestartHookForTesting(&StartWaitInTheGap);
  const int64_t restarted = clock.Milliseconds();
  ZControl window(nullptr, "Window");
  gui->AddWindow(&window);
  // The next rounds step the clock through the timer's waits until the tick has run.
  YieldUntil([&] { return heard.runs.load() > 0; });
  gapRunning.store(false);
  ZPlatformMessageQueue::GUI().Wake();
  gapThread->join();
  delete gapThread;
  gapThread = nullptr;
  gui->RemoveWindow(&window);
  ZPlatformMessageQueue::SetSleeperForTesting(nullptr);
  EXPECT_GE(wakeWatch.unbounded.load(), 1) << "the wait began with no timer";
  if (post) {
    EXPECT_GE(wokenInGap, 1) << "the GUI-queue post woke no one";
  }
  EXPECT_EQ(heard.runs.load(), 1);
  return heard.ranAt.load() - restarted;
}

} // namespace

TEST(ZWindowsModuleThreads, ATickRestartedDuringTheMessageThreadsWaitRunsWithinOnePeriod) {
  const int64_t after = RunAfterARestartInTheWait(false);
  EXPECT_GE(after, 0);
  EXPECT_LE(after, int64_t(ZGlobalGUISettings::Get().TimerPeriod()));
}

TEST(ZWindowsModuleThreads, AGUIQueuePostWakesAMessageThreadWaitingWithoutATimer) {
  const int64_t after = RunAfterARestartInTheWait(true);
  EXPECT_GE(after, 0);
  EXPECT_LE(after, int64_t(ZGlobalGUISettings::Get().TimerPeriod()));
}
