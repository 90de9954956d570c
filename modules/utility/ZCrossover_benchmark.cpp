// The crossover in "Analog" 24 dB/oct, two bands, stereo, 48 kHz, 512-sample blocks,
// against a direct biquad-cascade loop over the very sections it designed (each
// Linkwitz-Riley chain twice per band, direct form I in double precision). Goal: within
// 1.2 x the loop's time.
#include "library/dsp/ZCrossoverFilter.h"
#include "modules/utility/ZCrossover.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

#include <vector>

namespace {

void BM_CrossoverAnalog24TwoBands(benchmark::State& state) {
  ZModuleBench<ZCrossover> bench(1, 2);
  bench.Time(state);
}
BENCHMARK(BM_CrossoverAnalog24TwoBands);

// One chain run `passes` times over a block, with its own histories.
struct Chain {
  const ZCrossoverSplit* split;
  double history[2][5][4] = {};  // pass, section: x1, x2, y1, y2
  void Run(const float* in, float* out, int32_t n) {
    for (int32_t pass = 0; pass < 2; ++pass) {
      const float* from = pass == 0 ? in : out;
      for (int32_t s = 0; s < split->SectionCount; ++s) {
        const ZBiquadFilter& f = split->Sections[s];
        double* h = history[pass][s];
        double x1 = h[0], x2 = h[1], y1 = h[2], y2 = h[3];
        for (int32_t k = 0; k < n; ++k) {
          const double x = from[k];
          const double y = ((f.B0 * x + f.B2 * x2) + (f.B1 * x1 + f.C1 * y1)) + f.C2 * y2;
          x2 = x1, x1 = x, y2 = y1, y1 = y;
          out[k] = float(y);
        }
        from = out;
        h[0] = x1, h[1] = x2, h[2] = y1, h[3] = y2;
      }
    }
  }
};

void BM_CrossoverDirectCascade(benchmark::State& state) {
  ZModuleBench<ZCrossover> bench(1, 2);
  ZCrossoverFilter& iir = bench->Splitters().IIR;
  Chain chains[2][2] = {{{&iir.LowPassSplits[0]}, {&iir.HighPassSplits[0]}}, {{&iir.LowPassSplits[0]}, {&iir.HighPassSplits[0]}}};
  const int32_t n = ZModuleBench<ZCrossover>::kBlock;
  RunTimed(state, n, [&] {
    for (int32_t c = 0; c < 2; ++c) {
      chains[c][0].Run(bench.ins[size_t(c)], bench.outs[size_t(c)], n);
      chains[c][1].Run(bench.ins[size_t(c)], bench.outs[size_t(2 + c)], n);
    }
  });
}
BENCHMARK(BM_CrossoverDirectCascade);

} // namespace
