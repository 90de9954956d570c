// Borrowing and returning a scratch block against a plain aligned allocation and free.
#include "library/core/containers/ZTempBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_ZTempBufferAcquireRelease(benchmark::State& state) {
  const int32_t bytes = int32_t(state.range(0));
  { ZTempBuffer warm(bytes); }
  for (auto _ : state) {
    ZTempBuffer buffer(bytes);
    char* block = buffer.As<char>();
    block[0] = 1;
    benchmark::DoNotOptimize(block[0]);
  }
}
BENCHMARK(BM_ZTempBufferAcquireRelease)->Arg(256)->Arg(4096)->Arg(65536)->Arg(1 << 20);

void BM_AlignedAllocFree(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  for (auto _ : state) {
    char* block = static_cast<char*>(std::aligned_alloc(32, bytes));
    block[0] = 1;  // touched, as a borrowed block would be
    benchmark::DoNotOptimize(block[0]);
    std::free(block);
  }
}
BENCHMARK(BM_AlignedAllocFree)->Arg(256)->Arg(4096)->Arg(65536)->Arg(1 << 20);

} // namespace
