// Rendering a parameter's numbers for a block of 1,024 samples, against a plain loop that
// computes each sample's number on its own.
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZParameterTime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 1024;

// A fourth-root time scale moving from 10 ms to 2 s over the block.
void BM_FillBlock(benchmark::State& state) {
  ZParameterTime time(0.001, 5.0);
  time.SetBlockValues(0.01, 2.0, true, false);
  std::vector<float> block(kBlock);
  for (auto _ : state) {
    time.FillBlock(nullptr, kBlock, block.data());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FillBlock);

void BM_NaivePerSampleLoop(benchmark::State& state) {
  const double min = 0.001, max = 5.0;
  const double p0 = std::sqrt(std::sqrt((0.01 - min) / (max - min)));
  const double step = (std::sqrt(std::sqrt((2.0 - min) / (max - min))) - p0) / kBlock;
  std::vector<float> block(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) {
      const double p = p0 + i * step;
      block[size_t(i)] = float(min + (max - min) * (p * p * p * p));
    }
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_NaivePerSampleLoop);

// A logarithmic frequency sweep from 100 Hz to 5 kHz over the block.
void BM_FillBlockLogarithmic(benchmark::State& state) {
  ZParameterFrequency cutoff;
  cutoff.SetBlockValues(100.0, 5000.0, true, false);
  std::vector<double> block(kBlock);
  for (auto _ : state) {
    cutoff.FillBlockLogarithmic(nullptr, kBlock, block.data());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_FillBlockLogarithmic);

void BM_NaiveLogarithmicLoop(benchmark::State& state) {
  const double a = std::log(20.0), b = std::log(20000.0);
  const double s = (std::log(100.0) - a) / (b - a), step = ((std::log(5000.0) - a) / (b - a) - s) / kBlock;
  std::vector<double> block(kBlock);
  for (auto _ : state) {
    for (int i = 0; i < kBlock; ++i) block[size_t(i)] = std::exp(a + (b - a) * (s + i * step));
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_NaiveLogarithmicLoop);

} // namespace
