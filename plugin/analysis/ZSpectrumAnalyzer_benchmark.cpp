// One hop of samples into a configured trace (N 4096, overlap 0.75, multi-resolution on,
// all four accumulators) against one bare forward FFT of 4096 points: the hop costs a
// full-rate frame plus its share of the four lower stages' frames. Then the transform
// share against FFTW doing the same steps (a measured plan in this binary): one frame of
// N 4096 windowed, transformed, turned into normalised magnitudes; and the bare forward
// transforms. Last one display curve (GetCurve and the default processing: one smoothing
// kernel of width 51.2 through the FFT) against the same curve smoothed by a plain
// direct convolution of the same taps.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/dsp/ZFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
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

void BM_AnalyseFrame4096(benchmark::State& state) {
  ZSpectrumAnalyzer analyzer;
  analyzer.SetupAnalysis(48000.0, kSize, 20000, 0.0);
  ZSpectrumTrace trace;  // no accumulators: the transform share alone
  trace.LogDomain = false;
  const std::vector<float> noise = Noise(kSize);
  float* frame = analyzer.FrameScratch.Items();
  const float* window = analyzer.Window.Data.Items();
  for (auto _ : state) {
    for (int32_t i = 0; i < kSize; ++i) frame[i] = noise[size_t(i)] * window[i];
    analyzer.FFT.Forward(frame);
    analyzer.AnalyseFrame(trace, frame, 0);
    benchmark::DoNotOptimize(analyzer.Spectrum.Items());
  }
}
BENCHMARK(BM_AnalyseFrame4096);

void BM_ReferenceFFTWAnalyseFrame4096(benchmark::State& state) {
  ZSpectrumAnalyzer analyzer;
  analyzer.SetupAnalysis(48000.0, kSize, 20000, 0.0);
  const std::vector<float> noise = Noise(kSize);
  float* frame = fftwf_alloc_real(kSize);
  fftwf_complex* out = fftwf_alloc_complex(kSize / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kSize, frame, out, FFTW_MEASURE);
  std::vector<float> magnitudes(kSize / 2);
  const float* window = analyzer.Window.Data.Items();
  const float norm = analyzer.WindowNormalization;
  for (auto _ : state) {
    for (int32_t i = 0; i < kSize; ++i) frame[i] = noise[size_t(i)] * window[i];
    fftwf_execute(plan);
    for (int32_t k = 0; k < kSize / 2; ++k)
      magnitudes[size_t(k)] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]) * norm;
    benchmark::DoNotOptimize(magnitudes.data());
  }
  fftwf_destroy_plan(plan);
  fftwf_free(out);
  fftwf_free(frame);
}
BENCHMARK(BM_ReferenceFFTWAnalyseFrame4096);

void BM_ForwardFFT4096(benchmark::State& state) {
  ZFFT fft;
  fft.SetSize(kSize);
  std::vector<float> frame = Noise(kSize);
  for (auto _ : state) {
    fft.Forward(frame.data());
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_ForwardFFT4096);

void BM_ReferenceFFTWForward4096(benchmark::State& state) {
  float* frame = fftwf_alloc_real(kSize);
  fftwf_complex* out = fftwf_alloc_complex(kSize / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kSize, frame, out, FFTW_MEASURE);
  const std::vector<float> noise = Noise(kSize);
  std::copy(noise.begin(), noise.end(), frame);
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftwf_destroy_plan(plan);
  fftwf_free(out);
  fftwf_free(frame);
}
BENCHMARK(BM_ReferenceFFTWForward4096);

// An analyzer that has seen a second of noise, its moving average ready.
struct Fed {
  ZSpectrumAnalyzer analyzer;
  Fed() {
    analyzer.EnableWhenHidden = true;
    analyzer.Setup(48000.0, true);
    const std::vector<float> noise = Noise(48000);
    const float* channels[1] = {noise.data()};
    analyzer.Feed(channels, channels, channels, 48000, 1);
  }
};

void BM_CurveAndProcess1024(benchmark::State& state) {
  Fed fed;
  ZSpectrumAnalyzer& a = fed.analyzer;
  std::vector<float> curve(ZSpectrumAnalyzer::kPointCount);
  for (auto _ : state) {
    a.GetCurve(&a.Traces[0], curve.data(), 0, 0.0);
    a.CurveView.Process(curve.data(), ZSpectrumAnalyzer::kPointCount);
    benchmark::DoNotOptimize(curve.data());
  }
}
BENCHMARK(BM_CurveAndProcess1024);

void BM_ReferenceNaiveCurveAndProcess1024(benchmark::State& state) {
  Fed fed;
  ZSpectrumAnalyzer& a = fed.analyzer;
  const ZSmoothingKernel& kernel = a.Smoother.GetKernel(0);
  const int32_t r = kernel.GetRadius();
  const float* taps = kernel.GetTaps();
  const int32_t n = ZSpectrumAnalyzer::kPointCount;
  std::vector<float> curve(static_cast<size_t>(n)), smoothed(static_cast<size_t>(n));
  const double c = ZCurveSettingsView::SlopeStep(n);
  for (auto _ : state) {
    a.GetCurve(&a.Traces[0], curve.data(), 0, 0.0);
    const double b = std::exp(a.Slope * c);
    double factor = 1.0;
    for (int32_t i = 0; i < n; ++i, factor *= b) curve[size_t(i)] = float(curve[size_t(i)] * factor);
    for (int32_t i = 0; i < n; ++i) {
      float sum = 0.0f;
      for (int32_t k = -r; k <= r; ++k) sum += taps[k + r] * curve[size_t(std::clamp(i + k, 0, n - 1))];
      smoothed[size_t(i)] = sum;
    }
    benchmark::DoNotOptimize(smoothed.data());
  }
}
BENCHMARK(BM_ReferenceNaiveCurveAndProcess1024);

} // namespace
