// The band split of the "Analog" crossover, "24dB/oct", four bands, stereo 512-sample
// blocks: SplitBand (sequential: each all-pass and high-pass once per block and channel)
// against the crossover's per-band chains (ProcessBand) on the same input.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/ZMultibandCrossover.h"
#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times two ways of cutting the same stereo sine block into four bands, both from an identically
// prepared plug-in. One iteration handles all four bands of one block, so the two times compare
// directly. Items are input sample frames, not multiplied by bands or channels. The SplitBand run
// also reports its allocations.
constexpr int32_t kFrames = 512;
constexpr int32_t kBands = 4;

struct Fixture {
  Fixture() {
    mb.PrepareParameters();
    mb.SetSampleRate(48000.0);
    mb.Setup();
    mb.SetBandCount(kBands);
    mb.crossoverAnalogMode.Value().Set(3);
    mb.crossoverType.Value().Set(ZAudioPluginMB::kAnalog);
    // Reads the band count, mode and type set above, so it has to come after them.
    mb.ReInitializeCrossover(true, false);
    for (int32_t c = 0; c < 2; ++c) {
      input[c].resize(kFrames);
      band[c].resize(kFrames);
      for (int32_t i = 0; i < kFrames; ++i) input[c][size_t(i)] = float(std::sin(0.01 * i * (c + 1)));
      in[c] = input[c].data();
      out[c] = band[c].data();
    }
  }
  ZTestMultiband mb;
  std::vector<float> input[2], band[2];
  float* in[2];
  float* out[2];
  ZMultiBandBlockGains gains;
};

void BM_SplitBandAnalog(benchmark::State& state) {
  Fixture f;
  // One untimed block first, so that storage made on first use counts neither as time nor as an
  // allocation.
  for (int32_t k = 0; k < kBands; ++k) f.mb.SplitBand(f.gains, k, f.in, f.out, kFrames, nullptr);
  ZAllocationCounter counter;
  for (auto _ : state) {
    for (int32_t k = 0; k < kBands; ++k) {
      f.mb.SplitBand(f.gains, k, f.in, f.out, kFrames, nullptr);
      benchmark::DoNotOptimize(f.band[0].data());
    }
  }
  state.counters["allocations"] = double(counter.Count());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_SplitBandAnalog);

void BM_ProcessBandPerBand(benchmark::State& state) {
  Fixture f;
  ZCrossoverFilter& iir = f.mb.Crossover().IIR;
  // The chains share no filter history, so there is one state per band and channel: band 3, right
  // channel is 2 * 3 + 1 = 7.
  std::unique_ptr<ZCrossoverState[]> states(new ZCrossoverState[2 * kBands]);
  for (auto _ : state) {
    for (int32_t k = 0; k < kBands; ++k) {
      for (int32_t c = 0; c < 2; ++c) iir.ProcessBand(states[2 * k + c], k, f.in[c], f.out[c], kFrames);
      benchmark::DoNotOptimize(f.band[0].data());
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(BM_ProcessBandPerBand);

} // namespace
