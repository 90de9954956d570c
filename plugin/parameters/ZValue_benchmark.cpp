// Mapping a block of normalised positions into a value's range, against a plain
// scale-and-offset loop over the same block.
#include "plugin/parameters/ZValue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBlock = 1024;

// Position i is i / kBlock, so the block climbs from 0 to 1023/1024 and never reaches 1.
std::vector<float> Positions() {
  std::vector<float> block(kBlock);
  for (int i = 0; i < kBlock; ++i) block[size_t(i)] = float(i) / float(kBlock);
  return block;
}

void BM_FromNormalizedBlockFloat(benchmark::State& state) {
  ZValue value(ZValueStorage(0.0), -24.0, 24.0);
  const std::vector<float> source = Positions();
  std::vector<float> block = source;
  for (auto _ : state) {
    // The mapping works in place: without this copy the second pass would map numbers already in
    // -24..24. Both benchmarks time the copy.
    block = source;
    value.FromNormalizedBlockFloat(block.data(), kBlock);
    // Nothing reads the block afterwards; these two calls keep the optimiser from dropping the
    // writes.
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FromNormalizedBlockFloat);

void BM_NaiveScaleOffsetLoop(benchmark::State& state) {
  // The same range as the value above: 24 - (-24) = 48 wide, starting at -24.
  const float scale = 48.0f, offset = -24.0f;
  const std::vector<float> source = Positions();
  std::vector<float> block = source;
  for (auto _ : state) {
    block = source;
    for (int i = 0; i < kBlock; ++i) block[size_t(i)] = block[size_t(i)] * scale + offset;
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_NaiveScaleOffsetLoop);

} // namespace
