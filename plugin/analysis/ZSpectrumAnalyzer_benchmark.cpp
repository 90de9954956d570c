// One hop of samples into a configured trace (N 4096, overlap 0.75, multi-resolution on,
// all four accumulators) against one bare forward FFT of 4096 points: the hop costs a
// full-rate frame plus its share of the four lower stages' frames.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/dsp/ZFFT.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t kSize = 4096;

std::vector<float> Noise(size_t n) {
  std::vector<float> x(n);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  for (float& v : x) v = d(random);
  return x;
}

void BM_FeedOneHop(benchmark::State& state) {
  ZSpectrumAnalyzer analyzer;
  analyzer.SetupAnalysis(48000.0, kSize, 20000, 0.0);
  ZSpectrumTraceSettings settings;
  settings.AveragingTime = 0.3;
  settings.Overlap = 0.75;
  settings.MultiResolution = true;
  settings.LogDomain = true;
  ZSpectrumTrace& trace = analyzer.Traces[0];
  analyzer.ConfigureTrace(trace, settings);
  const int32_t hop = kSize - trace.OverlapLength;
  // A long stretch of noise, so the lower stages see real signal.
  const std::vector<float> noise = Noise(size_t(hop) * 64);
  size_t at = 0;
  for (auto _ : state) {
    analyzer.FeedTrace(trace, noise.data() + at, hop);
    at = (at + size_t(hop)) % noise.size();
  }
  state.SetItemsProcessed(state.iterations() * hop);
}
BENCHMARK(BM_FeedOneHop);

void BM_ReferenceForwardFFT4096(benchmark::State& state) {
  ZFFT fft;
  fft.SetSize(kSize);
  const std::vector<float> noise = Noise(kSize);
  std::vector<float> frame(kSize);
  for (auto _ : state) {
    std::memcpy(frame.data(), noise.data(), sizeof(float) * kSize);
    fft.Forward(frame.data());
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_ReferenceForwardFFT4096);

} // namespace
