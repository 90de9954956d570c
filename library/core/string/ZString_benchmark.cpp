// Copying long texts: shared blocks against std::u16string's deep copies.
#include "library/core/string/ZString.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Well past the 59 units a ZString holds inline, so its copies only raise and drop a reference
// count.
const std::u16string kLong(1000, u'x');

void BM_ZStringCopyLong(benchmark::State& state) {
  ZString source(kLong.c_str());
  for (auto _ : state) {
    ZString copy(source);
    // Keeps the otherwise unused copy from being optimised away.
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_ZStringCopyLong);

void BM_U16StringCopyLong(benchmark::State& state) {
  std::u16string source = kLong;
  for (auto _ : state) {
    std::u16string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_U16StringCopyLong);

void BM_ZStringCopyShort(benchmark::State& state) {
  // Fifteen units fit inline, so each copy moves the units themselves and neither allocates nor
  // touches a count.
  ZString source(u"Feedback Filter");
  for (auto _ : state) {
    ZString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_ZStringCopyShort);

void BM_U16StringCopyShort(benchmark::State& state) {
  std::u16string source = u"Feedback Filter";
  for (auto _ : state) {
    std::u16string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_U16StringCopyShort);

} // namespace
