// The modulated block processor against the ordinary one on the same settings (stereo,
// 48 kHz, 512-frame blocks, both taps on): without per-frame values (one pass, the same
// kernels), and with one per-frame parameter at sub-block 16 (32 passes of set-up and
// kernel calls), which reads against the steady call. Each reports its heap allocations
// per block after the warm-up.
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/delay/ZDelay.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t kBlock = 512;

// The ordinary processor runs without ModulationFlag (with it, the parameters pass leaves
// the taps to the modulated processor); the modulated one with it, its parameters having
// modulation blocks.
struct Bench {
  explicit Bench(uint8_t flags) : rig(48000.0, 2, flags) {
    ZDelay& d = *rig;
    d.Taps[1].Panel.SetOn(true);
    d.Taps[1].Mode.Value().Set(ZDelay::kPingPong);
    ZDelayTestRig::Set(d.Taps[0].Delay, 0.25);
    ZDelayTestRig::Set(d.Taps[1].Delay, 0.375);
    d.ParametersChanged();
    d.ResetProcessState(state);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (int32_t c = 0; c < 2; ++c) {
      in[c].resize(kBlock);
      out[c].resize(kBlock);
      for (float& v : in[c]) v = sample(random);
      ins[c] = in[c].data();
      outs[c] = out[c].data();
    }
    savedSize = d.GetSharedContext().maxLFOBlockSize;
    d.GetSharedContext().maxLFOBlockSize = 16;
  }
  ~Bench() { rig->GetSharedContext().maxLFOBlockSize = savedSize; }
  ZDelayTestRig rig;
  ZDelay::ZProcessState state;
  std::vector<float> in[2], out[2];
  float* ins[2] = {};
  float* outs[2] = {};
  int32_t savedSize = 0;
};

// Runs `block` once to warm up, then times it and counts its allocations.
template <class Block>
void Time(benchmark::State& st, Block block) {
  block();
  int64_t allocations = 0;
  for (auto _ : st) {
    ZAllocationCounter counter;
    block();
    allocations += counter.Count();
    benchmark::ClobberMemory();
  }
  st.counters["allocations/block"] = double(allocations) / double(st.iterations());
  st.SetItemsProcessed(int64_t(st.iterations()) * kBlock);
}

void BM_DelayBasicPlugin(benchmark::State& st) {
  Bench b(0);
  Time(st, [&] { b.rig->ProcessBasicPlugin(b.ins, b.outs, kBlock); });
}
BENCHMARK(BM_DelayBasicPlugin);

void BM_DelayModulatedSteady(benchmark::State& st) {
  Bench b(ZAudioPlugin::kModulationFlag);
  Time(st, [&] {
    b.rig->PrepareModulatedBlock(kBlock);
    b.rig->ProcessModulated(nullptr, b.state, b.ins, b.outs, kBlock, false);
  });
}
BENCHMARK(BM_DelayModulatedSteady);

// One gain moving every block: a curve, 32 passes of 16 frames.
void BM_DelayModulatedOneCurve(benchmark::State& st) {
  Bench b(ZAudioPlugin::kModulationFlag);
  int32_t i = 0;
  Time(st, [&] {
    b.rig->Taps[0].Gain.GetProcessingStorage().Write((++i & 1) ? 0.6 : 0.7);
    b.rig->PrepareModulatedBlock(kBlock);
    b.rig->ProcessModulated(nullptr, b.state, b.ins, b.outs, kBlock, false);
  });
}
BENCHMARK(BM_DelayModulatedOneCurve);

} // namespace
