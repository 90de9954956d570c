// Per-block multiparameter work: 45 multiparameters with 8 links each updated every
// 64-sample block, against a hand-written loop of the same mappings setting the same
// parameters; and 45 idle multiparameters against an empty block.
#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kMultis = 45;
constexpr int kLinks = 8;
constexpr int kBlock = 64;

// The plug-in shared by the benchmarks: 45 multiparameters and eight targets, with link k of any
// multiparameter driving target k.
class Macros : public ZAudioPlugin {
public:
  Macros() : ZAudioPlugin(ZString("Macros")) { SetMultiparameterCount(kMultis); }
  ~Macros() override { DestroyParameters(); }
  void SetupParameters() override {
    ZAudioPlugin::SetupParameters();
    for (int32_t i = 0; i < kLinks; ++i) {
      ZString name("T");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
  }
  // Sized once and not grown later, so the targets registered by address stay where they are.
  std::vector<ZParameterNumber> targets = std::vector<ZParameterNumber>(kLinks);
};

// The range of link k; the ranges narrow with k, from 0..1 at k = 0 to 0.35..0.65 at k = 7.
double Start(int k) { return 0.05 * k; }
double End(int k) { return 1.0 - 0.05 * k; }

// Every multiparameter glides (Speed 10 s), so each block moves and maps all of them.
void BM_MultiParameterBlocks(benchmark::State& state) {
  Macros plugin;
  plugin.PrepareParameters();
  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  for (int i = 0; i < kMultis; ++i) {
    ZMultiParameter& m = *plugin.GetMultiParameter(i);
    for (int k = 0; k < kLinks; ++k) {
      ZTargetParameter& link = m.AddLink(plugin.GetParameterName(plugin.GetParameterIndexOf(&plugin.targets[size_t(k)])));
      link.Value.SetNormalizedQuiet(Start(k));
      link.MaxValue.SetNormalizedQuiet(End(k));
    }
    m.Speed.Value().Set(10.0);
  }
  // The speeds were written straight to the value objects, so the plug-in is told to look for
  // timed work; without any, the block loop would be skipped and nothing measured.
  ZMultiParameter::CheckTimedWork(plugin);
  // Taken once outside the loop, so the cost of this lock is not in the measured time.
  ZScopedLock hold(plugin.ParameterLock());
  int n = 0;
  for (auto _ : state) {
    // Turns the glides around every 1024 blocks, beginning towards 1. A block moves 64 / 480000 of
    // the range, so 1024 blocks cover about 0.14 and no glide arrives before the next turn.
    if ((n++ & 1023) == 0) {
      const double v = (n >> 10) & 1 ? 0.0 : 1.0;
      for (int i = 0; i < kMultis; ++i) plugin.GetMultiParameter(i)->Value.SetNormalized(v);
    }
    plugin.ProcessMultiParameters(kBlock);
  }
  state.SetItemsProcessed(state.iterations() * kMultis * kLinks);
}
BENCHMARK(BM_MultiParameterBlocks);

// The same glide and mappings written out by hand.
void BM_HandWrittenBlocks(benchmark::State& state) {
  Macros plugin;
  plugin.PrepareParameters();
  ZParameterBase* targets[kLinks];
  for (int k = 0; k < kLinks; ++k) targets[k] = &plugin.targets[size_t(k)];
  std::vector<double> smoothed(kMultis, 0.5), value(kMultis, 0.5);
  // The largest move in one block for a glide of 10 s at 48 kHz, matching the Speed set above.
  const double step = kBlock / (10.0 * 48000.0);
  int n = 0;
  for (auto _ : state) {
    if ((n++ & 1023) == 0) std::fill(value.begin(), value.end(), (n >> 10) & 1 ? 0.0 : 1.0);
    for (int i = 0; i < kMultis; ++i) {
      smoothed[size_t(i)] += std::clamp(value[size_t(i)] - smoothed[size_t(i)], -step, step);
      const double v = std::clamp(smoothed[size_t(i)], 0.0, 1.0);
      for (int k = 0; k < kLinks; ++k) {
        const double t = std::clamp(Start(k) + (End(k) - Start(k)) * v, 0.0, 1.0);
        // The second, full set is made only when the quiet one returns true.
        if (targets[k]->SetNormalizedQuiet(t)) targets[k]->SetNormalized(t);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMultis * kLinks);
}
BENCHMARK(BM_HandWrittenBlocks);

// Nothing is linked and no speed is set, so this measures what a block costs when there is nothing
// to do.
void BM_IdleMultiParameterBlocks(benchmark::State& state) {
  Macros plugin;
  plugin.PrepareParameters();
  plugin.SetSampleRate(48000.0);
  plugin.Setup();
  ZScopedLock hold(plugin.ParameterLock());
  for (auto _ : state) {
    plugin.ProcessMultiParameters(kBlock);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IdleMultiParameterBlocks);

void BM_EmptyBlock(benchmark::State& state) {
  Macros plugin;
  plugin.PrepareParameters();
  ZScopedLock hold(plugin.ParameterLock());
  for (auto _ : state) {
    // Reads the flag that tells whether there is timed work, the least an idle block could do, as
    // the baseline for the idle case.
    benchmark::DoNotOptimize(plugin.MultiParametersTimed.load());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EmptyBlock);

} // namespace
