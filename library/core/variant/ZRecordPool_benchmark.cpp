// Allocating and releasing small records: the record pool against malloc and free.
#include "library/core/variant/ZRecordPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kBatch = 64;

// Records go back in the order they were taken, so later batches receive them in reverse from the
// free list. The 1 MiB chunk holds all 64 records, so carving fresh slots happens only in the
// first pass.
void BM_ZRecordPoolAllocateRelease(benchmark::State& state) {
  ZRecordPool pool(40, 1 << 20);
  void* records[kBatch];
  for (auto _ : state) {
    for (void*& r : records) r = pool.Allocate();
    benchmark::DoNotOptimize(records);
    for (void* r : records) pool.Release(r);
  }
  // One item is one allocate and release pair, as in the malloc run.
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ZRecordPoolAllocateRelease);

void BM_MallocFree(benchmark::State& state) {
  void* records[kBatch];
  for (auto _ : state) {
    for (void*& r : records) r = std::malloc(40);
    benchmark::DoNotOptimize(records);
    for (void* r : records) std::free(r);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocFree);

} // namespace
