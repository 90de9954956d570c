// Sixteen pass-through modules in the modular engine (two rows of eight positions,
// stereo, 512-frame blocks) against a naive loop making the same sixteen module calls on
// ping-pong buffers; a latency stage of six stereo channels with 100-sample delays
// against a naive circular-buffer loop; allocations per block after warm-up.
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/ZRowLatencyStage.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Each benchmark builds its buffers and objects before its timed loop, so only block processing is
// measured. The two module benchmarks both build a Grid: one runs its engine, the other calls the
// modules that engine created directly. The two delay benchmarks work in place on twelve channel
// buffers, each block's output being the next block's input.
constexpr int32_t kFrames = 512;

struct Grid {
  Grid() : engine(ZCreationContext{}, ZAudioPluginModular::Configuration{6, false}) {
    modules.Set("Delay", [this](const ZCreationContext&) -> ZAudioPlugin* {
      auto* m = new ZTestModule(ZTestModule::kPassThrough);
      m->optionSmartBypass = false;
      // Non-owning, in creation order; the naive loop finds its modules by this order.
      made.push_back(m);
      return m;
    });
    engine.SetSampleRate(48000.0);
    engine.SetPreparedBlockSize(kFrames);
    engine.PrepareParameters();
    engine.Setup();
    // Positions outside, rows inside: the module of row r at position p becomes made[p * 2 + r],
    // e.g. row 1, position 3 is made[7]. Swapping the loops would break the naive benchmark's
    // indexing.
    for (int32_t p = 0; p < 8; ++p)
      for (int32_t r = 0; r < 2; ++r) engine.CreateModule({r, p}, *engine.FindModuleInfo(ZString("Delay")), false);
    engine.RebuildGraph(true);
    for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(kFrames, 0.0f);
    for (int32_t i = 0; i < kFrames; ++i) inL[size_t(i)] = inR[size_t(i)] = float(std::sin(0.01 * i));
  }
  void Run() {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    engine.ProcessBasicPlugin(ins, outs, kFrames);
  }
  ZEngineTestModules modules;
  std::vector<ZTestModule*> made;
  // Declared after modules and made, so it is destroyed before them.
  ZAudioPluginModular engine;
  std::vector<float> inL, inR, outL, outR;
};

void BM_ModularSixteenPassThroughModules(benchmark::State& state) {
  Grid grid;
  // Warm-up blocks, run before the counter exists so that first-block allocations are not counted.
  for (int i = 0; i < 4; ++i) grid.Run();
  ZAllocationCounter allocations;
  for (auto _ : state) {
    grid.Run();
    benchmark::DoNotOptimize(grid.outL.data());
  }
  // A total over the whole run, not a figure per block.
  state.counters["allocations"] = double(allocations.Count());
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ModularSixteenPassThroughModules);

void BM_NaiveSixteenModuleCallsPingPong(benchmark::State& state) {
  Grid grid;
  std::vector<float> a0(kFrames), a1(kFrames), b0(kFrames), b1(kFrames), c0(kFrames), c1(kFrames), d0(kFrames),
      d1(kFrames);
  ZPlaybackInfo transport;
  for (auto _ : state) {
    // Two rows, each through eight modules, alternating between two buffer pairs.
    for (int32_t row = 0; row < 2; ++row) {
      float* ping[2] = {row ? c0.data() : a0.data(), row ? c1.data() : a1.data()};
      float* pong[2] = {row ? d0.data() : b0.data(), row ? d1.data() : b1.data()};
      float* source[2] = {grid.inL.data(), grid.inR.data()};
      float** in = source;
      for (int32_t p = 0; p < 8; ++p) {
        // Even positions write ping and odd ones pong, so a module never reads the buffers it
        // writes. Position 7, the last, writes pong.
        float** out = p % 2 ? pong : ping;
        grid.made[size_t(p * 2 + row)]->ProcessHostBlock(in, out, kFrames, transport);
        in = out;
      }
    }
    for (int32_t i = 0; i < kFrames; ++i) {
      // The rows end in their pong pairs, b and d, because eight is even; an odd number of
      // positions would leave the results in a and c.
      grid.outL[size_t(i)] = b0[size_t(i)] + d0[size_t(i)];
      grid.outR[size_t(i)] = b1[size_t(i)] + d1[size_t(i)];
    }
    benchmark::DoNotOptimize(grid.outL.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_NaiveSixteenModuleCallsPingPong);

void BM_RowLatencyStageSixStereoChannels(benchmark::State& state) {
  ZRowLatencyStage stage;
  stage.Resize(6, 2);
  std::vector<std::vector<float>> buffers(12, std::vector<float>(kFrames, 0.5f));
  for (int32_t c = 0; c < 6; ++c) {
    float* pointers[2] = {buffers[size_t(c * 2)].data(), buffers[size_t(c * 2 + 1)].data()};
    // Delay 100, and -1 for no input bus, so the context below needs no input pointers.
    stage.SetChannel(c, 100, -1, pointers);
  }
  stage.Prepare();
  ZModularBlockContext context;
  context.samples = kFrames;
  context.channelsPerBus = 2;
  context.stride = 2;
  ZAllocationCounter allocations;
  for (auto _ : state) {
    stage.Process(context);
    benchmark::ClobberMemory();
  }
  state.counters["allocations"] = double(allocations.Count());
  // Counts samples of all twelve channels, whereas the module benchmarks count frames; rates
  // compare only within a pair.
  state.SetItemsProcessed(state.iterations() * 12 * kFrames);
}
BENCHMARK(BM_RowLatencyStageSixStereoChannels);

void BM_NaiveCircularDelaySixStereoChannels(benchmark::State& state) {
  std::vector<std::vector<float>> buffers(12, std::vector<float>(kFrames, 0.5f));
  std::vector<std::vector<float>> rings(12, std::vector<float>(100, 0.0f));
  std::vector<int32_t> positions(12, 0);
  for (auto _ : state) {
    for (size_t c = 0; c < 12; ++c) {
      float* x = buffers[c].data();
      float* ring = rings[c].data();
      int32_t at = positions[c];
      for (int32_t i = 0; i < kFrames; ++i) {
        // Reading the slot before overwriting it makes the delay exactly the ring's 100 samples.
        const float delayed = ring[at];
        ring[at] = x[i];
        x[i] = delayed;
        if (++at == 100) at = 0;
      }
      // Kept across blocks, since 512 is no multiple of 100: a block starting at 0 ends at 12, the
      // next at 24.
      positions[c] = at;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 12 * kFrames);
}
BENCHMARK(BM_NaiveCircularDelaySixStereoChannels);

} // namespace
