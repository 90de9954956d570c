// IsParameterActive over the host table of a six-band module, as hosts ask it per
// parameter, against a plain prefix-and-number parse of the same names held in memory.
#include "plugin/multiband/ZAudioPluginMB.h"
#include "plugin/multiband/testing/ZMultibandTestPlugins.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Built on first use and shared by both benchmarks, which fetch it before their timed loops. It is
// never deleted, so no destructor runs at program exit.
ZTestMultiband& Module() {
  static ZTestMultiband* module = [] {
    auto* m = new ZTestMultiband;
    m->PrepareParameters();
    return m;
  }();
  return *module;
}

void BM_IsParameterActive(benchmark::State& state) {
  ZTestMultiband& mb = Module();
  const int32_t count = mb.GetParameterCount();
  for (auto _ : state) {
    int32_t active = 0;
    for (int32_t i = 0; i < count; ++i) active += mb.IsParameterActive(i) ? 1 : 0;
    // Keeps the count observable, so the compiler cannot drop the loop that produces it.
    benchmark::DoNotOptimize(active);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_IsParameterActive);

// The names are copied out before timing starts, so only the parsing is measured. With three
// active bands, "Band 4 Gain" gives 4 <= 3 and is inactive; "Band gain 5" has no digits after the
// prefix, so n stays 0 and it is active.
void BM_PlainBandParse(benchmark::State& state) {
  const std::vector<std::string> names = Module().TableNames();
  const int64_t bands = Module().GetBandCount();
  for (auto _ : state) {
    int32_t active = 0;
    for (const std::string& name : names) {
      bool result = true;
      if (name.size() >= 5 && std::tolower(name[0]) == 'b' && std::tolower(name[1]) == 'a' &&
          std::tolower(name[2]) == 'n' && std::tolower(name[3]) == 'd' && name[4] == ' ') {
        size_t i = 5;
        const bool negative = i < name.size() && name[i] == '-';
        if (negative) ++i;
        int64_t n = 0;
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) n = n * 10 + (name[i] - '0');
        result = (negative ? -n : n) <= bands;
      }
      active += result ? 1 : 0;
    }
    benchmark::DoNotOptimize(active);
  }
  // Counts names, as the other benchmark counts parameters, so the two rates compare directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}
BENCHMARK(BM_PlainBandParse);

} // namespace
