// Uncontended lock and unlock: the critical section against a bare recursive mutex.
#include "library/core/sync/ZCriticalSection.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

void BM_ZCriticalSectionLockUnlock(benchmark::State& state) {
  ZCriticalSection section;
  for (auto _ : state) {
    section.Lock(true);
    section.Unlock();
  }
}
BENCHMARK(BM_ZCriticalSectionLockUnlock);

void BM_RecursiveMutexLockUnlock(benchmark::State& state) {
  std::recursive_mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}
BENCHMARK(BM_RecursiveMutexLockUnlock);

} // namespace
