// A delay line of 128, 1000 and 48000 samples on 512-sample blocks, against memcpy of the
// same block (the least any delay must move). "allocations" counts heap allocations per
// block after warm-up.
#include "library/dsp/ZDelayLine.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 512;

void BM_DelayLineProcess(benchmark::State& state) {
  ZDelayLine line;
  line.SetLength(int32_t(state.range(0)));
  std::vector<float> in(kFrames, 0.25f), out(kFrames);
  line.Process(in.data(), out.data(), kFrames);
  ZAllocationCounter counter;
  for (auto _ : state) {
    line.Process(in.data(), out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * int64_t(sizeof(float)));
}
BENCHMARK(BM_DelayLineProcess)->Arg(128)->Arg(1000)->Arg(48000);

void BM_MemcpyBlock(benchmark::State& state) {
  std::vector<float> in(kFrames, 0.25f), out(kFrames);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), kFrames * sizeof(float));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * int64_t(sizeof(float)));
}
BENCHMARK(BM_MemcpyBlock);

} // namespace
