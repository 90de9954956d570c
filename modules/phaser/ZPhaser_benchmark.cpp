// The phaser with 100 stages (stereo, 48 kHz, 512-sample blocks) against a straightforward
// scalar loop of the same processing: the LFO per sample from the table, the corner
// frequency, the chain with feedback, the saturator and the mix. Goal: within 1.1 x (the
// chain is inherently per sample).
#include "modules/phaser/ZPhaser.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

#include <algorithm>
#include <cmath>

namespace {

using Bench = ZModuleBench<ZPhaser>;

// ParametersChanged comes last because the stage count follows Mode only from there; without it
// the chain would run no stages.
void Configure(Bench& b) {
  b->Mode.Value().Set(100);
  Bench::Set(b->Feedback, 0.8);
  Bench::Set(b->Saturation, 0.3);
  Bench::Set(b->DryWet, 0.7);
  b->ParametersChanged();
}

void BM_PhaserHundredStages(benchmark::State& state) {
  Bench bench(1, 1);
  Configure(bench);
  bench.Time(state);
}
BENCHMARK(BM_PhaserHundredStages);

void BM_PhaserScalarLoop(benchmark::State& state) {
  Bench bench(1, 1);
  Configure(bench);
  ZPhaser& m = *bench;
  // The loop keeps its own memories and phase, and borrows only parameter values, the LFO table
  // and the buffers from the module.
  ZPhaserState st;
  st.Prepare(2, 48000.0);
  const int32_t n = Bench::kBlock;
  const float* table = m.Generator.Table();
  double phase = 0.0;
  RunTimed(state, n, [&] {
    const double fs = m.GetSampleRate(), k = 2.0 / fs;
    const double lo = m.MinFrequency.GetProcessing() * k, hi = m.MaxFrequency.GetProcessing() * k;
    const double g = m.Feedback.GetProcessing() * m.Feedback.GetProcessing(), d = m.DryWet.GetProcessing();
    const double increment = m.Rate.GetProcessing() / fs;
    const int32_t stages = m.GetStageCount();
    for (int32_t c = 0; c < 2; ++c) {
      const float* in = bench.ins[size_t(c)];
      float* out = bench.outs[size_t(c)];
      double p = phase + m.GetPhaseOffsets()[size_t(c)];
      double memory = st.FeedbackMemories[c];
      double* z = st.AllpassMemories[c].z;
      for (int32_t i = 0; i < n; ++i, p += increment) {
        // The cycle's fraction picks a place among 8192 table steps: p = 1.25 gives 0.25, so entry
        // 2048. At the last step j is 8191 and table[j + 1] reads entry 8192, so the table needs
        // one value past the cycle.
        const double x8 = (p - std::floor(p)) * 8192.0;
        const int32_t j = int32_t(x8);
        const float f = float(x8 - j);
        const float lfo = table[j] + (table[j + 1] - table[j]) * f;
        // The linear shape: half the span as scale and the midpoint as offset, so -1 gives lo and
        // 1 gives hi.
        const float w = lfo * float((hi - lo) / 2) + float((hi - lo) / 2 + lo);
        const double a = (1.0 - w) / (1.0 + w);
        const double x = in[i];
        double y = x + memory * g;
        for (int32_t s = 0; s < stages; ++s) {
          const double o = z[s] - a * y;
          z[s] = std::clamp(o * a + y, -10.0, 10.0);
          y = std::clamp(o, -10.0, 10.0);
        }
        memory = y;
        st.Saturator.Amount = float(m.Saturation.GetProcessing());
        const double wet = st.Saturator.SampleFunction(&st.Saturator, &st.SaturatorStates[c], float(y));
        out[i] = float(x + (wet - x) * d);
      }
      st.FeedbackMemories[c] = memory;
    }
    phase += n * increment;
    // Keeps the phase in 0 .. 1 so that it loses no precision over a long run. It moves after both
    // channels, which share the block's start.
    phase -= std::floor(phase);
  });
}
BENCHMARK(BM_PhaserScalarLoop);

} // namespace
