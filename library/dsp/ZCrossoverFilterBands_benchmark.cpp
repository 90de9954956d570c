// A 4-band "48dB/oct" crossover split into every band of a stereo 512-sample block through
// the band chains, against a naive per-sample direct-form loop over the same stages and
// histories. "allocations" counts heap allocations per block after warm-up.
#include "library/dsp/ZCrossoverFilter.h"
#include "library/dsp/ZCrossoverState.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kFrames = 512;
constexpr int kBands = 4;
const double kSplits[3] = {200.0, 1500.0, 6000.0};

// The seed scales the frequency, so the two channels carry different sines.
std::vector<float> Signal(int seed) {
  std::vector<float> v(kFrames);
  for (int i = 0; i < kFrames; ++i) v[size_t(i)] = std::sin(0.037f * float(i * seed + 1));
  return v;
}

void BM_ProcessBand4Bands48dB(benchmark::State& state) {
  ZCrossoverFilter c;
  c.Setup(kBands, 48000.0, kSplits, 4);
  ZCrossoverState states[2];
  std::vector<float> in[2] = {Signal(1), Signal(2)};
  std::vector<float> out(kFrames);
  // One call per channel lays each state out for four bands, so the counter below starts with that
  // work done.
  for (int ch = 0; ch < 2; ++ch) c.ProcessBand(states[ch], 0, in[ch].data(), out.data(), kFrames);
  ZAllocationCounter counter;
  for (auto _ : state) {
    for (int ch = 0; ch < 2; ++ch) {
      for (int a = 0; a < kBands; ++a) {
        c.ProcessBand(states[ch], a, in[ch].data(), out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
      }
    }
  }
  // An iteration is one stereo block through all four bands, 8 ProcessBand calls.
  state.counters["allocations"] = double(counter.Count()) / double(state.iterations());
  // Counts input samples, 2 x 512 = 1024 per iteration, whatever the number of bands; the naive
  // loop counts the same way, so the rates compare.
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}
BENCHMARK(BM_ProcessBand4Bands48dB);

// The same chains written out: per band the stage list, then per sample every stage.
void BM_NaiveDirectFormChains(benchmark::State& state) {
  ZCrossoverFilter c;
  c.Setup(kBands, 48000.0, kSplits, 4);
  struct History {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::vector<const ZBiquadFilter*> chains[kBands];
  for (int a = 0; a < kBands; ++a) {
    auto add = [&](const ZCrossoverSplit& s) {
      // These are pointers into c, so a later Setup would change the stages under them.
      for (int k = 0; k < s.SectionCount; ++k) chains[a].push_back(&s.Sections[k]);
    };
    for (int j = 0; j + 2 <= a; ++j) add(c.AllPassSplits[j]);
    // Added twice for the two passes. Histories are sized per entry, so each pass gets its own
    // memory; the bands come to 12, 12, 10 and 8 stages.
    if (a > 0) add(c.HighPassSplits[a - 1]), add(c.HighPassSplits[a - 1]);
    for (int e = a; e <= kBands - 2; ++e) add(c.LowPassSplits[e]), add(c.LowPassSplits[e]);
  }
  std::vector<History> histories[2][kBands];
  for (int ch = 0; ch < 2; ++ch) {
    for (int a = 0; a < kBands; ++a) histories[ch][a].resize(chains[a].size());
  }
  std::vector<float> in[2] = {Signal(1), Signal(2)};
  std::vector<float> out(kFrames);
  for (auto _ : state) {
    for (int ch = 0; ch < 2; ++ch) {
      for (int a = 0; a < kBands; ++a) {
        const std::vector<const ZBiquadFilter*>& chain = chains[a];
        History* h = histories[ch][a].data();
        const size_t stages = chain.size();
        for (int i = 0; i < kFrames; ++i) {
          double x = in[ch][size_t(i)];
          for (size_t s = 0; s < stages; ++s) {
            const ZBiquadFilter& f = *chain[s];
            // The feedback terms are added, so C1 and C2 already carry their sign.
            const double y = f.B0 * x + f.C1 * h[s].y1 + f.B1 * h[s].x1 + f.C2 * h[s].y2 + f.B2 * h[s].x2;
            // The older sample moves first; the other way round x2 would receive the new x.
            h[s].x2 = h[s].x1, h[s].x1 = x, h[s].y2 = h[s].y1, h[s].y1 = y;
            // Stages pass doubles on; only the last result is rounded to float.
            x = y;
          }
          out[size_t(i)] = float(x);
        }
        benchmark::DoNotOptimize(out.data());
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kFrames);
}
BENCHMARK(BM_NaiveDirectFormChains);

} // namespace
