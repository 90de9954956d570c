#include "library/io/thread/ZThread.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/platform/ZThisThread.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace {

void SpinUntil(const std::atomic<bool>& flag) {
  while (!flag.load()) ZThisThread::Yield();
}

void WaitUntilEnded(const ZThread& thread) {
  while (thread.IsRunning()) ZThisThread::Yield();
}

TEST(ZThread, ANullThreadProcedureReturnsZero) { EXPECT_EQ(ZThreadProc(nullptr), 0); }

TEST(ZThread, PrioritiesMapToTheSystemLevelsAndOthersAreRefused) {
  const int32_t systemValues[] = {-15, -2, -1, 0, 1, 2, 15};
  ZThread thread([] { return 0; });
  EXPECT_EQ(thread.GetPriority(), -1);
  for (int32_t index = 0; index < ZThread::kPriorityCount; ++index) {
    thread.SetPriority(index);
    EXPECT_EQ(thread.GetPriority(), index);
    EXPECT_EQ(thread.GetSystemPriority(), systemValues[index]);
  }
  EXPECT_TRUE(thread.HasSystemThread());  // created, never started
  for (int32_t bad : {-1, 7}) {
    try {
      thread.SetPriority(bad);
      ADD_FAILURE() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetCode(), ZException::kInvalidArgument);
    }
  }
  EXPECT_EQ(thread.GetPriority(), 6);
}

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
  thread.Start();
  release.store(true);
  thread.Join();
  EXPECT_EQ(runs.load(), 1);
}

TEST(ZThreadThreads, DestroyingAThreadThatNeverStartedDoesNotRunIt) {
  std::atomic<int> runs{0};
  {
    ZThread thread([&] { return runs.fetch_add(1); });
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
    release.store(true);
  }
  EXPECT_EQ(ended.load(), 2);
}

} // namespace
