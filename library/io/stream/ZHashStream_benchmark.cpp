// MD5 throughput over 16 MB, against a plain byte sum as the memory-speed reference.
#include "library/io/stream/ZHashStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> v(16 << 20);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i * 31 + 7);
    return v;
  }();
  return data;
}

void BM_MD5(benchmark::State& state) {
  const auto& data = Data();
  uint8_t digest[16];
  for (auto _ : state) {
    ZMD5Stream md5;
    md5.Write(data.data(), int32_t(data.size()));
    md5.Finish();
    md5.GetDigest(digest);
    benchmark::DoNotOptimize(digest[0]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_MD5)->Unit(benchmark::kMillisecond);

void BM_ByteSumReference(benchmark::State& state) {
  const auto& data = Data();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint8_t b : data) sum += b;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ByteSumReference)->Unit(benchmark::kMillisecond);

} // namespace
