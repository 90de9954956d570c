// The detector at 48 kHz in mode "Fast" with a manual release on 512 power values,
// against a plain attack/release one-pole envelope loop with a square root (the least a
// peak detector does per sample). "allocations" counts heap allocations per block.
#include "library/dsp/ZDynamicsDetector.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 512;

std::vector<float> Power() {
  std::vector<float> v(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const float s = std::sin(0.01f * float(i)) * (i % 100 < 50 ? 1.0f : 0.1f);
    v[size_t(i)] = s * s;
  }
  return v;
}

void BM_DetectorFastManual(benchmark::State& state) {
  ZDynamicsDetectorSettings s;
  s.SampleRate = 48000.0;
  ZDynamicsDetector detector;
  detector.Setup(s);
  ZLevelDetector channel;
  detector.PrepareChannel(channel);
  const std::vector<float> power = Power();
  std::vector<float> block(kFrames);
  ZAllocationCounter counter;
  for (auto _ : state) {
    std::copy(power.begin(), power.end(), block.begin());
    detector.Process(channel, block.data(), kFrames);
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_DetectorFastManual);

void BM_PlainOnePoleEnvelope(benchmark::State& state) {
  const double attack = std::exp(-1.0 / (0.001 * 48000.0)), release = std::exp(-1.0 / (0.01 * 48000.0));
  const std::vector<float> power = Power();
  std::vector<float> block(kFrames);
  double e = 0.0;
  for (auto _ : state) {
    std::copy(power.begin(), power.end(), block.begin());
    for (int i = 0; i < kFrames; ++i) {
      const double x = std::sqrt(double(block[size_t(i)]));
      e = (e - x) * (e < x ? attack : release) + x;
      block[size_t(i)] = float(e);
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_PlainOnePoleEnvelope);

} // namespace
