// Block processing beside plain references in the same binary: 8 peak bands, a
// 4-section high-pass and a 4-section low-pass, mono, 256-sample blocks at 48 kHz:
// - serial: ZEqualizer::Process against a naive direct-form loop over the same 16
//   sections;
// - parallel averaged (the bands only): against the naive sum of per-stage loops.
// "allocs" counts heap allocations per run (0 expected; one filter update each run).
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZBenchmarkOptimize.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kFrames = 256;

// Builds the same settings for the engine and for the naive reference, so both run the same
// filters. The bands lie from 1.6 to 3.91 on the log axis, about 40 Hz to 8.1 kHz. The parallel
// rig gets no cuts and mix mode 1, the average.
std::unique_ptr<ZEqualizerRig> MakeRig(bool parallel) {
  auto rig = std::make_unique<ZEqualizerRig>(8);
  for (int32_t i = 0; i < 8; ++i) {
    ZEqualizerBand& b = rig->Band(i);
    b.Frequency = 1.6 + 0.33 * i;
    b.Gain = i % 2 ? -6.0 : 4.5;
  }
  if (!parallel) {
    rig->SetHighPass(40.0, 5);
    rig->SetLowPass(15000.0, 5);
  }
  rig->eq.Parallel = parallel;
  rig->eq.MixMode = parallel ? 1 : 0;
  // The update has to follow all settings, since Sections reads the designed coefficients from the
  // rig.
  rig->Update();
  return rig;
}

// One direct-form section with its own history of two inputs and two outputs. The values a1 and a2
// are feedback factors that are added, matching C1 and C2 of the filter they are copied from.
struct Section {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Copies the sections in the order bands, high-pass, low-pass: 8 + 4 + 4 = 16 for the serial rig
// and 8 for the parallel one. A cut that is not active is left out.
std::vector<Section> Sections(const ZEqualizerRig& rig) {
  std::vector<Section> out;
  auto add = [&](const ZBiquadFilter& f) { out.push_back({f.B0, f.B1, f.B2, f.C1, f.C2}); };
  for (int32_t i = 0; i < rig.eq.StagesInUse; ++i) add(rig.eq.Stages[i].Section);
  for (int32_t i = 0; rig.eq.HighPassActive && i < rig.eq.HighPassCascade.Count; ++i) add(rig.eq.HighPassCascade[i]);
  for (int32_t i = 0; rig.eq.LowPassActive && i < rig.eq.LowPassCascade.Count; ++i) add(rig.eq.LowPassCascade[i]);
  return out;
}

// Each input sample is read before the output at the same index is written, so in and out may be
// one buffer, as the serial loop needs. The history stays in s and carries on into the next block.
ZBENCHMARK_O3 void NaiveSection(Section& s, const float* in, float* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const double x = in[i];
    const double y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 + s.a1 * s.y1 + s.a2 * s.y2;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    out[i] = float(y);
  }
}

void Engine(benchmark::State& state, bool parallel) {
  auto rig = MakeRig(parallel);
  std::vector<float> block = ZTestNoise(kFrames, 1);
  std::vector<float> out(kFrames);
  // One block runs before the timing, so work done only on a first call counts neither as time nor
  // as an allocation.
  rig->eq.Process(0, &rig->states[0], block.data(), out.data(), kFrames);
  int64_t allocations = 0;
  for (auto _ : state) {
    rig->eq.Process(0, &rig->states[0], block.data(), out.data(), kFrames);
    // Makes the compiler treat memory as observed, so the writes to the output are not optimised
    // away.
    benchmark::ClobberMemory();
  }
  {
    // The counter is made after the timed loop and covers one filter update and one block, so the
    // count does not grow with the number of iterations.
    ZAllocationCounter counter;
    rig->Update();
    rig->eq.Process(0, &rig->states[0], block.data(), out.data(), kFrames);
    allocations = counter.Count();
  }
  state.counters["allocs"] = double(allocations);
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void Naive(benchmark::State& state, bool parallel) {
  auto rig = MakeRig(parallel);
  std::vector<Section> sections = Sections(*rig);
  std::vector<float> block = ZTestNoise(kFrames, 1);
  std::vector<float> out(kFrames), one(kFrames);
  for (auto _ : state) {
    if (!parallel) {
      NaiveSection(sections[0], block.data(), out.data(), kFrames);
      // Each further section filters the output of the one before it in place.
      for (size_t s = 1; s < sections.size(); ++s) NaiveSection(sections[s], out.data(), out.data(), kFrames);
    } else {
      // The first section writes the output directly, so it needs no clearing; the others filter
      // the same dry block into a scratch buffer and are added.
      NaiveSection(sections[0], block.data(), out.data(), kFrames);
      for (size_t s = 1; s < sections.size(); ++s) {
        NaiveSection(sections[s], block.data(), one.data(), kFrames);
        for (int32_t i = 0; i < kFrames; ++i) out[size_t(i)] += one[size_t(i)];
      }
      // Turns the sum into the average that mix mode 1 stands for: a factor of 1 / 8 with eight
      // bands.
      const float k = 1.0f / float(sections.size());
      for (float& v : out) v *= k;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// BENCHMARK registers functions that take only the state, so each variant gets a wrapper that
// fixes the flag.
void SerialEqualizer(benchmark::State& state) { Engine(state, false); }
void SerialNaive(benchmark::State& state) { Naive(state, false); }
void ParallelEqualizer(benchmark::State& state) { Engine(state, true); }
void ParallelNaive(benchmark::State& state) { Naive(state, true); }

BENCHMARK(SerialEqualizer);
BENCHMARK(SerialNaive);
BENCHMARK(ParallelEqualizer);
BENCHMARK(ParallelNaive);

} // namespace
