// The mixer's "Mix" of two inputs against a naive a x + b y loop over the same channels:
// stereo, 512-sample blocks. Goal: within 1.2 x the loop's time.
#include "modules/utility/ZMixer.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

namespace {

void BM_MixerMixTwoInputs(benchmark::State& state) {
  ZModuleBench<ZMixer> bench(2, 1);
  bench.Time(state);
}
BENCHMARK(BM_MixerMixTwoInputs);

void BM_MixerNaiveLoop(benchmark::State& state) {
  ZModuleBench<ZMixer> bench(2, 1);
  const int32_t n = ZModuleBench<ZMixer>::kBlock;
  volatile float gains[2] = {1.0f, 1.0f};
  RunTimed(state, n, [&] {
    const float a = gains[0], b = gains[1];
    for (int32_t c = 0; c < 2; ++c) {
      const float* x = bench.ins[size_t(c)];
      const float* y = bench.ins[size_t(2 + c)];
      float* out = bench.outs[size_t(c)];
      for (int32_t k = 0; k < n; ++k) out[k] = a * x[k] + b * y[k];
    }
  });
}
BENCHMARK(BM_MixerNaiveLoop);

} // namespace
