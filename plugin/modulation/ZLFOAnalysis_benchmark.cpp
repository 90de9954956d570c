// The follower's level analysis of two channels x 512 samples (band-pass off, no blends),
// against a hand-written loop of the same steps: squares summed over the channels, the
// mean, the dynamics detector and the delay; and the heap allocations per block.
#include "library/dsp/ZDelayLine.h"
#include "library/dsp/ZDynamicsDetector.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZLFO.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 512;
constexpr double kRate = 48000.0;

class Plugin : public ZAudioPlugin {
public:
  Plugin() : ZAudioPlugin(ZString("AnalysisBench")) {
    // The input bus is what lets SetupAnalysis run; without one it returns before creating a
    // detector, and AnalyzeLevel would return null at once.
    SetInputCount(1);
    SetSampleRate(kRate);
    SetChannelCount(2);
  }
};

// A fixed seed per channel gives both benchmarks the same samples on every run, so their times can
// be compared.
std::vector<float> Noise(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  std::vector<float> v(kFrames);
  for (float& x : v) x = d(random);
  return v;
}

void BM_AnalyzeLevelStereo512(benchmark::State& state) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  lfo.Mode = ZLFO::kFollower;
  lfo.SetupAnalysis(kRate, 2, kFrames);
  const std::vector<float> a = Noise(1), b = Noise(2);
  const float* channels[2] = {a.data(), b.data()};
  // One call before counting starts absorbs any filter update for these band-pass settings. The
  // timed calls pass the same values, so they find nothing changed.
  lfo.AnalyzeLevel(channels, kFrames, 2, false, false, 20.0, 20000.0, 0.7071067811865476);
  ZAllocationCounter allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lfo.AnalyzeLevel(channels, kFrames, 2, false, false, 20.0, 20000.0, 0.7071067811865476));
  }
  // This is the total over all iterations, not a figure per block; zero means that no timed block
  // allocated.
  state.counters["allocations"] = double(allocations.Count());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_AnalyzeLevelStereo512);

void BM_HandWrittenLevelStereo512(benchmark::State& state) {
  ZDynamicsDetectorSettings settings;
  settings.SetDefaults();
  settings.SampleRate = kRate;
  settings.Attack = 0.01;
  settings.Release = 0.1;
  settings.RMSLength = 0.01;
  ZDynamicsDetector detector;
  detector.ResetShapes();
  detector.Setup(settings);
  ZLevelDetector channel;
  detector.PrepareChannel(channel);
  ZDelayLine delay;
  // The delay has length zero, yet its call stays in the loop, so both benchmarks pay for that
  // step.
  delay.SetLength(0);
  const std::vector<float> a = Noise(1), b = Noise(2);
  std::vector<float> level(kFrames);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      const float x = a[size_t(i)], y = b[size_t(i)];
      // Mean power of the two channels: samples 0.4 and 0.2 give (0.16 + 0.04) * 0.5 = 0.1.
      level[size_t(i)] = (x * x + y * y) * 0.5f;
    }
    detector.Process(channel, level.data(), kFrames);
    delay.ProcessInPlace(level.data(), kFrames);
    benchmark::DoNotOptimize(level.data());
    // Together with the line above, this makes the compiler treat the written buffer as read, so
    // the loop cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_HandWrittenLevelStereo512);

} // namespace
