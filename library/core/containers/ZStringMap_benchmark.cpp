// The engine's alias lookups: ZStringMap::Find over the eleven alias keys (probed in
// other letter case) against std::unordered_map whose keys and probes are lower-cased.
#include "library/core/containers/ZStringMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char* const kAliases[][2] = {
    {"AutoDynamicEq", "DynamicEq"},   {"ChannelMatrix", "ChannelMtx"},
    {"FreeformAnalogEq", "FreeformAEq"}, {"NoiseGenerator", "NoiseGen"},
    {"EqualizerLinearPhase", "EqualizerLP"}, {"AutoEqualizer", "Equalizer"},
    {"AutoEq", "Equalizer"},          {"AutoEqualizerLinearPhase", "EqualizerLP"},
    {"AutoEqLP", "EqualizerLP"},      {"Limiter", "Saturator"},
    {"Filter", "Equalizer"}};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

void BM_ZStringMapFindAliases(benchmark::State& state) {
  ZStringMap map;
  std::vector<ZString> probes;
  for (const auto& pair : kAliases) {
    map.Set(ZString(pair[0]), ZString(pair[1]));
    ZString probe;  // a plain char* constructor would borrow the temporary
    probe.AssignAnsi(Upper(pair[0]).c_str());
    probes.push_back(probe);
  }
  for (auto _ : state) {
    for (const ZString& probe : probes) benchmark::DoNotOptimize(map.Find(probe));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(probes.size()));
}
BENCHMARK(BM_ZStringMapFindAliases);

// The reference pays for folding each probe, as a caller of a case-blind lookup must.
void BM_UnorderedMapLowerCaseAliases(benchmark::State& state) {
  std::unordered_map<std::string, std::string> map;
  std::vector<std::string> probes;
  for (const auto& pair : kAliases) {
    map.emplace(Lower(pair[0]), pair[1]);
    probes.push_back(Upper(pair[0]));
  }
  for (auto _ : state) {
    for (const std::string& probe : probes) {
      std::string key = probe;
      for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
      benchmark::DoNotOptimize(map.find(key));
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(probes.size()));
}
BENCHMARK(BM_UnorderedMapLowerCaseAliases);

} // namespace
