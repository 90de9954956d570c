// Name and index reads of a 256-entry parameter table, each reporting the heap
// allocations it made per read (expected 0), against a plain search over the entries.
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kEntries = 256;

class Plugin : public ZAudioPluginBase {
public:
  // The vector gets its final size before Init runs and never changes afterwards, so the address
  // of each gain stays valid as a lookup key. The number at the end keeps names distinct where the
  // band repeats: 5 and 13 both give "Band 5", but end in 5 and 13.
  Plugin() : ZAudioPluginBase("Bench"), gains(kEntries) {
    for (int i = 0; i < kEntries; ++i) {
      ZString name("Band ");
      name.Append(ZString::Int(i % 8));
      name.Append(" - Delay - Feedback gain ");
      name.Append(ZString::Int(i));
      gains[size_t(i)].Init(this, name, ZString(), ZString());
    }
    PrepareParameters();
  }
  std::vector<ZParameterNumber> gains;
};

// Built by whichever benchmark runs first and reused by the others, so the cost of filling the
// table falls outside their timed loops.
Plugin& Shared() {
  static Plugin plugin;
  return plugin;
}

void Report(benchmark::State& state, const ZAllocationCounter& counter) {
  // An average over the run: one stray allocation in a million reads shows as 0.000001, while one
  // per read shows as 1.
  state.counters["allocs/read"] = double(counter.Count()) / double(state.iterations());
}

void BM_GetParameterName(benchmark::State& state) {
  Plugin& plugin = Shared();
  int32_t i = 0;
  ZAllocationCounter counter;
  for (auto _ : state) {
    ZString name = plugin.GetParameterName(i);
    benchmark::DoNotOptimize(name);
    // 37 and 256 share no factor, so the walk visits all 256 positions before it repeats, in an
    // order that is not sequential: 0, 37, 74, ... 222, then 259 % 256 = 3.
    i = (i + 37) % kEntries;
  }
  Report(state, counter);
}
BENCHMARK(BM_GetParameterName);

void BM_CopyParameterName(benchmark::State& state) {
  Plugin& plugin = Shared();
  char buffer[64];
  int32_t i = 0;
  ZAllocationCounter counter;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.CopyParameterName(i, buffer, sizeof buffer));
    i = (i + 37) % kEntries;
  }
  Report(state, counter);
}
BENCHMARK(BM_CopyParameterName);

void BM_GetParameterIndexOf(benchmark::State& state) {
  Plugin& plugin = Shared();
  plugin.GetParameterIndexOf(&plugin.gains[0]);  // builds the index
  int32_t i = 0;
  ZAllocationCounter counter;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.GetParameterIndexOf(&plugin.gains[size_t(i)]));
    i = (i + 37) % kEntries;
  }
  Report(state, counter);
}
BENCHMARK(BM_GetParameterIndexOf);

void BM_LinearIndexSearch(benchmark::State& state) {
  Plugin& plugin = Shared();
  int32_t i = 0;
  for (auto _ : state) {
    const ZParameterBase* wanted = &plugin.gains[size_t(i)];
    int32_t found = -1;
    // Stops at the first match, so a gain at position k costs k + 1 reads, each without the table
    // lock.
    for (int32_t k = 0; k < kEntries && found < 0; ++k) {
      if (plugin.ParameterTable().ParameterAt(k) == wanted) found = k;
    }
    benchmark::DoNotOptimize(found);
    i = (i + 37) % kEntries;
  }
}
BENCHMARK(BM_LinearIndexSearch);

void BM_LookupParameterName(benchmark::State& state) {
  Plugin& plugin = Shared();
  std::vector<ZString> names;
  // The probes are the full names as the table gives them, fetched before the timed loop, so only
  // the lookup is measured.
  for (int32_t i = 0; i < kEntries; ++i) names.push_back(plugin.GetParameterName(i));
  plugin.LookupParameterName(names[0]);  // builds the index
  int32_t i = 0;
  ZAllocationCounter counter;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.LookupParameterName(names[size_t(i)]));
    i = (i + 37) % kEntries;
  }
  Report(state, counter);
}
BENCHMARK(BM_LookupParameterName);

void BM_LinearNameSearch(benchmark::State& state) {
  Plugin& plugin = Shared();
  std::vector<std::unique_ptr<char[]>> names;
  for (int32_t i = 0; i < kEntries; ++i) {
    // Private copies let the search run without the plug-in or its lock. A copy holds at most 63
    // bytes and the terminator.
    names.push_back(std::make_unique<char[]>(64));
    plugin.CopyParameterName(i, names.back().get(), 64);
  }
  int32_t i = 0;
  for (auto _ : state) {
    int32_t found = -1;
    for (int32_t k = 0; k < kEntries && found < 0; ++k) {
      if (std::strcmp(names[size_t(k)].get(), names[size_t(i)].get()) == 0) found = k;
    }
    benchmark::DoNotOptimize(found);
    i = (i + 37) % kEntries;
  }
}
BENCHMARK(BM_LinearNameSearch);

} // namespace
