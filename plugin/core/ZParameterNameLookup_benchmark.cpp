// Exact name lookups over a 2,000-entry parameter table against std::unordered_map with
// the same names, and the cost of the last-resort translation stages.
#include "library/core/string/ZTextCompare.h"
#include "library/platform/ZReportSink.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kEntries = 2000;

ZString EntryName(int i) {
  ZString group("Band ");
  group.Append(ZString::Int(i % 16));
  ZString name("Feedback gain ");
  name.Append(ZString::Int(i));
  return ConcatWithDash(group, name);
}

std::string Narrow(const ZString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i) out.push_back(char(text.At(i)));
  return out;
}

class Plugin : public ZAudioPluginBase {
public:
  Plugin() : ZAudioPluginBase("Bench"), gains(kEntries) {
    for (int i = 0; i < kEntries; ++i) gains[size_t(i)].Init(this, EntryName(i), ZString(), ZString());
    SetInternal(true);
    PrepareParameters();
  }
  std::vector<ZParameterNumber> gains;
};

// Drops the missing-name warnings that every failed stage gives.
class QuietSink final : public ZReportSink {
public:
  QuietSink() : previous_(ZReportSink::Install(this)) {}
  ~QuietSink() override { ZReportSink::Install(previous_); }
  void Report(std::u16string_view) override {}

private:
  ZReportSink* previous_;
};

Plugin& Shared() {
  static Plugin plugin;
  return plugin;
}

// The names in a scattered order, so that consecutive lookups hit different buckets.
std::vector<ZString> Probes() {
  std::vector<ZString> names;
  for (int i = 0; i < kEntries; ++i) names.push_back(EntryName((i * 769) % kEntries));
  return names;
}

void BM_LookupParameterName2000(benchmark::State& state) {
  Plugin& plugin = Shared();
  const std::vector<ZString> names = Probes();
  plugin.LookupParameterName(names[0]);  // builds the index
  for (auto _ : state) {
    for (const ZString& name : names) benchmark::DoNotOptimize(plugin.LookupParameterName(name));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LookupParameterName2000);

void BM_UnorderedMapLookup2000(benchmark::State& state) {
  std::unordered_map<std::string, int32_t> map;
  for (int i = 0; i < kEntries; ++i) map.emplace(Narrow(EntryName(i)), i);
  std::vector<std::string> names;
  for (const ZString& name : Probes()) names.push_back(Narrow(name));
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(map.find(name)->second);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_UnorderedMapLookup2000);

// A stored name that only the similarity search places: every cheaper stage fails first.
void BM_FindParameterByNameSimilarity2000(benchmark::State& state) {
  Plugin& plugin = Shared();
  QuietSink quiet;
  const ZString stored("Gain of feedback 1234 (Band 2)");
  for (auto _ : state) {
    plugin.GetSharedContext().parameterTranslationLog = ZString();
    benchmark::DoNotOptimize(plugin.FindParameterByName(stored, nullptr));
  }
}
BENCHMARK(BM_FindParameterByNameSimilarity2000);

} // namespace
