// The value-mapping kernels at 1,024 doubles per forced level, each against its plain
// reference loop (compiled -O3 for the baseline processor).
#include "library/kernels/ZVectorValueMapping.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <vector>

namespace {

// Counts elements for most kernels but pairs for the two pair kernels, which therefore process
// 2,048 doubles per call.
constexpr int kCount = 1024;

// Cache-line aligned, as the framework's aligned arrays are.
struct Blocks {
  // Twice kCount, so that kCount pairs fit.
  alignas(64) double in[2 * kCount];
  alignas(64) double out[2 * kCount];
  // Leaves out unset, but the objects are function statics and so start zeroed. The in-place cases
  // rely on this: 0 * 1.0 + 0.0 and a clamp to 0..1 both keep 0, so repeated runs see the same
  // values.
  Blocks() {
    const std::vector<float> s = KernelTestSignal(2 * kCount, 7);
    for (int i = 0; i < 2 * kCount; ++i) in[i] = s[size_t(i)];
  }
};

// Args is a parenthesised list, so its commas do not split the macro's arguments.
#define ZBENCH_MAP(Name, Args) ZBENCH_MAP_AS(Name, Name, Args)
// Name followed by Args forms the call, once through the dispatching wrapper and once on the
// Scalar loop. Label names the benchmark separately, so one kernel can be registered twice. Each
// function builds its own static block before the timed lambda runs.
#define ZBENCH_MAP_AS(Name, Label, Args)                                                                           \
  void BM_##Label(benchmark::State& state) {                                                                        \
    static Blocks b;                                                                                               \
    RunAtLevel(state, kCount, [&] { Name Args; });                                                                 \
  }                                                                                                                \
  BENCHMARK(BM_##Label)->Apply(KernelLevels);                                                                      \
  void BM_##Label##Loop(benchmark::State& state) {                                                                  \
    static Blocks b;                                                                                               \
    RunTimed(state, kCount, [&] { Name##Scalar Args; });                                                           \
  }                                                                                                                \
  BENCHMARK(BM_##Label##Loop);

// The returned next value is dropped; the ramp is written only to b.out.
ZBENCH_MAP(FillRampDouble, (b.out, kCount, 0.25, 1e-3))
ZBENCH_MAP(WrapUnitDouble, (b.out, b.in, kCount))
ZBENCH_MAP(ClampDouble, (b.out, b.in, kCount, 0.0, 1.0))
ZBENCH_MAP(OffsetScaleDouble, (b.out, b.in, kCount, 1.0, 0.5))
ZBENCH_MAP(ScaleOffsetDouble, (b.out, b.in, kCount, 19980.0, 20.0))
ZBENCH_MAP(NormalizePairsDouble, (b.out, b.in, kCount))
ZBENCH_MAP(RotatePairsDouble, (b.out, b.in, kCount))
ZBENCH_MAP(CubeDouble, (b.out, b.in, kCount))
ZBENCH_MAP(FourthPowerDouble, (b.out, b.in, kCount))
// In place, as the parameter and modulation blocks use them.
ZBENCH_MAP_AS(ScaleOffsetDouble, ScaleOffsetDoubleInPlace, (b.out, b.out, kCount, 1.0, 0.0))
ZBENCH_MAP_AS(ClampDouble, ClampDoubleInPlace, (b.out, b.out, kCount, 0.0, 1.0))

} // namespace
