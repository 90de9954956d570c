// ZReverb::ProcessBasicPlugin at its defaults (stereo, 48 kHz, 512-sample blocks) against
// the tests' scalar double-precision reference of the same network on the same input.
// Goal: within 1.1 x of the reference.
#include "modules/modulation/testing/ZModuleBenchmark.h"
#include "modules/reverb/ZReverb.h"
#include "modules/reverb/testing/ZReverbReference.h"

#include <vector>

namespace {

void BM_ReverbModule(benchmark::State& state) {
  ZModuleBench<ZReverb> bench(1, 1);
  bench.Time(state);
}
BENCHMARK(BM_ReverbModule);

void BM_ReverbScalarReference(benchmark::State& state) {
  ZModuleBench<ZReverb> bench(1, 1);
  ZReverbReference reference(*bench);
  const int32_t n = ZModuleBench<ZReverb>::kBlock;
  std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
  for (int32_t b = 0; b < 8; ++b) reference.Process(bench.In(0, 0), bench.In(0, 1), left.data(), right.data(), n);
  RunTimed(state, n, [&] { reference.Process(bench.In(0, 0), bench.In(0, 1), left.data(), right.data(), n); });
}
BENCHMARK(BM_ReverbScalarReference);

} // namespace
