// The stereo converters against memcpy of the same channels (the copying converters'
// floor): stereo, 512-sample blocks. Goal: at least 0.8 x memcpy's throughput.
#include "modules/utility/ZLR2LandR.h"
#include "modules/utility/ZLR2MS.h"
#include "modules/utility/ZLandR2LR.h"
#include "modules/utility/ZMS2LR.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

#include <cstring>
#include <type_traits>

namespace {

template <class M>
void BM_Converter(benchmark::State& state) {
  const bool splitter = std::is_same_v<M, ZLR2MS> || std::is_same_v<M, ZLR2LandR>;
  ZModuleBench<M> bench(splitter ? 1 : 2, splitter ? 2 : 1);
  bench.Time(state);
}
BENCHMARK(BM_Converter<ZLR2MS>);
BENCHMARK(BM_Converter<ZMS2LR>);
BENCHMARK(BM_Converter<ZLR2LandR>);
BENCHMARK(BM_Converter<ZLandR2LR>);

// Four channel copies, as "LR to MS" and "LR to L&R" write four channels.
void BM_MemcpyFourChannels(benchmark::State& state) {
  ZModuleBench<ZLR2LandR> bench(1, 2);
  const size_t bytes = ZModuleBench<ZLR2LandR>::kBlock * sizeof(float);
  RunTimed(state, ZModuleBench<ZLR2LandR>::kBlock, [&] {
    std::memcpy(bench.outs[0], bench.ins[0], bytes);
    std::memcpy(bench.outs[1], bench.ins[0], bytes);
    std::memcpy(bench.outs[2], bench.ins[1], bytes);
    std::memcpy(bench.outs[3], bench.ins[1], bytes);
  });
}
BENCHMARK(BM_MemcpyFourChannels);

// Two channel copies, as the joiners write two.
void BM_MemcpyTwoChannels(benchmark::State& state) {
  ZModuleBench<ZLandR2LR> bench(2, 1);
  const size_t bytes = ZModuleBench<ZLandR2LR>::kBlock * sizeof(float);
  RunTimed(state, ZModuleBench<ZLandR2LR>::kBlock, [&] {
    std::memcpy(bench.outs[0], bench.ins[0], bytes);
    std::memcpy(bench.outs[1], bench.ins[2], bytes);
  });
}
BENCHMARK(BM_MemcpyTwoChannels);

} // namespace
