// Shortening 2,000 parameter names to a host's 8-character field: the word-by-word
// abbreviation against a plain cut of each name.
#include "library/core/string/ZString.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<ZString> Names() {
  static const char* const kWords[] = {"Delay", "Time", "Feedback", "Gain", "Low", "Cut",
                                       "Modulation", "Depth", "Band", "Rate", "Mix", "Stereo"};
  std::vector<ZString> names;
  for (int i = 0; i < 2000; ++i) {
    std::string name;
    for (int w = 0; w < 2 + i % 3; ++w) {
      if (w) name += ' ';
      name += kWords[(i * 7 + w * 5) % 12];
    }
    name += ' ' + std::to_string(i % 16 + 1);
    std::u16string wide(name.begin(), name.end());
    names.emplace_back(wide.c_str());
  }
  return names;
}

void BM_AbbreviateNames(benchmark::State& state) {
  const std::vector<ZString> names = Names();
  ZString out;
  for (auto _ : state) {
    for (const ZString& name : names) {
      name.Abbreviate(out, 8);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_AbbreviateNames);

void BM_TruncateNames(benchmark::State& state) {
  const std::vector<ZString> names = Names();
  ZString out;
  for (auto _ : state) {
    for (const ZString& name : names) {
      out = name.Length() <= 8 ? name : name.Mid(0, 8);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_TruncateNames);

}  // namespace
