// "Volume & Panorama" at its default settings against memcpy of the two channels: stereo,
// 512-sample blocks. Goal: at least 0.8 x memcpy's throughput.
#include "modules/utility/ZSFVolumePanorama.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

#include <cstring>

namespace {

void BM_VolumePanoramaDefaults(benchmark::State& state) {
  ZModuleBench<ZSFVolumePanorama> bench(1, 1);
  bench.Time(state);
}
BENCHMARK(BM_VolumePanoramaDefaults);

void BM_VolumePanoramaMemcpy(benchmark::State& state) {
  ZModuleBench<ZSFVolumePanorama> bench(1, 1);
  const size_t bytes = ZModuleBench<ZSFVolumePanorama>::kBlock * sizeof(float);
  RunTimed(state, ZModuleBench<ZSFVolumePanorama>::kBlock, [&] {
    std::memcpy(bench.outs[0], bench.ins[0], bytes);
    std::memcpy(bench.outs[1], bench.ins[1], bytes);
  });
}
BENCHMARK(BM_VolumePanoramaMemcpy);

} // namespace
