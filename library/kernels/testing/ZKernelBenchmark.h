// ZKernelBenchmark.h
//
// Benchmark helpers for kernels with copies per instruction set: run a call through the
// kernel pointers at a forced level (skipped where the processor lacks it), or a plain
// reference loop, over blocks of `items` elements. Each reports the heap allocations
// made while timing as the counter "allocs" (it must be 0).
//
//   void BM_Foo(benchmark::State& s) { RunAtLevel(s, 1024, [&] { Foo(out, in, 1024); }); }
//   BENCHMARK(BM_Foo)->Apply(KernelLevels);
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/platform/ZProcessorFeatures.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// The three levels as benchmark arguments: 2 (SSE2), 8 (AVX2), 9 (AVX-512).
inline void KernelLevels(benchmark::internal::Benchmark* b) {
  b->Arg(kInstructionSetSse2)->Arg(kInstructionSetAvx2)->Arg(kInstructionSetAvx512);
}

template <class Call>
void RunTimed(benchmark::State& state, int64_t items, Call&& call) {
  call(); // resolve and warm up
  ZAllocationCounter counter;
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = double(counter.Count());
  state.SetItemsProcessed(int64_t(state.iterations()) * items);
}

template <class Call>
void RunAtLevel(benchmark::State& state, int64_t items, Call&& call) {
  const int32_t level = int32_t(state.range(0));
  if (DetectInstructionSet() < level) {
    state.SkipWithError("the processor lacks this level");
    return;
  }
  ForceKernelLevelForTesting(level);
  RunTimed(state, items, call);
  ForceKernelLevelForTesting(-1);
}
