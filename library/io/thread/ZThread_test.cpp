/*
 * Runs real threads through creation, start, stop, restart and destruction and compares what the
 * thread object reports with what the kernel, the event queue and the captured counters show. The
 * functions mostly hold on an atomic flag until the test releases them, so the checks in between
 * see a known state instead of racing the thread. What a function captures is declared before its
 * thread: locals are destroyed in reverse order, and the thread's destructor waits for the
 * function to end. Expected priorities are worked out from the caller's own nice value and from
 * probes of what the process may do, so the tests fit both privileged and ordinary users.
 */
#include "library/io/thread/ZThread.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/platform/ZThisThread.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/testing/ZWithoutPrivileges.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/io/file/testing/ZFileTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <functional>
#include <stdexcept>

namespace {

void SpinUntil(const std::atomic<bool>& flag) {
  while (!flag.load()) ZThisThread::Yield();
}

// Returns once the exit code is set, which happens before the finished event is posted, so a check
// of the queue needs Join as well. Unlike Join it leaves the exit code readable. Call it after
// Start, which marks the thread as running before resuming it.
void WaitUntilEnded(const ZThread& thread) {
  while (thread.IsRunning()) ZThisThread::Yield();
}

TEST(ZThread, ANullThreadProcedureReturnsZero) { EXPECT_EQ(ZThreadProc(nullptr), 0); }

// The scheduler's view of a thread.
int NiceOf(int32_t tid) {
  // getpriority may return -1 as a valid nice value, so only errno, cleared first, tells an error
  // from a result.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, id_t(tid));
  EXPECT_EQ(errno, 0);
  return nice;
}
int PolicyOf(int32_t tid) { return sched_getscheduler(pid_t(tid)); }

// Whether threads made by the calling thread may raise their priority: probed on a
// thread of its own, which ends with whatever it changed.
bool CanRaiseNice() {
  bool can = false;
  std::thread([&] {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    // Tries one step up, for example from 0 to -1; at -20 no step is left and the answer is false.
    can = nice > -20 && setpriority(PRIO_PROCESS, 0, nice - 1) == 0;
  }).join();
  return can;
}
bool CanUseRealTime() {
  bool can = false;
  std::thread([&] {
    sched_param parameters{};
    parameters.sched_priority = sched_get_priority_min(SCHED_RR);
    // pthread_setschedparam returns the error number itself, so 0 means the policy was accepted.
    can = pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0;
  }).join();
  return can;
}

TEST(ZThreadPriorities, LevelsReachTheSchedulerAndOthersAreRefused) {
  const int32_t systemValues[] = {-15, -2, -1, 0, 1, 2, 15};
  const int base = NiceOf(int32_t(ZThisThread::Id()));  // new threads start with their creator's
  // Nice values end at 19. From a base of 0, level 1 gives 10; from a base of 12, 22 is cut to 19.
  const int clamp19 = base + 10 > 19 ? 19 : base + 10;
  const struct {
    int32_t index;
    int nice;
  } cases[] = {
      {0, 19},
      {1, clamp19},
      {2, base + 5 > 19 ? 19 : base + 5},
      {3, base},
      {4, base - 5 < -20 ? -20 : base - 5},
      {5, base - 10 < -20 ? -20 : base - 10},
      {6, base},
  };
  const bool raise = CanRaiseNice(), realTime = CanUseRealTime();
  for (const auto& c : cases) {
    // A new thread for each case starts again from the base; one already lowered would need the
    // privilege to raise its priority just to get back.
    ZThread thread([] { return 0; });
    EXPECT_EQ(thread.GetPriority(), -1);
    // Levels 0 to 3 never go above the creator's nice value, so they must succeed for any user.
    // Level 6 changes the policy and not the nice value, hence its own probe.
    const bool allowed = c.index <= 3 || (c.index == 6 ? realTime : raise);
    if (!allowed) {
      EXPECT_EQ(ZThrownMessage([&] { thread.SetPriority(c.index); }), "Could not set thread priority.") << c.index;
      continue;
    }
    thread.SetPriority(c.index);
    EXPECT_TRUE(thread.HasSystemThread()) << "created, never started";
    EXPECT_EQ(thread.GetPriority(), c.index);
    EXPECT_EQ(thread.GetSystemPriority(), systemValues[c.index]);
    const int32_t tid = thread.GetSystemThreadId();
    EXPECT_EQ(NiceOf(tid), c.nice) << c.index;
    EXPECT_EQ(PolicyOf(tid), c.index == 6 ? SCHED_RR : SCHED_OTHER) << c.index;
  }
  ZThread thread([] { return 0; });
  thread.SetPriority(2);
  // The nearest values on either side of the range. The index is checked before the thread is
  // touched, so level 2 must survive both.
  for (int32_t bad : {-1, 7}) {
    try {
      thread.SetPriority(bad);
      ADD_FAILURE() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetCode(), ZException::kInvalidArgument);
    }
  }
  EXPECT_EQ(thread.GetPriority(), 2);
}

TEST(ZThreadPriorities, ARunningThreadIsChangedAndTheCallerIsNot) {
  const int32_t me = int32_t(ZThisThread::Id());
  const int before = NiceOf(me);
  std::atomic<bool> release{false};
  // 100 is no possible nice value, so a function that never stored its reading would fail the
  // check.
  std::atomic<int> seen{100};
  ZThread thread([&] {
    while (!release.load()) ZThisThread::Yield();
    seen.store(getpriority(PRIO_PROCESS, 0));
    return 0;
  });
  thread.Start();
  // Must come before the release: the function reads its own nice value only afterwards and so has
  // to see the new level.
  thread.SetPriority(1);
  release.store(true);
  thread.Join();
  EXPECT_EQ(seen.load(), before + 10 > 19 ? 19 : before + 10) << "the thread runs at the level set";
  EXPECT_EQ(NiceOf(me), before) << "the calling thread keeps its own";
}

TEST(ZThreadPriorities, ARaiseTheSystemRefusesThrowsAndChangesNothing) {
  // As an ordinary user: on a thread without the super-user's privileges.
  ASSERT_TRUE(ZRunWithoutPrivileges([] {
    if (CanRaiseNice()) GTEST_SKIP() << "the resource limits allow raising priorities";
    ZThread thread([] { return 0; });
    thread.SetPriority(2);
    const int32_t tid = thread.GetSystemThreadId();
    const int lowered = NiceOf(tid);
    // Level 3 is refused too: after level 2 the way back to normal is itself a raise, for example
    // from nice 5 to 0.
    for (int32_t index : {5, 4, 3}) {
      const ZException e = CatchZException([&] { thread.SetPriority(index); });
      EXPECT_EQ(e.GetMessage(), "Could not set thread priority.") << index;
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_EQ(thread.GetPriority(), 2);
      EXPECT_EQ(NiceOf(tid), lowered);
    }
    // Real-time scheduling can be allowed separately from raising nice values, so it has its own
    // probe.
    if (!CanUseRealTime()) {
      EXPECT_EQ(ZThrownMessage([&] { thread.SetPriority(6); }), "Could not set thread priority.");
      EXPECT_EQ(PolicyOf(tid), SCHED_OTHER);
    }
    thread.SetPriority(0);  // lowering needs no privilege
    EXPECT_EQ(NiceOf(tid), 19);
  }));
}

// Records both events. OnStarted runs on the new thread, so the id it stores is atomic; OnFinished
// runs where the queue is pumped, here the test's thread, and gets by with plain fields.
class Watcher : public ZEventReceiver {
public:
  std::atomic<uint32_t> startedOn{0};
  ZThread* startedThread = nullptr;
  ZThreadEventInfo finished{};
  int finishedCalls = 0;
  void OnStarted(const ZThreadEventInfo& info) {
    startedThread = info.thread;
    startedOn.store(ZThisThread::Id());
  }
  void OnFinished(const ZThreadEventInfo& info) {
    finished = info;
    ++finishedCalls;
  }
};

TEST(ZThreadThreads, RunsTheFunctionOnANewThreadBetweenItsStartedAndFinishedEvents) {
  ZFrameworkRunningScope running;
  ZEventQueue queue;
  std::atomic<bool> release{false};
  std::atomic<uint32_t> ranOn{0};
  Watcher watcher;
  ZThread thread([&] {
    ranOn.store(ZThisThread::Id());
    SpinUntil(release);
    return 42;
  });
  thread.StartedEvent().Subscribe(&watcher, &Watcher::OnStarted);
  thread.FinishedEvent().Subscribe(&watcher, &Watcher::OnFinished);
  thread.SetFinishedQueue(&queue);
  EXPECT_EQ(thread.GetExitCode(), ZThread::kNotRunning);

  thread.Start();
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_EQ(thread.GetExitCode(), ZThread::kRunning);
  release.store(true);
  WaitUntilEnded(thread);
  // Has to be read before Join, which replaces the 42 with the not-running code.
  EXPECT_EQ(thread.GetExitCode(), 42);
  thread.Join();  // the finished event has been posted once the thread is gone
  EXPECT_EQ(thread.GetExitCode(), ZThread::kNotRunning);

  EXPECT_NE(ranOn.load(), ZThisThread::Id());
  EXPECT_EQ(watcher.startedOn.load(), ranOn.load());
  EXPECT_EQ(watcher.startedThread, &thread);
  EXPECT_EQ(watcher.finishedCalls, 0);  // runs on the queue's thread, at its pump
  queue.ExecutePendingEvents();
  EXPECT_EQ(watcher.finishedCalls, 1);
  EXPECT_EQ(watcher.finished.thread, &thread);
  EXPECT_EQ(watcher.finished.queue, &queue);
}

TEST(ZThreadThreads, NothingThrownByRunLeavesTheThread) {
  struct Case {
    const char* name;
    std::function<int32_t()> function;
    size_t reports;
  };
  // A ZException is caught quietly, anything else is reported once. An empty function counts as
  // the latter, since calling it throws std::bad_function_call.
  const Case cases[] = {
      {"ZException", [] () -> int32_t { throw ZException("expected"); }, 0},
      {"other", [] () -> int32_t { throw std::runtime_error("boom"); }, 1},
      {"no function", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZReportRecorder reports;
    ZThread thread(c.function);
    thread.Start();
    WaitUntilEnded(thread);
    // Run never returned a result here; the -1 is stored at the very end of the thread procedure,
    // after any report was made.
    EXPECT_EQ(thread.GetExitCode(), -1);
    thread.Join();
    ASSERT_EQ(reports.Count(), c.reports);
    if (c.reports) {
      EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZThreadProc");
    }
  }
}

TEST(ZThreadThreads, TerminateAsksRunToStopAndWaitsForTheThread) {
  std::atomic<bool> looping{false};
  std::atomic<int> ended{0};
  ZThread thread([&] {
    looping.store(true);
    while (!thread.IsStopRequested()) ZThisThread::Yield();
    ended.fetch_add(1);
    return 5;
  });
  thread.Terminate();  // not running: nothing to do
  thread.Start();
  // Without this wait the stop request could arrive before Run begins; the function would then be
  // skipped and the count of ended runs stay 0.
  SpinUntil(looping);
  thread.Terminate();
  EXPECT_EQ(ended.load(), 1);
  EXPECT_EQ(thread.GetExitCode(), ZThread::kNotRunning);
  EXPECT_EQ(thread.GetStopRequests(), 0);
  EXPECT_FALSE(thread.HasSystemThread());
}

TEST(ZThreadThreads, AThreadThatHasEndedRunsAgainWhenStartedAgain) {
  std::atomic<int> runs{0};
  ZThread thread([&] { return runs.fetch_add(1) + 1; });
  thread.Start();
  WaitUntilEnded(thread);
  EXPECT_EQ(thread.GetExitCode(), 1);
  // No Join is needed in between: Start itself waits for the old system thread, lets it go and
  // creates another.
  thread.Start();
  WaitUntilEnded(thread);
  EXPECT_EQ(thread.GetExitCode(), 2);
  EXPECT_EQ(runs.load(), 2);
}

TEST(ZThreadThreads, StartingARunningThreadChangesNothing) {
  std::atomic<bool> release{false};
  std::atomic<int> runs{0};
  ZThread thread([&] {
    runs.fetch_add(1);
    SpinUntil(release);
    return 0;
  });
  thread.Start();
  // The first Start has already set the running code, so this one returns even if the function has
  // not begun yet. The function cannot end before it either, as the flag is still false.
  thread.Start();
  release.store(true);
  thread.Join();
  EXPECT_EQ(runs.load(), 1);
}

TEST(ZThreadThreads, DestroyingAThreadThatNeverStartedDoesNotRunIt) {
  std::atomic<int> runs{0};
  {
    ZThread thread([&] { return runs.fetch_add(1); });
    // Leaves the system thread suspended; the end of the scope destroys it without a resume.
    thread.Create();
    thread.SetPriority(2);
  }
  EXPECT_EQ(runs.load(), 0);
}

TEST(ZThreadThreads, DestroyingARunningThreadWaitsForItAndAsksItToStopWhenSwitchedOn) {
  std::atomic<bool> looping{false};
  std::atomic<int> ended{0};
  ZThread::SetTerminateSwitch(true);
  {
    ZThread thread;
    thread.SetFunction([&] {
      looping.store(true);
      while (!thread.IsStopRequested()) ZThisThread::Yield();
      ended.fetch_add(1);
      return 0;
    });
    thread.Start();
    SpinUntil(looping);
  }
  // The switch is shared by all threads of the process, so it goes off again for the second half
  // and for later tests.
  ZThread::SetTerminateSwitch(false);
  EXPECT_EQ(ended.load(), 1);

  std::atomic<bool> release{false};
  {
    ZThread thread([&] {
      SpinUntil(release);
      ended.fetch_add(1);
      return 0;
    });
    thread.Start();
    // With the switch off nobody asks the function to stop, so it must be released before the
    // scope ends or the destructor would wait forever.
    release.store(true);
  }
  EXPECT_EQ(ended.load(), 2);
}

} // namespace
