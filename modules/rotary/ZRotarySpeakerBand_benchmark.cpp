// The rotary band at 48 kHz, stereo, 256-sample calls:
//   Model / ModelReference   the mathematical algorithm (algorithm 1, filter 0) against the
//                            tests' scalar double-precision reference of it;
//   Simulator / SimulatorNaive  the simulator (algorithm 0, the product's 48 kHz angle set,
//                            linear interpolation) against a plain -O3 loop doing the same
//                            multiply-adds of two responses into the accumulation ring.
// "allocations" counts heap allocations per block after warm-up.
#include "modules/rotary/ZRotarySpeakerBand.h"

#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/rotary/ZRotaryAngleLibrary.h"
#include "modules/rotary/testing/ZRotaryBandReference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 256;
constexpr double kRate = 48000.0;

std::vector<float> Signal(int channel) {
  std::vector<float> v(kBlock);
  for (int i = 0; i < kBlock; ++i) v[size_t(i)] = std::sin(0.037f * float(i + 1) * float(channel + 1));
  return v;
}


// Times 256-sample stereo blocks of a prepared band after a warm-up.
void TimeBand(benchmark::State& state, ZRotarySpeakerBand& band) {
  std::vector<float> in[2] = {Signal(0), Signal(1)}, out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  float* i[2] = {in[0].data(), in[1].data()};
  float* o[2] = {out[0].data(), out[1].data()};
  for (int w = 0; w < 16; ++w) band.Process(i, o, kBlock, false);
  ZAllocationCounter counter;
  int64_t blocks = 0;
  for (auto _ : state) {
    band.Process(i, o, kBlock, false);
    benchmark::DoNotOptimize(out[0].data());
    ++blocks;
  }
  state.counters["allocations"] = double(counter.Count()) / double(blocks);
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void Model(benchmark::State& state) {
  ZRotarySpeakerBand band;
  band.Prepare(2, kRate);
  ZRotaryBandReference::TypicalInputs(band);
  TimeBand(state, band);
}

void ModelReference(benchmark::State& state) {
  ZRotarySpeakerBand band;
  band.Prepare(2, kRate);
  ZRotaryBandReference::TypicalInputs(band);
  ZRotaryBandReference reference;
  reference.Prepare(band);
  std::vector<float> in[2] = {Signal(0), Signal(1)};
  std::vector<double> out[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
  const float* i[2] = {in[0].data(), in[1].data()};
  double* o[2] = {out[0].data(), out[1].data()};
  for (auto _ : state) {
    reference.Process(band, i, o, kBlock);
    benchmark::DoNotOptimize(out[0].data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void Simulator(benchmark::State& state) {
  ZRotaryAngleLibrary library;
  library.Open();
  ZRotarySpeakerBand band;
  band.Prepare(2, kRate);
  band.LoadAngles(library, ZString("ir"), kRate);
  band.algorithm = 0.0f;
  band.rotationRate = 6.0;
  TimeBand(state, band);
}

// The same multiply-adds as a plain loop: per input sample two responses weighted into
// the ring from the write position, wrapping at the response length.
void SimulatorNaive(benchmark::State& state) {
  ZRotaryAngleLibrary library;
  library.Open();
  ZAngleIRSet set;
  set.Load(library.Index(), ZString("ir"), kRate);
  const int32_t n = set.count, d = set.length;
  std::vector<float> acc[2] = {std::vector<float>(size_t(d)), std::vector<float>(size_t(d))};
  std::vector<float> in[2] = {Signal(0), Signal(1)}, out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  int32_t p[2] = {0, 0};
  double h[2] = {0.0, 0.1};
  const double step = 6.0 / kRate * n;
  for (auto _ : state) {
    for (int c = 0; c < 2; ++c) {
      float* a = acc[c].data();
      for (int k = 0; k < kBlock; ++k) {
        const int32_t whole = int32_t(h[c]);
        const int32_t u = whole % n, u1 = (u + 1) % n;
        const float t = float(h[c] - whole);
        const float w = in[c][size_t(k)] * float(44100.0 / kRate);
        const float g0 = w * (1.0f - t), g1 = w * t;
        const float* r0 = set.Response(u);
        const float* r1 = set.Response(u1);
        const int32_t first = d - p[c];
        for (int32_t j = 0; j < first; ++j) a[p[c] + j] += r0[j] * g0 + r1[j] * g1;
        for (int32_t j = 0; j < p[c]; ++j) a[j] += r0[first + j] * g0 + r1[first + j] * g1;
        out[c][size_t(k)] = a[p[c]];
        a[p[c]] = 0.0f;
        p[c] = p[c] + 1 == d ? 0 : p[c] + 1;
        h[c] += step;
      }
    }
    benchmark::DoNotOptimize(out[0].data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

BENCHMARK(Model);
BENCHMARK(ModelReference);
BENCHMARK(Simulator);
BENCHMARK(SimulatorNaive);
