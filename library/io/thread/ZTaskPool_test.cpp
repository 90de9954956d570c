/*
 * Drives the task pool with small probe tasks, first without workers, then with one worker, then
 * with several. The tests steer the timing through atomic flags: a gate task holds a worker while
 * the test queues or cancels, and opening the gate lets the worker go on. Results come back
 * through run counters, a log under a mutex and the task states. Tasks declared after their pool
 * are destroyed before it, so a test has to see them idle before it ends.
 */
#include "library/io/thread/ZTaskPool.h"

#include "library/core/module/ZSystemServices.h"
#include "library/core/string/ZException.h"
#include "library/io/thread/ZTask.h"
#include "library/platform/ZThisThread.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/testing/ZWithoutPrivileges.h"
#include "library/core/string/testing/ZThrownMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Has no time limit, so the condition must be certain to come true; it is polled while workers
// change the values, which is why callers read atomics in it.
void SpinUntil(const std::function<bool()>& done) {
  while (!done()) ZThisThread::Yield();
}

// For a wait that would never end if the pool were wrong: fails after a generous time
// instead of hanging the test run.
bool BecomesIdle(const ZTask& task) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!task.IsIdle()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ZThisThread::Yield();
  }
  return true;
}

// Appends its id to a shared log when it runs.
class LoggingTask : public ZTask {
public:
  LoggingTask(int id, std::vector<int>* log, std::mutex* mutex) : id_(id), log_(log), mutex_(mutex) {}
  void Execute() override {
    std::lock_guard<std::mutex> hold(*mutex_);
    log_->push_back(id_);
  }

private:
  int id_;
  std::vector<int>* log_;
  std::mutex* mutex_;
};

// Keeps its worker busy until opened.
class GateTask : public ZTask {
public:
  // Neither flag is ever reset, so a second run of an opened gate passes straight through.
  std::atomic<bool> started{false};
  std::atomic<bool> open{false};
  std::atomic<int> runs{0};
  void Execute() override {
    // Set before the loop: a test that sees it knows the worker is inside Execute and stays there
    // until the gate opens.
    started.store(true);
    while (!open.load()) ZThisThread::Yield();
    runs.fetch_add(1);
  }
};

class CountingTask : public ZTask {
public:
  std::atomic<int> runs{0};
  std::atomic<bool> ready{true};
  std::atomic<int> readyChecks{0};
  // Not guarded by a lock, so set it while no run can start: before queuing, or while the task
  // still answers not ready.
  std::function<void(int)> body;  // called with the run number, from 1
  void Execute() override {
    // The counter rises before the body is called, so a run whose body throws is counted too.
    int run = runs.fetch_add(1) + 1;
    if (body) body(run);
  }
  bool IsReady() override {
    readyChecks.fetch_add(1);
    return ready.load();
  }
};

// Fills a one-worker pool: the gate holds the worker while the test queues more.
class OneWorkerPool : public testing::Test {
protected:
  void SetUp() override {
    pool.SetThreadCount(1);
    ASSERT_TRUE(pool.Queue(&gate, 0));
    // Queue returns before the worker has taken the gate. Without this wait a task queued by the
    // test at a higher priority could run first.
    SpinUntil([&] { return gate.started.load(); });
  }
  void TearDown() override {
    // Needed even when a test leaves the gate shut: members are destroyed in reverse order, so the
    // gate goes before the pool and must be idle by then, and the pool's destructor would wait for
    // ever for a worker held in it.
    gate.open.store(true);
    gate.Wait();
  }
  ZTaskPool pool;
  GateTask gate;
};

// No workers -----------------------------------------------------------------------------

TEST(ZTaskPool, PrioritiesOutsideTheRangeAreRefused) {
  ZTaskPool pool;
  CountingTask task;
  // The valid priorities are 0 to 4, so -1 and 5 are the nearest values outside. The check comes
  // before the task is touched, which is why it still reads idle below.
  for (int32_t bad : {-1, 5, INT32_MIN}) {
    try {
      pool.Queue(&task, bad);
      ADD_FAILURE() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetCode(), ZException::kInvalidArgument);
    }
  }
  EXPECT_EQ(task.GetState(), ZTask::kIdle);
  // Worker priorities have their own range, 0 to 6, so 7 is the first one too high. A refused
  // index leaves the initial 3 in place.
  for (int32_t bad : {-1, 7}) EXPECT_THROW(pool.SetWorkerPriority(bad), ZException);
  EXPECT_EQ(pool.GetWorkerPriority(), 3);
}

TEST(ZTaskPool, DefaultThreadCountIsAtLeastEight) {
  const int32_t cases[][2] = {{0, 8}, {4, 8}, {8, 8}, {16, 16}, {64, 64}};
  for (const auto& c : cases) EXPECT_EQ(ZTaskPool::DefaultThreadCount(c[0]), c[1]) << c[0];
}

TEST(ZTaskPool, QueuedTasksWaitForWorkersAndCanBeCancelled) {
  // Declared outside the block because the pool's destructor still writes to the queued task,
  // which must outlive it.
  CountingTask first, second;
  {
    ZTaskPool pool;
    EXPECT_TRUE(pool.Queue(&first, 1));
    EXPECT_FALSE(pool.Queue(&first, 3));  // already queued: no duplicate
    EXPECT_TRUE(pool.Queue(&second, 1));
    EXPECT_EQ(pool.QueuedCount(1), 2);
    EXPECT_EQ(pool.QueuedCount(3), 0);
    EXPECT_EQ(first.GetState(), ZTask::kQueued);

    EXPECT_TRUE(pool.Cancel(&first, 0));
    EXPECT_EQ(first.GetState(), ZTask::kIdle);
    EXPECT_TRUE(first.IsCancelled());
    EXPECT_FALSE(pool.Cancel(&first, 0));  // idle
    EXPECT_EQ(pool.QueuedCount(1), 1);

    // Stop returns early when there are no workers, before it reaches the step that empties the
    // lists.
    pool.Stop();  // no workers: the lists stay
    EXPECT_EQ(second.GetState(), ZTask::kQueued);
  }
  EXPECT_EQ(second.GetState(), ZTask::kIdle);  // the pool's end leaves no task queued
  EXPECT_EQ(first.runs.load() + second.runs.load(), 0);
}

TEST(ZTaskPool, TaskNamesAreTheAddressInUpperCaseHexadecimal) {
  CountingTask task;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%08llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&task)));
  EXPECT_EQ(task.GetTaskName(), ZString(expected));
  EXPECT_GE(task.GetTaskName().Length(), 8);
}

// Workers --------------------------------------------------------------------------------

using ZTaskPoolThreads = OneWorkerPool;

TEST_F(ZTaskPoolThreads, HigherPrioritiesRunFirstAndEqualOnesInQueueOrder) {
  std::vector<int> log;
  std::mutex mutex;
  LoggingTask a(0, &log, &mutex), b(4, &log, &mutex), c(2, &log, &mutex), d(41, &log, &mutex), e(1, &log, &mutex),
      f(3, &log, &mutex), g(42, &log, &mutex);
  pool.Queue(&a, 0);
  pool.Queue(&b, 4);
  pool.Queue(&c, 2);
  pool.Queue(&d, 4);
  pool.Queue(&e, 1);
  pool.Queue(&f, 3);
  pool.Queue(&g, 4);
  // All seven tasks are in the lists before the worker makes its first choice. List 4 holds 4, 41
  // and 42 in queue order, then come 3, 2 and 1, and id 0 runs last although it was queued first.
  gate.open.store(true);
  for (ZTask* t : std::initializer_list<ZTask*>{&a, &b, &c, &d, &e, &f, &g}) t->Wait();
  EXPECT_EQ(log, (std::vector<int>{4, 41, 42, 3, 2, 1, 0}));
}

TEST_F(ZTaskPoolThreads, QueuingARunningTaskAsksForExactlyOneMoreRun) {
  CountingTask task;
  std::atomic<bool> release{false};
  std::atomic<bool> running{false};
  // Only the first run blocks, so the re-run ends without further help.
  task.body = [&](int run) {
    if (run > 1) return;
    running.store(true);
    while (!release.load()) ZThisThread::Yield();
  };
  // The pool has a single worker, so the gate must be finished before this task can start.
  gate.open.store(true);
  gate.Wait();
  pool.Queue(&task, 4);
  SpinUntil([&] { return running.load(); });
  EXPECT_FALSE(pool.Queue(&task, 4, false));
  EXPECT_TRUE(pool.Queue(&task, 4));
  // The pool keeps one re-run request per task, at priority 2 whatever is passed here, so the two
  // accepted calls add one run: 1 + 1 = 2.
  EXPECT_TRUE(pool.Queue(&task, 1));  // the same request again
  release.store(true);
  // Wait alone would not do: the task reads idle for a moment between its first run and the
  // queuing of the second. The run count tells the two idle states apart.
  SpinUntil([&] { return task.runs.load() == 2 && task.IsIdle(); });
  EXPECT_EQ(pool.QueuedCount(2), 0);
  EXPECT_EQ(task.runs.load(), 2);
}

TEST_F(ZTaskPoolThreads, ATaskThatIsNotReadyIsPassedOverAndRunsOnceReady) {
  CountingTask waiting, later, wakeUp;
  waiting.ready.store(false);
  pool.Queue(&waiting, 4);
  pool.Queue(&later, 0);
  gate.open.store(true);
  // The worker scans list 4 first, so the end of this priority 0 task shows that the unready one
  // was passed over and did not block it.
  later.Wait();
  EXPECT_EQ(waiting.GetState(), ZTask::kQueued);
  EXPECT_EQ(waiting.runs.load(), 0);

  std::vector<int> order;
  std::mutex mutex;
  waiting.body = [&](int) { std::lock_guard<std::mutex> hold(mutex); order.push_back(1); };
  wakeUp.body = [&](int) { std::lock_guard<std::mutex> hold(mutex); order.push_back(2); };
  // The order of these steps matters. The bodies are set while the task cannot run, and it becomes
  // ready before the other is queued, so a scan that finds the priority 0 task also finds this one
  // ready in list 4 and takes it first.
  waiting.ready.store(true);
  pool.Queue(&wakeUp, 0);
  wakeUp.Wait();
  waiting.Wait();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ZTaskPoolWorkersThreads, ATaskWaitingForAnotherRunsWhenThatOneEndsOnAnotherWorker) {
  ZTaskPool pool;
  pool.SetThreadCount(2);
  GateTask first;
  CountingTask dependent;
  dependent.ready.store(false);
  pool.Queue(&first, 0);
  pool.Queue(&dependent, 0);
  // One worker runs the first task, the other has looked at the dependent one and gone back
  // to sleep.
  SpinUntil([&] { return first.started.load() && dependent.readyChecks.load() > 0; });
  // Ready before the gate opens: the end of the first run gives back wake-ups spent on unready
  // tasks, and the look that follows must find this one ready.
  dependent.ready.store(true);
  first.open.store(true);
  ASSERT_TRUE(BecomesIdle(dependent));
  EXPECT_EQ(dependent.runs.load(), 1);
  // The dependent task may run before the first one's worker is done with it.
  ASSERT_TRUE(BecomesIdle(first));
}

TEST(ZTaskPoolWorkersThreads, ATaskThatBecomesReadyIsPickedUpWithoutAnotherQueue) {
  for (int32_t workers : {1, 3}) {
    ZTaskPool pool;
    pool.SetThreadCount(workers);
    CountingTask task;
    task.ready.store(false);
    pool.Queue(&task, 2);
    // Every wake-up there was has been spent on the task that is not ready.
    SpinUntil([&] { return task.readyChecks.load() > 0; });
    // No other task runs here, so no run ends to give a wake-up back. The task is found only
    // because a worker looks again by itself.
    std::thread([&] { task.ready.store(true); }).join();
    ASSERT_TRUE(BecomesIdle(task)) << workers;
    EXPECT_EQ(task.runs.load(), 1);
  }
}

TEST_F(ZTaskPoolThreads, ACancelledQueuedTaskNeverRuns) {
  CountingTask cancelled, other;
  pool.Queue(&cancelled, 2);
  pool.Queue(&other, 2);
  EXPECT_TRUE(pool.Cancel(&cancelled, 0));
  gate.open.store(true);
  // This task was queued behind the cancelled one in the same list, so its end shows that the
  // worker has gone past that place.
  other.Wait();
  EXPECT_EQ(cancelled.runs.load(), 0);
  EXPECT_EQ(other.runs.load(), 1);
  EXPECT_TRUE(pool.Queue(&cancelled, 2));  // queuing again clears the flag
  cancelled.Wait(true);
  EXPECT_EQ(cancelled.runs.load(), 1);
  EXPECT_FALSE(cancelled.IsCancelled());
}

TEST_F(ZTaskPoolThreads, CancellingARunningTaskWaitsForItsRunAndDropsItsReRun) {
  gate.open.store(true);
  gate.Wait();
  GateTask running;
  pool.Queue(&running, 0);
  SpinUntil([&] { return running.started.load(); });
  EXPECT_TRUE(pool.Queue(&running, 2));  // a re-run request ...
  // Cancel blocks this thread until the run ends, so another thread has to open the gate. It waits
  // for the cancel flag first, otherwise the run could end before Cancel finds it running.
  std::thread opener([&] {
    SpinUntil([&] { return running.IsCancelled(); });
    running.open.store(true);
  });
  EXPECT_TRUE(pool.Cancel(&running, INT32_MAX));  // ... that the cancel drops
  opener.join();
  EXPECT_TRUE(running.IsIdle());
  EXPECT_EQ(running.runs.load(), 1);
  CountingTask after;  // the worker is free, and the cancelled task did not come back
  // A surviving re-run would sit in list 2 and be taken before this priority 0 task, so waiting
  // for this one is enough to rule it out.
  pool.Queue(&after, 0);
  after.Wait();
  EXPECT_EQ(running.runs.load(), 1);
  EXPECT_EQ(pool.QueuedCount(2), 0);
}

TEST_F(ZTaskPoolThreads, CancellingARunningTaskWithoutWaitingIsFalse) {
  // With no polls allowed Cancel returns at once. The flag is set all the same, but the pool reads
  // it only before Execute, so a run under way is not cut short.
  EXPECT_FALSE(pool.Cancel(&gate, 0));
  EXPECT_TRUE(gate.IsCancelled());
  EXPECT_EQ(gate.GetState(), ZTask::kRunning);  // the run goes on
}

TEST_F(ZTaskPoolThreads, ZExceptionMessagesOfEveryRunCollectInTheErrorText) {
  CountingTask task;
  task.body = [](int run) { throw ZException(run == 1 ? "first failure" : "second failure"); };
  gate.open.store(true);
  for (int i = 0; i < 2; ++i) {
    pool.Queue(&task, 0);
    // Waiting each time makes the second Queue a fresh one, not a re-run request. Queuing does not
    // clear the error text, so the second message joins the first after a line break.
    task.Wait();
  }
  EXPECT_EQ(task.GetErrorText(), ZString("first failure\nsecond failure"));
}

TEST_F(ZTaskPoolThreads, OtherExceptionsAreReportedAndTheTaskStillEndsIdle) {
  ZReportRecorder reports;
  CountingTask failing, next;
  // Not a ZException, so it takes the pool's catch-all path, which reports it and adds nothing to
  // the task's error text.
  failing.body = [](int) { throw std::logic_error("boom"); };
  pool.Queue(&failing, 0);
  pool.Queue(&next, 0);
  gate.open.store(true);
  failing.Wait();
  next.Wait();  // the worker lives on
  EXPECT_EQ(next.runs.load(), 1);
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZTaskPool::RunTask");
  EXPECT_TRUE(failing.GetErrorText().IsEmpty());
}

TEST(ZTaskPoolWorkersThreads, StopWorkersWaitsForRunningTasksAndJoinsEveryWorker) {
  ZTaskPool pool;
  pool.SetThreadCount(4);
  EXPECT_EQ(pool.GetThreadCount(), 4);
  GateTask gate;
  pool.Queue(&gate, 0);
  SpinUntil([&] { return gate.started.load(); });
  std::atomic<bool> stopped{false};
  // StopWorkers joins the worker held in the gate. Called on this thread it would never return, as
  // the gate is opened only afterwards.
  std::thread stopper([&] {
    pool.StopWorkers();
    stopped.store(true);
  });
  gate.open.store(true);
  stopper.join();
  EXPECT_TRUE(gate.IsIdle());
  EXPECT_EQ(gate.runs.load(), 1);
  EXPECT_EQ(pool.GetThreadCount(), 0);

  CountingTask left;  // nobody runs it now
  pool.Queue(&left, 1);
  // The task queued without workers kept its place in the list, and the new worker finds it there.
  pool.SetThreadCount(1);
  left.Wait();
  EXPECT_EQ(left.runs.load(), 1);
}

TEST(ZTaskPoolWorkersThreads, ATaskMayBeDestroyedAsSoonAsItReadsIdle) {
  // The worker must not touch a task once it has marked it idle: its owner may delete it
  // the moment Wait returns.
  ZTaskPool pool;
  pool.SetThreadCount(4);
  for (int i = 0; i < 2000; ++i) {
    auto* task = new CountingTask;
    pool.Queue(task, 2);
    task->Wait();
    delete task;
  }
}

TEST(ZTaskPoolWorkersThreads, SetThreadCountMinusOneUsesTheDefaultCountOnce) {
  ZTaskPool pool;
  pool.SetThreadCount(-1);
  const int32_t expected = ZTaskPool::DefaultThreadCount(GetHardwareThreadCount());
  EXPECT_EQ(pool.GetThreadCount(), expected);
  // The -1 is turned into the default count before the comparison with the present one, so this
  // call keeps the workers it finds.
  pool.SetThreadCount(-1);
  EXPECT_EQ(pool.GetThreadCount(), expected);
  pool.SetWorkerPriority(2);
  // Replaces the workers, while the priority index belongs to the pool and carries over to the new
  // ones.
  pool.SetThreadCount(2);
  EXPECT_EQ(pool.GetThreadCount(), 2);
  EXPECT_EQ(pool.GetWorkerPriority(), 2);
}

TEST(ZTaskPoolWorkersThreads, ManyThreadsQueueCancelAndWaitAtOnce) {
  ZTaskPool pool;
  pool.SetThreadCount(4);
  std::atomic<int> executed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      CountingTask tasks[16];
      for (CountingTask& task : tasks) task.body = [&](int) { executed.fetch_add(1); };
      for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 16; ++i) pool.Queue(&tasks[i], (i + t) % 5);
        // Ten of the 50 rounds cancel one task, whose run is lost only if the cancel comes early
        // enough. So 8 * 50 * 16 = 6400 queued runs give between 6320 and 6400 executed ones, and
        // the test asks only for more than none.
        if (round % 5 == 0) pool.Cancel(&tasks[round % 16], INT32_MAX);
        // Every task must be idle before the next round queues it again, and before the array goes
        // out of scope. Odd rounds wait without yielding.
        for (CountingTask& task : tasks) task.Wait(round & 1);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_GT(executed.load(), 0);
  for (int p = 0; p < ZTaskPool::kPriorityCount; ++p) EXPECT_EQ(pool.QueuedCount(p), 0);
}

// Reads the nice value of the worker that runs it.
class NiceProbe : public ZTask {
public:
  // Nice values end at 19, so 100 cannot be mistaken for a reading.
  std::atomic<int> nice{100};
  // On Linux this reads the nice value of the calling thread, here the worker, not of the whole
  // process.
  void Execute() override { nice.store(getpriority(PRIO_PROCESS, 0)); }
};

TEST(ZTaskPoolPriorities, WorkersRunAtTheWorkerPriority) {
  const int base = getpriority(PRIO_PROCESS, 0);
  ZTaskPool pool;
  pool.SetWorkerPriority(1);
  pool.SetThreadCount(2);
  NiceProbe probe;
  pool.Queue(&probe, 2);
  probe.Wait();
  // Nice values stop at 19: a base of 0 gives 10, a base of 12 gives 19 instead of 22.
  EXPECT_EQ(probe.nice.load(), base + 10 > 19 ? 19 : base + 10) << "new workers take it";
  pool.SetWorkerPriority(0);
  // Either of the two workers may take a run, so several runs make it likely that both are seen.
  for (int i = 0; i < 8; ++i) {
    pool.Queue(&probe, 2);
    probe.Wait();
    EXPECT_EQ(probe.nice.load(), 19) << "running workers take it";
  }
}

TEST(ZTaskPoolPriorities, APoolWhoseRaiseIsRefusedStillWorks) {
  ASSERT_TRUE(ZRunWithoutPrivileges([] {
    const int base = getpriority(PRIO_PROCESS, 0);
    ZTaskPool pool;
    pool.SetWorkerPriority(5);  // the registry's second pool asks for this
    // A refused raise is swallowed here, so the workers start and keep their creator's level.
    pool.SetThreadCount(2);
    NiceProbe probe;
    pool.Queue(&probe, 2);
    probe.Wait();
    if (probe.nice.load() != base) return;  // the limits allowed the raise after all
    EXPECT_EQ(ZThrownMessage([&] { pool.SetWorkerPriority(4); }), "Could not set thread priority.");
    // The index is stored before the workers are tried, so it stays 4 although the call threw.
    EXPECT_EQ(pool.GetWorkerPriority(), 4);
    pool.Queue(&probe, 2);
    probe.Wait();
    EXPECT_EQ(probe.nice.load(), base);
  }));
}

} // namespace
