// The task pool against a system thread per piece of work: the time from queuing a task on
// an idle pool to its start, and 100,000 empty tasks. A thread per task is so slow that
// its run creates fewer threads; compare the items per second.
#include "library/io/thread/ZTaskPool.h"

#include "library/core/module/ZSystemServices.h"
#include "library/io/thread/ZTask.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class StampTask : public ZTask {
public:
  Clock::time_point started;
  void Execute() override { started = Clock::now(); }
};

class EmptyTask : public ZTask {
public:
  void Execute() override {}
};

int32_t Workers() { return ZTaskPool::DefaultThreadCount(GetHardwareThreadCount()); }

void BM_ZTaskPoolQueueToStart(benchmark::State& state) {
  ZTaskPool pool;
  pool.SetThreadCount(1);
  StampTask task;
  for (auto _ : state) {
    Clock::time_point queued = Clock::now();
    pool.Queue(&task, 2);
    task.Wait(true);
    state.SetIterationTime(std::chrono::duration<double>(task.started - queued).count());
  }
}
BENCHMARK(BM_ZTaskPoolQueueToStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ThreadStartToRun(benchmark::State& state) {
  for (auto _ : state) {
    Clock::time_point started;
    Clock::time_point created = Clock::now();
    std::thread thread([&] { started = Clock::now(); });
    thread.join();
    state.SetIterationTime(std::chrono::duration<double>(started - created).count());
  }
}
BENCHMARK(BM_ThreadStartToRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ZTaskPoolEmptyTasks(benchmark::State& state) {
  const size_t count = size_t(state.range(0));
  ZTaskPool pool;
  pool.SetThreadCount(Workers());
  std::unique_ptr<EmptyTask[]> tasks(new EmptyTask[count]);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) pool.Queue(&tasks[i], 2);
    for (size_t i = 0; i < count; ++i) tasks[i].Wait();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_ZTaskPoolEmptyTasks)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreadPerTask(benchmark::State& state) {
  const size_t count = size_t(state.range(0));
  const size_t batch = size_t(Workers());
  std::vector<std::thread> threads;
  threads.reserve(batch);
  for (auto _ : state) {
    for (size_t done = 0; done < count; done += batch) {
      for (size_t i = 0; i < batch && done + i < count; ++i) threads.emplace_back([] {});
      for (std::thread& t : threads) t.join();
      threads.clear();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kThreadsPerRun = 500;  // thread creation costs far more under the sanitizers
#else
constexpr int kThreadsPerRun = 5000;
#endif
BENCHMARK(BM_ThreadPerTask)->Arg(kThreadsPerRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
