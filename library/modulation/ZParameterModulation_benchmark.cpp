// A parameter's modulation over 512 samples: two slots of sources that hold still against
// the hand-written loop doing the same adds and clamps; the smooth analog drift against
// the same spline stepped one sample at a time.
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZModulationVoice.h"
#include "library/modulation/ZParameterModulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kCount = 512;

struct Sources : ZModulationSourceList {
  double values[2] = {0.125, 0.0625};
  int32_t GetSourceCount() const override { return 2; }
  ZString GetSourceName(int32_t) const override { return ZString(); }
  bool IsSourceActive(int32_t) const override { return true; }
  bool IsDriftAllowed() const override { return true; }
  bool IsDriftSuppressed() const override { return false; }
  double GetDriftRate() const override { return 1.0; }  // the fastest: 16 point changes a second
  double GetValue(int32_t i, ZModulationVoice&, void*, const ZParameterBase*, int32_t, int32_t) const override {
    return values[i];
  }
};

struct Setup {
  Setup() {
    voice.Prepare(2, 1024, 16);
    block.SetDepth(1.0);
    block.SetSlotCount(2);
    for (int32_t slot = 0; slot < 2; ++slot) {
      block.SetChainLength(slot, 1);
      block.GetSource(slot, 0).sourceIndex = slot;
    }
  }
  Sources sources;
  ZParameterModulation block{&sources};
  ZModulationVoice voice;
  std::vector<double> values = std::vector<double>(kCount, 0.5);
  std::vector<float> out = std::vector<float>(kCount);
};

void BM_ApplyToBlockTwoConstantSlots(benchmark::State& state) {
  Setup s;
  RunTimed(state, kCount, [&] {
    s.voice.BeginPass();
    s.block.ApplyToBlock(&s.voice, s.values.data(), kCount);
  });
}
BENCHMARK(BM_ApplyToBlockTwoConstantSlots);

void BM_ApplyToBlockHandWrittenLoop(benchmark::State& state) {
  Setup s;
  RunTimed(state, kCount, [&] {
    const double a = s.sources.values[0], b = s.sources.values[1];
    benchmark::DoNotOptimize(a);
    double* v = s.values.data();
    for (int32_t i = 0; i < kCount; ++i) v[i] = std::max(std::min(v[i] + (a + b), 1.0), 0.0);
  });
}
BENCHMARK(BM_ApplyToBlockHandWrittenLoop);

void BM_FillModulationDrift(benchmark::State& state) {
  Setup s;
  s.block.SetSlotCount(0);
  s.block.SetDrift(0.5);
  RunTimed(state, kCount, [&] {
    s.voice.BeginPass();
    s.block.FillModulation(&s.voice, s.out.data(), kCount);
  });
}
BENCHMARK(BM_FillModulationDrift);

// The drift spline stepped per sample, the points shifting whenever the phase reaches 1.
void BM_FillModulationDriftPerSample(benchmark::State& state) {
  Setup s;
  ZDriftRecord r;
  for (float& p : r.p) p = float(s.voice.NextRandom());
  const float amp = 0.5f;
  const double step = 2.0 * 8.0 / 44100.0;
  RunTimed(state, kCount, [&] {
    float* out = s.out.data();
    std::fill_n(out, kCount, 0.0f);
    double phase = std::clamp(r.phase, 0.0, 1.0);
    for (int32_t i = 0; i < kCount; ++i) {
      if (phase >= 1.0) {
        phase -= std::floor(phase);
        r.p[0] = r.p[1];
        r.p[1] = r.p[2];
        r.p[2] = r.p[3];
        r.p[3] = float(s.voice.NextRandom());
      }
      const float t = float(phase), p0 = r.p[0], p1 = r.p[1], p2 = r.p[2], p3 = r.p[3];
      float y =
          ((2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + t * ((p3 - p0) + 3.0f * (p1 - p2)))) * t + 0.5f * (p2 - p0)) * t +
          p1;
      y = std::clamp(y, 0.0f, 1.0f);
      out[i] += (y - 0.5f) * amp;
      phase += step;
    }
    r.phase = phase;
  });
}
BENCHMARK(BM_FillModulationDriftPerSample);

} // namespace
