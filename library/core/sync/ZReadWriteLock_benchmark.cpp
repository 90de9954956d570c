// Uncontended shared and exclusive holds: the read-write lock against std::shared_mutex.
#include "library/core/sync/ZReadWriteLock.h"

#include <benchmark/benchmark.h>

#include <shared_mutex>

namespace {

void BM_ZReadWriteLockShared(benchmark::State& state) {
  ZReadWriteLock lock;
  for (auto _ : state) {
    // With no other thread on the lock, the waiting request finds it free, so the loop times one
    // acquire and release pair and no blocking.
    lock.Lock(true, false);
    lock.Unlock(false);
  }
}
BENCHMARK(BM_ZReadWriteLockShared);

void BM_SharedMutexShared(benchmark::State& state) {
  std::shared_mutex mutex;
  for (auto _ : state) {
    mutex.lock_shared();
    mutex.unlock_shared();
  }
}
BENCHMARK(BM_SharedMutexShared);

void BM_ZReadWriteLockExclusive(benchmark::State& state) {
  ZReadWriteLock lock;
  for (auto _ : state) {
    lock.Lock(true, true);
    lock.Unlock(true);
  }
}
BENCHMARK(BM_ZReadWriteLockExclusive);

void BM_SharedMutexExclusive(benchmark::State& state) {
  std::shared_mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}
BENCHMARK(BM_SharedMutexExclusive);

// The owner's re-entry touches only the recursion count.
void BM_ZReadWriteLockExclusiveReentry(benchmark::State& state) {
  ZReadWriteLock lock;
  // This outer hold makes the thread the owner before timing starts. Each timed pair then moves
  // the recursion count from 1 to 2 and back to 1, so the loop leaves out the first acquire and
  // the final release.
  lock.Lock(true, true);
  for (auto _ : state) {
    lock.Lock(true, true);
    lock.Unlock(true);
  }
  // Gives back the outer hold, the last one.
  lock.Unlock(true);
}
BENCHMARK(BM_ZReadWriteLockExclusiveReentry);

} // namespace
