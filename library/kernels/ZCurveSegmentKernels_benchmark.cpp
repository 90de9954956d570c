// The curve segment kernels at 1,024 positions per forced level, each against its
// reference: a plain loop calling the family's formula per element (compiled -O3 for the
// baseline processor).
#include "library/kernels/ZCurveSegmentKernels.h"
#include "library/kernels/testing/ZKernelBenchmark.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <vector>

namespace {

constexpr int kCount = 1024;
// With a step of 1/1024 the ramps run from -0.4 to about 0.599, so the power block's t = (x +
// 2)·0.25 goes from 0.4 to about 0.65 and stays inside the curve.
constexpr double kStart = -0.4, kStep = 1.0 / kCount;

// Input and output buffers in both precisions, built before the timed call. The members initialise
// in declaration order, so fin is filled before din copies it; with din declared first, the copy
// would read an unconstructed vector.
struct Blocks {
  std::vector<float> fin, fout = std::vector<float>(kCount);
  std::vector<double> din, dout = std::vector<double>(kCount);
  Blocks() : fin(KernelTestSignal(kCount, 3)), din(fin.begin(), fin.end()) {}
};

const ZLinearSegment kLinear{0.3, -1.7};
const ZQuadraticSegment kQuadratic{1.3, -0.7, 0.4};
// Worked out by hand from the three points: M = x0 - 2·xc + x1 = -1.5 - 0.8 + 2 = -0.3, K = xc² -
// x0·x1 = 0.16 + 3 = 3.16, A = 0.2 - 3.8 - 0.8 = -4.4, B = 2·(1.9 - 0.2) = 3.4. Moving a point
// means recomputing them.
const ZQuadBezierSegment kQuadBezier = [] {
  ZQuadBezierSegment b; // from (-1.5, 0.2) over (0.4, 1.9) to (2, -0.8)
  b.M = -0.3;
  b.K = 3.16;
  b.S = 1 / b.M;
  b.t0 = -1.9 / b.M;
  b.A = -4.4;
  b.B = 3.4;
  b.C = 0.2;
  b.plain = 0;
  return b;
}();
const ZCubicSegment kCubic{0.7, -1.1, 0.3, 0.9};
const ZQuarticSegment kQuartic{0.5, 0.9, -0.4, 1.2, -0.3, 0.1};
const ZQuarticPairSegment kQuarticPair{{0.5, 0.9, -0.4, 1.2, -0.3, 0.1}, {-0.2, -0.6, 0.3, 0.2, 1.1, -0.5}, 0.25};
const ZPowerSegment kPower{2.0, 0.25, -0.5, 2.0, 2.3, 1 / 2.3};
const ZPowerPairSegment kPowerPair{{2.0, 0.5, -0.5, 1.0, 2.3, 1 / 2.3}, {0.0, 0.5, 0.5, 1.0, 0.4, 2.5}, 0.0};
const ZStairsSegment kStairs{-0.3, 0.5, 0.15, 1 / 0.15, 0.35};
const ZPulseSegment kPulse{-0.3, 0.25, -1.5, 0.1, 10.0};
const ZSawSegment kSaw{0.2, -1.0, 2.5, 3.3};
const ZTriangleSegment kTriangle{0.2, -1.0, 2.5, 3.3};
const ZSineSegment kSine{0.2, 0.5, 1.5, 7.1};

// Two benchmarks per kernel: the dispatched call, registered through KernelLevels, and the Scalar
// reference, registered once. Args comes in its own parentheses so that its commas stay within one
// macro argument and Name Args expands to a call.
#define ZBENCH_KERNEL(Name, Args)                                                                                  \
  void BM_##Name(benchmark::State& state) {                                                                        \
    Blocks b;                                                                                                      \
    RunAtLevel(state, kCount, [&] { Name Args; });                                                                 \
  }                                                                                                                \
  BENCHMARK(BM_##Name)->Apply(KernelLevels);                                                                       \
  void BM_##Name##Loop(benchmark::State& state) {                                                                  \
    Blocks b;                                                                                                      \
    RunTimed(state, kCount, [&] { Name##Scalar Args; });                                                           \
  }                                                                                                                \
  BENCHMARK(BM_##Name##Loop);

// Family is pasted into the kernel name and into the constant, so a block must be called k plus
// the family's name.
#define ZBENCH_RAMPS(Family)                                                                                       \
  ZBENCH_KERNEL(Segment##Family##RampFloat, (&k##Family, b.fout.data(), kStart, kStep, kCount))                   \
  ZBENCH_KERNEL(Segment##Family##RampDouble, (&k##Family, b.dout.data(), kStart, kStep, kCount))
#define ZBENCH_ATS(Family)                                                                                         \
  ZBENCH_KERNEL(Segment##Family##AtFloat, (&k##Family, b.fout.data(), b.fin.data(), kCount))                      \
  ZBENCH_KERNEL(Segment##Family##AtDouble, (&k##Family, b.dout.data(), b.din.data(), kCount))

// The pair families have no ramp kernels and so appear with ZBENCH_ATS alone: 11 ramp lines and 13
// At lines make 48 kernels.
ZBENCH_RAMPS(Linear)
ZBENCH_ATS(Linear)
ZBENCH_RAMPS(Quadratic)
ZBENCH_ATS(Quadratic)
ZBENCH_RAMPS(QuadBezier)
ZBENCH_ATS(QuadBezier)
ZBENCH_RAMPS(Cubic)
ZBENCH_ATS(Cubic)
ZBENCH_RAMPS(Quartic)
ZBENCH_ATS(Quartic)
ZBENCH_ATS(QuarticPair)
ZBENCH_RAMPS(Power)
ZBENCH_ATS(Power)
ZBENCH_ATS(PowerPair)
ZBENCH_RAMPS(Stairs)
ZBENCH_ATS(Stairs)
ZBENCH_RAMPS(Pulse)
ZBENCH_ATS(Pulse)
ZBENCH_RAMPS(Saw)
ZBENCH_ATS(Saw)
ZBENCH_RAMPS(Triangle)
ZBENCH_ATS(Triangle)
ZBENCH_RAMPS(Sine)
ZBENCH_ATS(Sine)

} // namespace
