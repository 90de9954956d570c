// The float value mapping a block of 1024 positions into its range, against a plain
// scale-and-offset loop over the same block.
#include "plugin/modulation/ZFloatValue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBlock = 1024;

std::vector<float> Positions() {
  std::vector<float> block(kBlock);
  // Runs from 0 to 1023/1024; position 1 itself is not reached.
  for (int i = 0; i < kBlock; ++i) block[size_t(i)] = float(i) / float(kBlock);
  return block;
}

void BM_FloatValueNormalizedToValues(benchmark::State& state) {
  ZFloatValue value(ZFloatValueStorage(0.0f), -1.0f, 1.0f);
  const std::vector<float> source = Positions();
  std::vector<float> block = source;
  for (auto _ : state) {
    // The mapping works in place, so each round needs fresh positions, or it would map its own
    // results. The sizes match, so the copy reuses the buffer.
    block = source;
    value.FromNormalizedBlockFloat(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    // Forces the results to count as written, so the work cannot be optimised away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FloatValueNormalizedToValues);

void BM_FloatValueNaiveLoop(benchmark::State& state) {
  const float min = -1.0f, max = 1.0f;
  const std::vector<float> source = Positions();
  std::vector<float> block = source;
  for (auto _ : state) {
    // The same refill is timed here, which keeps the two benchmarks comparable.
    block = source;
    for (int i = 0; i < kBlock; ++i) block[size_t(i)] = block[size_t(i)] * (max - min) + min;
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FloatValueNaiveLoop);

} // namespace
