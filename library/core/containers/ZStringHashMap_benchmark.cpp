// Finding text keys without regard to case: the string hash map against std::unordered_map
// with a case-folding hash and equality.
#include "library/core/containers/ZStringHashMap.h"
#include "library/core/string/ZHashedString.h"
#include "library/core/string/ZTextCompare.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct FoldedHash {
  size_t operator()(const std::u16string& s) const { return ZHashUnits(s.data(), int32_t(s.size())); }
};

// Equality has to agree with FoldedHash, or a probe would hash to one bucket and its key sit in
// another. The sizes are tested first, so that a's length serves for both strings in the
// comparison.
struct FoldedEqual {
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    return a.size() == b.size() && CompareNoCase1616(a.c_str(), b.c_str(), int32_t(a.size())) == 0;
  }
};

std::vector<std::u16string> Keys(int n, bool upper) {
  std::vector<std::u16string> keys;
  for (int i = 0; i < n; ++i) {
    std::u16string k = upper ? u"PARAMETER " : u"Parameter ";
    for (char c : std::to_string(i)) k += char16_t(c);
    keys.push_back(k);
  }
  return keys;
}

void BM_ZStringHashMapFind(benchmark::State& state) {
  int n = int(state.range(0));
  std::vector<std::u16string> keys = Keys(n, false), probes = Keys(n, true);
  // The probes are turned into ZString ahead of the loop, so the timing covers the lookup and not
  // the making of keys.
  std::vector<ZString> zprobes;
  for (auto& p : probes) zprobes.emplace_back(p.c_str());
  int value = 0;
  ZStringHashMap<int> map;
  for (auto& k : keys) map.Set(ZString(k.c_str()), &value);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(zprobes[i]));
    if (++i == zprobes.size()) i = 0;
  }
}
// Set never adds buckets, so 32 keys average one per bucket, while 1024 keys average 32 per bucket
// and show the cost of searching inside one. The std::unordered_map below rehashes as it grows.
BENCHMARK(BM_ZStringHashMapFind)->Arg(32)->Arg(1024);

void BM_UnorderedMapFoldedFind(benchmark::State& state) {
  int n = int(state.range(0));
  std::vector<std::u16string> keys = Keys(n, false), probes = Keys(n, true);
  int value = 0;
  std::unordered_map<std::u16string, int*, FoldedHash, FoldedEqual> map;
  for (auto& k : keys) map.emplace(k, &value);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(probes[i]));
    if (++i == probes.size()) i = 0;
  }
}
BENCHMARK(BM_UnorderedMapFoldedFind)->Arg(32)->Arg(1024);

} // namespace
