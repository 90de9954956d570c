// Mapping one controller value through 8 enabled links (no shape, no expression) onto
// their targets, against a hand-written loop of the same formulas setting the same
// parameters the same way (quiet setter, then the notifying one on a change).
#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZParameterList.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kLinks = 8;

class Targets : public ZAudioPluginBase {
public:
  Targets() : ZAudioPluginBase("Targets"), targets(kLinks) {
    for (int i = 0; i < kLinks; ++i) {
      ZString name("Target ");
      name.Append(ZString::Int(i));
      targets[size_t(i)].Init(this, name, ZString(), ZString());
    }
    PrepareParameters();
  }
  std::vector<ZParameterNumber> targets;
};

// Link i runs from 0.1 i to 1 - 0.05 i (range mode 4).
double Start(int i) { return 0.1 * i; }
double End(int i) { return 1.0 - 0.05 * i; }

void BM_ParameterListApplyValue(benchmark::State& state) {
  Targets plugin;
  ZParameterList list(&plugin, ZParameterList::kMultiParameterList);
  for (int i = 0; i < kLinks; ++i) {
    ZTargetParameter& link = list.AddLink(plugin.GetParameterName(i));
    link.Value.SetNormalizedQuiet(Start(i));
    link.MaxValue.SetNormalizedQuiet(End(i));
  }
  ZScopedLock hold(list.GetListLock());
  int n = 0;
  for (auto _ : state) {
    const double v = (n++ & 63) / 63.0;
    benchmark::DoNotOptimize(list.ApplyValue(v));
  }
  state.SetItemsProcessed(state.iterations() * kLinks);
}
BENCHMARK(BM_ParameterListApplyValue);

void BM_HandWrittenLinkLoop(benchmark::State& state) {
  Targets plugin;
  ZParameterBase* targets[kLinks];
  double start[kLinks], end[kLinks];
  for (int i = 0; i < kLinks; ++i) {
    targets[i] = plugin.ParameterTable().ParameterAt(i);
    start[i] = Start(i);
    end[i] = End(i);
  }
  int n = 0;
  for (auto _ : state) {
    const double v = (n++ & 63) / 63.0;
    for (int i = 0; i < kLinks; ++i) {
      const double u = std::clamp(v, 0.0, 1.0);
      const double t = std::clamp(start[i] + (end[i] - start[i]) * u, 0.0, 1.0);
      if (targets[i]->SetNormalizedQuiet(t)) targets[i]->SetNormalized(t);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLinks);
}
BENCHMARK(BM_HandWrittenLinkLoop);

} // namespace
