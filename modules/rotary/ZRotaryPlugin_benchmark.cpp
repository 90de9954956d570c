// The rotary module's block at its defaults (two speakers, stereo, 48 kHz, 512-sample
// blocks):
//   Module     ZRotaryPlugin::ProcessBasicPlugin;
//   Stages     the same work as direct calls on the module's own pieces, in the module's
//              256-sample sub-blocks: the amp when its panel is on, the two crossover
//              bands and two speaker band calls per sub-block, then widening, the
//              equaliser, the gain and the dry/wet mix over the block.
// The difference is what the module adds: ramps, settings per speaker, speed shapes.
// "allocs" counts heap allocations while timing (0).
#include "modules/rotary/ZRotaryPlugin.h"

#include "library/dsp/ZCrossoverState.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

using Bench = ZModuleBench<ZRotaryPlugin>;

void Module(benchmark::State& state) {
  Bench bench(1, 1);
  bench.Time(state);
}
BENCHMARK(Module);

void Stages(benchmark::State& state) {
  Bench bench(1, 1);
  ZRotaryPlugin& m = *bench.module;
  for (int32_t b = 0; b < 8; ++b) bench.Run(Bench::kBlock);  // the module writes the band settings
  // The module's own crossover (ProcessBand lays out the caller's states), fresh states.
  ZCrossoverFilter& crossover = const_cast<ZCrossoverFilter&>(m.GetCrossover());
  ZCrossoverState states[2];
  const bool ampOn = m.ampPanel.IsOn();
  float** ins = bench.ins.data();
  float** outs = bench.outs.data();
  RunTimed(state, Bench::kBlock, [&] {
    for (int32_t at = 0; at < Bench::kBlock; at += ZRotaryPlugin::kSubBlock) {
      const int32_t n = std::min(ZRotaryPlugin::kSubBlock, Bench::kBlock - at);
      alignas(32) float amped[2][ZRotaryPlugin::kSubBlock];
      alignas(32) float band[2][ZRotaryPlugin::kSubBlock];
      const float* source[2] = {ins[0] + at, ins[1] + at};
      if (ampOn)
        for (int32_t c = 0; c < 2; ++c) {
          m.amp.Process(m.amp.states[c], source[c], amped[c], n);
          source[c] = amped[c];
        }
      float* out[2] = {outs[0] + at, outs[1] + at};
      for (int32_t s = 0; s < 2; ++s) {
        for (int32_t c = 0; c < 2; ++c) crossover.ProcessBand(states[c], s, source[c], band[c], n);
        float* signal[2] = {band[0], band[1]};
        m.Band(s).Process(signal, out, n, s > 0);
      }
    }
    m.ApplyStereoWidening(m.widening, outs, Bench::kBlock, false);
    m.equalizer.Process(outs, nullptr, outs, Bench::kBlock, 2, nullptr);
    m.ApplyGainInPlace(m.gain, outs, Bench::kBlock, 1.0);
    m.ApplyMix(m.dryWet, ins, outs, Bench::kBlock, true);
  });
}
BENCHMARK(Stages);

} // namespace
