// Uncontended lock and unlock, fresh and re-entrant: the critical section against a bare
// recursive mutex and a plain mutex.
#include "library/core/sync/ZCriticalSection.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <thread>

namespace {

// A host runs many threads, and the C library takes its mutexes without a locked
// instruction while a process has only ever had one: one thread started and ended first
// makes every pair run as it does in a host.
void AsInAHost() {
  static const bool started = [] {
    std::thread([] {}).join();
    return true;
  }();
  benchmark::DoNotOptimize(started);
}

void BM_ZCriticalSectionLockUnlock(benchmark::State& state) {
  AsInAHost();
  ZCriticalSection section;
  ZLockable* lock = &section;  // through the interface, as ZScopedLock takes it
  benchmark::DoNotOptimize(lock);
  for (auto _ : state) {
    lock->Lock(true, true, false);
    lock->Unlock(true);
  }
}
BENCHMARK(BM_ZCriticalSectionLockUnlock);

void BM_RecursiveMutexLockUnlock(benchmark::State& state) {
  AsInAHost();
  std::recursive_mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}
BENCHMARK(BM_RecursiveMutexLockUnlock);

void BM_MutexLockUnlock(benchmark::State& state) {
  AsInAHost();
  std::mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}
BENCHMARK(BM_MutexLockUnlock);

void BM_ZCriticalSectionReentry(benchmark::State& state) {
  AsInAHost();
  ZCriticalSection section;
  ZLockable* lock = &section;
  benchmark::DoNotOptimize(lock);
  lock->Lock(true, true, false);
  for (auto _ : state) {
    lock->Lock(true, true, false);
    lock->Unlock(true);
  }
  lock->Unlock(true);
}
BENCHMARK(BM_ZCriticalSectionReentry);

void BM_RecursiveMutexReentry(benchmark::State& state) {
  AsInAHost();
  std::recursive_mutex mutex;
  mutex.lock();
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
  mutex.unlock();
}
BENCHMARK(BM_RecursiveMutexReentry);

} // namespace
