// A 512-sample block pushed into and popped out of a sample queue in steady state, against
// the two memcpy calls that move the same samples in and out of a plain buffer.
#include "library/dsp/ZSampleFIFO.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 512;

void BM_SampleFIFOPushPop(benchmark::State& state) {
  ZSampleFIFO queue;
  std::vector<float> in(kFrames, 0.5f), out(kFrames);
  // Steady state as in a filter: a frame's worth stays queued between blocks.
  queue.PushValue(0.0f, 300);
  queue.Push(in.data(), kFrames);
  queue.Pop(out.data(), kFrames);
  ZAllocationCounter counter;
  for (auto _ : state) {
    queue.Push(in.data(), kFrames);
    queue.Pop(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * int64_t(sizeof(float)));
}
BENCHMARK(BM_SampleFIFOPushPop);

void BM_MemcpyInAndOut(benchmark::State& state) {
  std::vector<float> in(kFrames, 0.5f), middle(1024), out(kFrames);
  for (auto _ : state) {
    std::memcpy(middle.data() + 300, in.data(), kFrames * sizeof(float));
    benchmark::ClobberMemory();
    std::memcpy(out.data(), middle.data() + 300, kFrames * sizeof(float));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * int64_t(sizeof(float)));
}
BENCHMARK(BM_MemcpyInAndOut);

} // namespace
