// Block processing of the equaliser with band dynamics beside plain references in the
// same binary: six "Peak" bands, stereo, 256-sample blocks at 48 kHz.
// - Dynamic (depth -6 dB): ZDynamicBandEqualizer::ProcessBlock against a naive loop
//   doing the same per-sample work per band: the detector's focus section, a one-pole
//   level detector on the linked power, the gain from the root of the level, peak
//   coefficients from 10^(g/40) every sample and the direct-form section on both
//   channels.
// - Static (depth 0): against the naive direct-form cascade of the same six sections.
// "allocs" counts heap allocations in one block after a filter update (0 expected).
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZBenchmarkOptimize.h"
#include "plugin/equalizer/testing/ZDynamicEqualizerTesting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kFrames = 256;
constexpr int32_t kBands = 6;

std::unique_ptr<ZDynamicEqualizerRig> MakeRig(double depth) {
  auto rig = std::make_unique<ZDynamicEqualizerRig>(kBands, 2);
  for (int32_t i = 0; i < kBands; ++i) {
    ZEqualizerBand& b = rig->Band(i);
    b.Enabled = true;
    b.Frequency = 1.8 + 0.4 * i;
    b.Gain = i % 2 ? -3.0 : 4.0;
    b.Dynamics.Depth = depth;
  }
  rig->Prepare();
  return rig;
}

struct Section {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};
struct Memory {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

inline double Step(const Section& s, Memory& m, double x) {
  const double y = s.b0 * x + s.b1 * m.x1 + s.b2 * m.x2 + s.a1 * m.y1 + s.a2 * m.y2;
  m.x2 = m.x1;
  m.x1 = x;
  m.y2 = m.y1;
  m.y1 = y;
  return y;
}

Section From(const ZBiquadFilter& f) { return {f.B0, f.B1, f.B2, f.C1, f.C2}; }

struct NaiveBand {
  Section focus, peak;
  Memory focusMemory[2], memory[2];
  double cosw = 0, alpha = 0, gain = 0, depth = 0, env = 0, coefficient = 0;
};

// Peaking coefficients for A, in the feedback-positive form.
ZBENCHMARK_O3 inline Section Peak(double A, double cosw, double alpha) {
  const double a0 = 1.0 + alpha / A;
  const double k = 1.0 / a0;
  return {(1.0 + alpha * A) * k, -2.0 * cosw * k, (1.0 - alpha * A) * k, 2.0 * cosw * k, -(1.0 - alpha / A) * k};
}

ZBENCHMARK_O3 void NaiveDynamic(std::vector<NaiveBand>& bands, float* l, float* r, int32_t n) {
  for (NaiveBand& b : bands) {
    for (int32_t i = 0; i < n; ++i) {
      const double fl = Step(b.focus, b.focusMemory[0], l[i]);
      const double fr = Step(b.focus, b.focusMemory[1], r[i]);
      const double level = fl * fl + fr * fr;
      b.env = b.coefficient * b.env + (1.0 - b.coefficient) * level;
      const double g = b.gain + std::max(b.depth, std::sqrt(std::sqrt(b.env)) * b.depth * 1.68);
      const Section s = Peak(std::pow(10.0, g / 40.0), b.cosw, b.alpha);
      l[i] = float(Step(s, b.memory[0], l[i]));
      r[i] = float(Step(s, b.memory[1], r[i]));
    }
  }
}

ZBENCHMARK_O3 void NaiveStatic(std::vector<NaiveBand>& bands, float* l, float* r, int32_t n) {
  for (NaiveBand& b : bands) {
    for (int32_t i = 0; i < n; ++i) l[i] = float(Step(b.peak, b.memory[0], l[i]));
    for (int32_t i = 0; i < n; ++i) r[i] = float(Step(b.peak, b.memory[1], r[i]));
  }
}

void Engine(benchmark::State& state, double depth) {
  auto rig = MakeRig(depth);
  const std::vector<float> noise = ZTestNoise(kFrames, 1);
  std::vector<std::vector<float>> x = {noise, noise};
  rig->Run(x);
  for (auto _ : state) {
    x[0] = noise;
    x[1] = noise;
    rig->Run(x);
    benchmark::ClobberMemory();
  }
  int64_t allocations = 0;
  {
    ZAllocationCounter counter;
    rig->Update();
    rig->Run(x);
    allocations = counter.Count();
  }
  state.counters["allocs"] = double(allocations);
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void Naive(benchmark::State& state, double depth) {
  auto rig = MakeRig(depth);
  std::vector<NaiveBand> bands(kBands);
  for (int32_t i = 0; i < kBands; ++i) {
    const ZDynamicEqualizerBandStage& st = *rig->eq.BandStages[size_t(i)];
    const ZBiquadFilter& f = st.Designs[0].Sections[0];
    bands[size_t(i)].peak = From(f);
    bands[size_t(i)].focus = From(st.FocusDesign.Sections[0]);
    bands[size_t(i)].cosw = f.CosOmega;
    bands[size_t(i)].alpha = f.Alpha;
    bands[size_t(i)].gain = st.StaticGain;
    bands[size_t(i)].depth = st.Depth;
    bands[size_t(i)].coefficient = std::exp(-1.0 / (0.002 * 48000.0));
  }
  const std::vector<float> noise = ZTestNoise(kFrames, 1);
  std::vector<float> l = noise, r = noise;
  for (auto _ : state) {
    l = noise;
    r = noise;
    if (depth != 0.0) NaiveDynamic(bands, l.data(), r.data(), kFrames);
    else NaiveStatic(bands, l.data(), r.data(), kFrames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void DynamicEqualizer(benchmark::State& state) { Engine(state, -6.0); }
void DynamicNaive(benchmark::State& state) { Naive(state, -6.0); }
void StaticEqualizer(benchmark::State& state) { Engine(state, 0.0); }
void StaticNaive(benchmark::State& state) { Naive(state, 0.0); }

BENCHMARK(DynamicEqualizer);
BENCHMARK(DynamicNaive);
BENCHMARK(StaticEqualizer);
BENCHMARK(StaticNaive);

} // namespace
