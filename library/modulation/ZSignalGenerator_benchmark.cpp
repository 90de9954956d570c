// The generator's hot paths beside plain references in the same binary:
// - GetValue over 65536 increasing phases against a naive loop of the same truncation
//   and interpolation over the same table, and against the wavetable lookup kernel;
// - RenderHarmonics with Count 256 against the inverse FFT of a packed spectrum alone;
// - Smoothness 1 (a 513-tap circular kernel) against the plain direct convolution;
// - an owner's regeneration (every Normal stage on, and Harmonics), reporting its heap
//   allocations ("allocs", 0 expected after preparation).
#include "library/dsp/ZFFT.h"
#include "library/dsp/ZSmoothingFilter.h"
#include "library/kernels/ZWaveTableKernels.h"
#include "library/modulation/ZSignalGenerator.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZBenchmarkOptimize.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times the generator's lookup, harmonic rendering, smoothing and regeneration, the first three
// next to simpler references. The lookup and harmonic benchmarks share one generator, built on
// first use, and inputs are prepared before the timed loops. ClobberMemory keeps the compiler from
// dropping writes to the output buffers.
constexpr int32_t kPhases = 65536;
constexpr int32_t N = ZSignalGenerator::kTableSize;

struct Phases {
  std::vector<double> wide = std::vector<double>(kPhases);
  std::vector<float> narrow = std::vector<float>(kPhases);
  std::vector<float> out = std::vector<float>(kPhases);
  Phases() {
    for (int32_t i = 0; i < kPhases; ++i) {
      // Phases run from 0 to just under 3.7, so the lookups have to wrap. The kernel gets only the
      // fraction, computed here so that its timed loop does not pay for it.
      wide[size_t(i)] = double(i) * (3.7 / kPhases);
      narrow[size_t(i)] = float(wide[size_t(i)] - std::floor(wide[size_t(i)]));
    }
  }
};

ZSignalGenerator& Generator() {
  static std::unique_ptr<ZSignalGenerator> g = [] {
    auto generator = std::make_unique<ZSignalGenerator>();
    generator->Settings.Shape = 6.3;
    // Regenerate renders from the copied block, so the edit to Settings has to be copied first.
    generator->CopySettingsBlock();
    generator->Regenerate();
    return generator;
  }();
  return *g;
}

// The block of calls, compiled as the reference is.
ZBENCHMARK_O3 void GetValueLoop(const ZSignalGenerator& g, const double* phase, float* out,
                                                  int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = float(g.GetValue(phase[i]));
}

void GetValue(benchmark::State& state) {
  const ZSignalGenerator& g = Generator();
  Phases p;
  for (auto _ : state) {
    GetValueLoop(g, p.wide.data(), p.out.data(), kPhases);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPhases);
}

// The same truncation, wrap and single-precision interpolation, written out.
ZBENCHMARK_O3 void NaiveLoop(const float* t, const double* phase, float* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const double x = phase[i] * 8192.0;
    const int64_t w = int64_t(x);
    // Phase 1.3 gives x = 10649.6, so k = 10649 - 8192 = 2457 and f = 0.6. Truncation equals
    // rounding down here because the phases are not negative.
    const int32_t k = int32_t(w & 8191);
    const float f = float(x - double(w));
    // k = 8191 reads t[8192], the guard sample after the period, so k + 1 needs no wrap of its
    // own.
    out[i] = t[k] + (t[k + 1] - t[k]) * f;
  }
}

void GetValueNaiveLoop(benchmark::State& state) {
  const float* t = Generator().Table();
  Phases p;
  for (auto _ : state) {
    NaiveLoop(t, p.wide.data(), p.out.data(), kPhases);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPhases);
}

void GetValueWaveTableKernel(benchmark::State& state) {
  const float* t = Generator().Table();
  Phases p;
  for (auto _ : state) {
    WaveTableLookupLinear(t, p.out.data(), p.narrow.data(), kPhases);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPhases);
}

void RenderHarmonics(benchmark::State& state) {
  ZSignalGenerator& g = Generator();
  // The count and the harmonics set here stay in the shared generator after this benchmark ends.
  g.Count = 256;
  for (int32_t i = 0; i < 256; ++i) {
    g.Harmonics.Magnitudes[i] = 1.0f / float(i + 1);
    g.Harmonics.Phases[i] = float(i) * 0.37f - std::floor(float(i) * 0.37f);
  }
  std::vector<float> out(N);
  for (auto _ : state) {
    g.RenderHarmonics(out.data(), g.Harmonics);
    benchmark::ClobberMemory();
  }
}

void RenderHarmonicsInverseFFTAlone(benchmark::State& state) {
  ZFFT fft;
  fft.SetSize(N);
  std::vector<float> spectrum(N, 0.0f), frame(N);
  for (int32_t i = 1; i <= 256; ++i) {
    // Partial i takes slots 2i and 2i + 1, the last pair being 512 and 513; slots 0 and 1 stay
    // zero.
    spectrum[size_t(2 * i)] = 1.0f / float(i);
    spectrum[size_t(2 * i + 1)] = -0.5f / float(i);
  }
  for (auto _ : state) {
    // The inverse overwrites its input, so each pass starts from a fresh copy, and that copy is
    // part of the measured time.
    frame = spectrum;
    fft.Inverse(frame.data());
    benchmark::ClobberMemory();
  }
}

std::vector<float> Noise() {
  std::vector<float> v(N);
  uint32_t s = 1;
  for (float& x : v) {
    s = s * 1664525u + 1013904223u;
    // Reads the state as signed and multiplies by about 2^-31, for values from -1 to 1. The fixed
    // seed gives both smoothing benchmarks the same input.
    x = float(int32_t(s)) * 4.656613e-10f;
  }
  return v;
}

void SmoothingFull(benchmark::State& state) {
  ZSmoothingFilter filter;
  filter.Setup(256.0, 0.0);
  std::vector<float> in = Noise(), out(N);
  for (auto _ : state) {
    filter.Apply(out.data(), in.data(), N, true);
    benchmark::ClobberMemory();
  }
}

ZBENCHMARK_O3 void DirectCircular(const float* in, const float* taps, int32_t e, float* out) {
  for (int32_t k = 0; k < N; ++k) {
    float sum = 0.0f;
    // Adding N before the mask keeps the index from going negative: k = 0 and j = -256 read sample
    // 7936. The mask works because N is a power of two.
    for (int32_t j = -e; j <= e; ++j) sum += taps[j + e] * in[(k + j + N) & (N - 1)];
    out[k] = sum;
  }
}

void SmoothingDirectConvolution(benchmark::State& state) {
  ZSmoothingFilter filter;
  filter.Setup(256.0, 0.0);
  std::vector<float> in = Noise(), out(N);
  for (auto _ : state) {
    // Taps and half width come from a filter set up as in SmoothingFull, so both sides use the
    // same kernel.
    DirectCircular(in.data(), filter.GetTaps(), filter.GetHalfWidth(), out.data());
    benchmark::ClobberMemory();
  }
}

void OwnerRegeneration(benchmark::State& state) {
  const bool harmonics = state.range(0) != 0;
  ZSignalGenerator g;
  ZSignalGenerator::ShapeSettings& s = g.Settings;
  s.Shape = 6.5;
  s.EnvelopeDepth = s.StepDepth = 0.5;
  s.Smoothness = 0.5;
  s.Phase = 0.1;
  s.Skew = 0.3;
  s.FullSkew = -0.2;
  s.Halve = 0.4;
  s.Harmonic[0] = 0.5;
  s.HarmonicPhase[0] = 0.3;
  s.PostEnable = true;
  g.Fundamental = 0.5;
  g.TransformEnable = g.AmplitudeTransformEnable = true;
  g.Invert = true;
  g.Mode = harmonics ? 1 : 0;
  g.Count = 256;
  g.CopySettingsBlock();
  g.PrepareForProcessing();
  // Counting starts after PrepareForProcessing, so allocations made there are left out. The
  // reported number is a total over the iterations, not an average.
  ZAllocationCounter allocations;
  for (auto _ : state) {
    // A successful call clears the request, so it is set again each time; otherwise later
    // iterations would find nothing to do.
    g.RegenerateRequest = 1;
    g.SpectrumDirty = harmonics;
    benchmark::DoNotOptimize(g.RegenerateIfPending());
  }
  state.counters["allocs"] = double(allocations.Count());
}

BENCHMARK(GetValue);
BENCHMARK(GetValueNaiveLoop);
BENCHMARK(GetValueWaveTableKernel);
BENCHMARK(RenderHarmonics);
BENCHMARK(RenderHarmonicsInverseFFTAlone);
BENCHMARK(SmoothingFull);
BENCHMARK(SmoothingDirectConvolution);
BENCHMARK(OwnerRegeneration)->Arg(0)->Arg(1);

} // namespace
