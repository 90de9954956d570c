// ZKernelBenchmark.h
//
// Benchmark helpers for kernels with copies per instruction set: run a call through the
// kernel pointers at a forced level (skipped where the processor lacks it), or a plain
// reference loop, over blocks of `items` elements; or register a table of kernels beside
// their references, once per copy this machine runs. Each reports the heap allocations
// made while timing as the counter "allocs" (it must be 0).
//
//   void BM_Foo(benchmark::State& s) { RunAtLevel(s, 1024, [&] { Foo(out, in, 1024); }); }
//   BENCHMARK(BM_Foo)->Apply(KernelLevels);
//
//   const bool kRegistered = (RegisterKernelCases<Arrays>({
//       {"Foo", {64, 1024}, [](Arrays& a, int n) { Foo(a.out, a.in, n); },
//        [](Arrays& a, int n) { for (int i = 0; i < n; ++i) a.out[i] = Opaque(2.0f) * a.in[i]; }},
//   }), true);
#pragma once

#include "library/kernels/ZKernelResolver.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/platform/ZProcessorFeatures.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// A parameter the reference loops cannot fold into a constant, as the kernels cannot: the
// compiler does not know g_KernelBenchmarkZero, but loads it once (no float store can
// change an int).
inline int g_KernelBenchmarkZero = 0;
template <class T>
T Opaque(T x) {
  return x + T(g_KernelBenchmarkZero);
}

// A kernel beside its reference, each run over fresh Arrays at every one of `counts`:
// `kernel` once per copy this machine runs (forced level, through the kernel pointer),
// named "<name>/<Sse2|Avx2|Avx512>/<count>", and `loop`, if set, as "<name>/Loop/<count>".
template <class Arrays>
struct ZKernelBenchmarkCase {
  std::string name;
  std::vector<int> counts;
  std::function<void(Arrays&, int)> kernel;
  std::function<void(Arrays&, int)> loop;
};

template <class Arrays>
void RegisterKernelCases(const std::vector<ZKernelBenchmarkCase<Arrays>>& cases) {
  using Run = std::function<void(Arrays&, int)>;
  const auto measure = [](benchmark::State& state, const Run& run) {
    Arrays arrays;
    const int count = int(state.range(0));
    RunTimed(state, count, [&] { run(arrays, count); });
  };
  const char* const copyNames[] = {"Sse2", "Avx2", "Avx512"};
  for (const ZKernelBenchmarkCase<Arrays>& c : cases) {
    for (const int32_t level : KernelLevelsOnThisMachine()) {
      const std::string name = c.name + "/" + copyNames[int(KernelCopyForLevel(level))];
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [run = c.kernel, level, measure](benchmark::State& s) {
        const ZForcedKernelLevel forced(level);
        measure(s, run);
      });
      for (int n : c.counts) b->Arg(n);
    }
    if (!c.loop) continue;
    auto* b = benchmark::RegisterBenchmark((c.name + "/Loop").c_str(),
                                           [run = c.loop, measure](benchmark::State& s) { measure(s, run); });
    for (int n : c.counts) b->Arg(n);
  }
}
