// The ratio law's ramped curves ("Constant power", "Fade smooth") against a per-sample
// std::sin / std::cos loop over the same ramp: 512 samples. Goal: at least 2 x faster.
#include "modules/utility/ZRatioLaw.h"
#include "modules/modulation/testing/ZModuleBenchmark.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kFrames = 512;

void BM_RatioLawRamp(benchmark::State& state) {
  ZRatioLaw law;
  law.Mode = int32_t(state.range(0));
  std::vector<float> sides(kFrames), mains(kFrames);
  RunTimed(state, kFrames, [&] { law.RampCurves(0.1, 0.8 / kFrames, kFrames, sides.data(), mains.data()); });
}
BENCHMARK(BM_RatioLawRamp)->Arg(2)->Arg(5);

void BM_RatioLawSineLoop(benchmark::State& state) {
  std::vector<float> sides(kFrames), mains(kFrames);
  volatile double start = 0.1, step = 0.8 / kFrames;
  RunTimed(state, kFrames, [&] {
    const double s0 = start, d = step;
    for (int32_t k = 0; k < kFrames; ++k) {
      const double x = (s0 + k * d) * 1.5707963267948966;
      sides[size_t(k)] = float(std::sin(x));
      mains[size_t(k)] = float(std::cos(x));
    }
  });
}
BENCHMARK(BM_RatioLawSineLoop);

} // namespace
