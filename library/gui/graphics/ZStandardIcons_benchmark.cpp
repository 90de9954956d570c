// Looking up every standard icon name in the shared name table against a linear scan of
// the names with the framework's case-insensitive comparison.
#include "library/core/string/ZTextCompare.h"
#include "library/gui/graphics/ZStandardIcons.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds the query strings before the timed loops start, so that their construction is not
// measured.
std::vector<ZString> Queries() {
  std::vector<ZString> queries;
  for (int32_t i = 0; i < ZStandardIcons::kCount; ++i) queries.emplace_back(ZString(ZStandardIcons::Names()[i]));
  return queries;
}

void BM_StandardIconsTable(benchmark::State& state) {
  const std::vector<ZString> queries = Queries();
  for (auto _ : state) {
    for (const ZString& q : queries) benchmark::DoNotOptimize(ZStandardIcons::FindByName(q));
  }
  // One item is one lookup, so the rates of the two benchmarks can be compared directly.
  state.SetItemsProcessed(state.iterations() * ZStandardIcons::kCount);
}
BENCHMARK(BM_StandardIconsTable);

// The scan stops at the first match, so finding name i costs i + 1 comparisons; with distinct
// names one pass over all 138 costs 138 x 139 / 2 = 9591.
void BM_ReferenceLinearScanNoCase(benchmark::State& state) {
  const std::vector<ZString> queries = Queries();
  std::vector<ZString> names = Queries();
  for (auto _ : state) {
    for (const ZString& q : queries) {
      int32_t found = -1;
      // Scans a second list, so a query is not compared with itself as the same object.
      for (int32_t i = 0; i < int32_t(names.size()); ++i) {
        if (CompareTextNoCase(names[size_t(i)], q) == 0) {
          found = i;
          break;
        }
      }
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * ZStandardIcons::kCount);
}
BENCHMARK(BM_ReferenceLinearScanNoCase);

} // namespace
