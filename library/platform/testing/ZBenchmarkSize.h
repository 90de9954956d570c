// ZBenchmarkSize.h
//
// Input sizes for benchmarks. Run by hand, a benchmark measures its full size; CI sets
// SORVELIN_BENCHMARK_BRIEF=1 and only checks that each one runs, so it takes the small one.
//
//   const size_t bytes = ZBenchmarkSize<size_t>(64 << 20, 256 << 10);
#pragma once

#include <cstdlib>
#include <cstring>

inline bool ZBenchmarkBrief() {
  static const bool brief = [] {
    const char* value = std::getenv("SORVELIN_BENCHMARK_BRIEF");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return brief;
}

template <class T>
T ZBenchmarkSize(T full, T brief) {
  return ZBenchmarkBrief() ? brief : full;
}
