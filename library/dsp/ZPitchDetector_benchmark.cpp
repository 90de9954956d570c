// The pitch detector (N 2048, overlap 0.5, method 0) on 512-sample blocks of a 220 Hz
// tone, against the bare spectral analyser cutting and transforming the same frames.
#include "library/dsp/ZPitchDetector.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Half of the 1024-sample hop, so about every second call completes a frame and the time per
// iteration averages both kinds of call.
constexpr int kFrames = 512;

std::vector<float> Tone() {
  std::vector<float> v(44100);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * std::sin(float(2.0 * 3.141592653589793 * 220.0 / 44100.0) * float(i));
  return v;
}

void BM_PitchDetector(benchmark::State& state) {
  ZPitchDetector d;
  d.FrameSize = 2048;
  d.Core.SampleRate = 44100.0;
  d.Setup();
  const std::vector<float> x = Tone();
  size_t at = 0;
  // Created after Setup and the tone, so their allocations stay out of the count.
  ZAllocationCounter counter;
  for (auto _ : state) {
    d.Process(x.data() + at, kFrames);
    // Wraps before a block could run past the end: the last block starts at 43520 and the final 68
    // samples go unused.
    at = at + 2 * kFrames > x.size() ? 0 : at + kFrames;
    benchmark::DoNotOptimize(d.Core.DetectedFrequency);
  }
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_PitchDetector);

void BM_BareSpectralAnalyzer(benchmark::State& state) {
  ZSpectralAnalyzer a;
  a.FrameSize = 2048;
  // Set by hand to match what the detector's constructor chooses; with another overlap the two
  // timings would cover different numbers of frames.
  a.Overlap = 0.5;
  a.Setup();
  a.Reset();
  const std::vector<float> x = Tone();
  size_t at = 0;
  for (auto _ : state) {
    a.Process(x.data() + at, kFrames);
    at = at + 2 * kFrames > x.size() ? 0 : at + kFrames;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_BareSpectralAnalyzer);

} // namespace
