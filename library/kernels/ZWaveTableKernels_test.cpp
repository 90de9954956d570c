#include "library/kernels/ZShapedLookup.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/ZWaveTableKernels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZWaveTableModels.h"
#include "library/kernels/ZVectorGainRamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The AVX-512 body on 256-bit halves (ZWaveTableKernelsAvx512Emulated_test.cpp), and the
// clamped ramp's (ZVectorGainRampAvx512Emulated_test.cpp).
ZWAVETABLE_COPIES(Avx512Emulated)
ZVECTOR_GAIN_RAMP_COPIES(Avx512Emulated)

namespace {

using Floats = std::vector<float>;
using Doubles = std::vector<double>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A period with uneven steps, so that a wrong point or fraction shows.
void FillShape(WaveTable& t) {
  for (int k = 0; k < kWaveTablePoints; ++k)
    t.data[k] = float(std::sin(2 * M_PI * k / kWaveTablePoints) + 0.25 * std::sin(6 * M_PI * k / kWaveTablePoints));
}

WaveTable& Wrapped() {
  static WaveTable* table = [] {
    auto* t = new WaveTable;
    FillShape(*t);
    t->WriteWrappedGuards();
    return t;
  }();
  return *table;
}

class ZWaveTableAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    ForceKernelLevelForTesting(GetParam());
  }
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

Floats Look(bool cubic, const Floats& x) {
  Floats out(x.size(), 99.0f);
  if (cubic) WaveTableLookupCubic(Wrapped().data, out.data(), x.data(), int(x.size()));
  else WaveTableLookupLinear(Wrapped().data, out.data(), x.data(), int(x.size()));
  return out;
}

TEST_P(ZWaveTableAtEveryLevel, LookupsHitTablePointsAndWrap) {
  const float* T = Wrapped().data;
  for (bool cubic : {false, true}) {
    // 37 positions: vector steps and a tail at every level.
    Floats x;
    for (int k : {0, 1, 2, 100, 2048, 4095, 4096, 4097, 8000, 8189, 8190, 8191}) x.push_back(float(k) / 8192.0f);
    const size_t points = x.size();
    x.insert(x.end(), {0.5f, 1.0f, 1.25f, 3.0f, 0.0f});
    while (x.size() < 37) x.push_back(x[x.size() % points]);
    const Floats out = Look(cubic, x);
    for (size_t i = 0; i < points; ++i) EXPECT_EQ(out[i], T[int(x[i] * 8192.0f)]) << cubic << " " << i;
    for (size_t i = points + 5; i < 37; ++i) EXPECT_EQ(out[i], out[i % points]) << cubic << " " << i;
    EXPECT_EQ(out[points], T[4096]);
    EXPECT_EQ(out[points + 1], T[0]);
    EXPECT_EQ(out[points + 2], T[2048]);
    EXPECT_EQ(out[points + 3], T[0]);

    // The same positions one at a time (the tail) and in place.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(Look(cubic, {x[i]})[0], out[i]) << cubic << " " << i;
    Floats inPlace = x;
    if (cubic) WaveTableLookupCubic(T, inPlace.data(), inPlace.data(), int(x.size()));
    else WaveTableLookupLinear(T, inPlace.data(), inPlace.data(), int(x.size()));
    EXPECT_EQ(inPlace, out);

    // NaN reads the start of the table and gives NaN.
    EXPECT_TRUE(std::isnan(Look(cubic, {kNaN})[0]));
    EXPECT_TRUE(std::isnan(Look(cubic, Floats(9, kNaN))[3]));
  }
  // A negative position extrapolates from T[0] with a negative fraction, in both paths.
  const float expected = (T[1] - T[0]) * -0.25f + T[0];
  EXPECT_FLOAT_EQ(Look(false, {-0.25f / 8192})[0], expected);
  EXPECT_FLOAT_EQ(Look(false, Floats(16, -0.25f / 8192))[5], expected);

  // With wrapped guards a count of 5 gives the body's value in the tail.
  const Floats five = {0.3f, 0.7f, 0.999f, 0.0001f, 0.3f};
  for (bool cubic : {false, true}) {
    const Floats out = Look(cubic, five);
    EXPECT_NEAR(out[4], out[0], 2e-7f) << cubic;
  }

  Doubles wide(37);
  Floats narrow(37);
  const Floats x = KernelTestSignal(37, 4);
  WaveTableLookupLinearToDouble(T, wide.data(), x.data(), 37);
  WaveTableLookupLinear(T, narrow.data(), x.data(), 37);
  for (size_t i = 0; i < 37; ++i) EXPECT_EQ(wide[i], double(narrow[i])) << i;
}

// At the table's ends a lane wraps its indices (T[8191] -> T[0], T[-1] is T[8191]) while a
// remainder element reads the guard points: the two agree with wrapped guards and differ
// with edge guards. 16 equal positions run in lanes at every level, one alone as a
// remainder element.
TEST_P(ZWaveTableAtEveryLevel, LanesWrapAndRemaindersReadTheGuards) {
  WaveTable edge;
  FillShape(edge);
  edge.WriteEdgeGuards();
  struct Case {
    bool cubic;
    float x;
    int segment;  // the point the position lies after
  };
  for (const Case& c : {Case{false, 8191.25f / 8192, 8191}, Case{true, 0.5f / 8192, 0}}) {
    for (const WaveTable* table : {&Wrapped(), &edge}) {
      const float* T = table->data;
      Floats lanes(16), alone(1);
      const Floats x(16, c.x);
      if (c.cubic) {
        WaveTableLookupCubic(T, lanes.data(), x.data(), 16);
        WaveTableLookupCubic(T, alone.data(), x.data(), 1);
      } else {
        WaveTableLookupLinear(T, lanes.data(), x.data(), 16);
        WaveTableLookupLinear(T, alone.data(), x.data(), 1);
      }
      for (const float v : lanes) ASSERT_EQ(v, lanes[0]);
      if (!c.cubic) {
        // Towards T[0] in a lane, towards the guard T[8192] alone.
        EXPECT_FLOAT_EQ(lanes[0], (T[0] - T[8191]) * 0.25f + T[8191]);
        EXPECT_FLOAT_EQ(alone[0], (T[8192] - T[8191]) * 0.25f + T[8191]);
      }
      if (table == &edge) EXPECT_GT(std::fabs(lanes[0] - alone[0]), 1e-5f) << c.cubic;
      else EXPECT_NEAR(lanes[0], alone[0], 2e-7f) << c.cubic;
    }
  }
  // A position on a table point returns the point exactly, in lanes and alone.
  const float* T = Wrapped().data;
  Floats on(16, 1234.0f / 8192), out(16);
  WaveTableLookupLinear(T, out.data(), on.data(), 16);
  EXPECT_EQ(out[7], T[1234]);
  WaveTableLookupCubic(T, out.data(), on.data(), 1);
  EXPECT_EQ(out[0], T[1234]);
}

// Every level's lookups leave exactly the last count % 4 elements to the one-at-a-time
// path (AVX2 8/4 groups, AVX-512 16/8/4, SSE2 4s): with edge guards a position in the last
// segment (linear) or the first (cubic) shows which path took each element.
TEST_P(ZWaveTableAtEveryLevel, LookupsLeaveCountModFourToTheRemainder) {
  WaveTable edge;
  FillShape(edge);
  edge.WriteEdgeGuards();
  const float* T = edge.data;
  for (const bool cubic : {false, true}) {
    const float x = cubic ? 0.5f / 8192 : 8191.25f / 8192;
    Floats lane(16), alone(1);
    const Floats sixteen(16, x);
    (cubic ? WaveTableLookupCubic : WaveTableLookupLinear)(T, lane.data(), sixteen.data(), 16);
    (cubic ? WaveTableLookupCubic : WaveTableLookupLinear)(T, alone.data(), sixteen.data(), 1);
    ASSERT_GT(std::fabs(lane[0] - alone[0]), 1e-5f);
    for (int count : {1, 3, 4, 5, 7, 8, 11, 12, 15, 17, 20, 23, 24, 28, 31, 47}) {
      const Floats xs(size_t(count), x);
      Floats out(xs.size());
      (cubic ? WaveTableLookupCubic : WaveTableLookupLinear)(T, out.data(), xs.data(), count);
      const int lanes = count - count % 4;
      for (int i = 0; i < count; ++i)
        EXPECT_EQ(out[size_t(i)], i < lanes ? lane[0] : alone[0]) << cubic << " count " << count << " element " << i;
    }
  }
}

TEST_P(ZWaveTableAtEveryLevel, ShapedFrameDispatchesTypeZeroAndIgnoresOthers) {
  const float* T = Wrapped().data;
  const Floats x = KernelTestSignal(21, 8);
  Floats out(21, 5.0f), linear(21), cubic(21);
  WaveTableLookupLinear(T, linear.data(), x.data(), 21);
  WaveTableLookupCubic(T, cubic.data(), x.data(), 21);
  LookupShaped(T, 0, out.data(), x.data(), nullptr, 7, 21, false); // param and shift unused
  EXPECT_EQ(out, linear);
  LookupShaped(T, 0, out.data(), x.data(), nullptr, 0, 21, true);
  EXPECT_EQ(out, cubic);
  for (int type : {30, -1, 1000}) {
    Floats untouched(21, 5.0f);
    LookupShaped(T, type, untouched.data(), x.data(), x.data(), 0, 21, false);
    EXPECT_EQ(untouched, Floats(21, 5.0f)) << type;
  }
  for (int type = 1; type < kShapedLookupTypes; ++type) EXPECT_NE(ShapedLookupPointer(type), nullptr) << type;
  EXPECT_EQ(ShapedLookupPointer(0), nullptr);
}

// A table whose points are their own indices shows which point and fraction are read.
struct RampTable {
  WaveTable t;
  RampTable() {
    for (int k = -1; k <= kWaveTablePoints + 1; ++k) t.data[k] = float(k);
  }
};

TEST_P(ZWaveTableAtEveryLevel, OscillatorAccumulatorReadsPointAndFraction) {
  const RampTable ramp;
  const float* T = ramp.t.data;
  EXPECT_EQ(WaveTablePhaseToFixed(0.25), (1u << 30) - 1);
  for (double increment : {0.25, 1.25}) {
    Floats out(4);
    WaveTableOscillatorLinear(T, out.data(), 0.25, increment, 4);
    const int n[] = {2047, 4095, 6143, 8191};
    for (int i = 0; i < 4; ++i) {
      const float f = 1.0f - float(i + 1) * 0x1p-19f;
      EXPECT_EQ(out[size_t(i)], 1.0f * f + float(n[i])) << increment << " " << i;
    }
  }
  // A phase of 3.5 starts like 0.5, for every reader.
  Floats a(9), b(9);
  WaveTableOscillatorCubic(Wrapped().data, a.data(), 3.5, 0.01, 9);
  WaveTableOscillatorCubic(Wrapped().data, b.data(), 0.5, 0.01, 9);
  EXPECT_EQ(a, b);
  EXPECT_EQ(WaveTableOscillatorLinear(T, a.data(), 3.5, 0.125, 9), WaveTableOscillatorLinear(T, b.data(), 0.5, 0.125, 9));
  EXPECT_EQ(a, b);

  // count 0: the direct readers return P * K, the phase ramp P rounded to float, the double
  // oscillator its argument.
  const uint32_t P = WaveTablePhaseToFixed(3.7);
  EXPECT_EQ(WaveTableOscillatorLinear(T, nullptr, 3.7, 0.1, 0), double(P) * (0x1p-32 + 0x1p-64));
  EXPECT_EQ(WaveTableOscillatorCubic(T, nullptr, 3.7, 0.1, 0), double(P) * (0x1p-32 + 0x1p-64));
  EXPECT_EQ(FillPhaseRamp(nullptr, 3.7, 0.1, 0), double(float(P)) * 0x1p-32);
  EXPECT_EQ(WaveTableOscillatorLinearToDouble(T, nullptr, 3.5, 0.1, -1), 3.5);
}

TEST_P(ZWaveTableAtEveryLevel, PhaseRampWrapsAndRounds) {
  Floats out(6, 9.0f);
  const double next = FillPhaseRamp(out.data(), 0.5, 0.75, 6);
  EXPECT_EQ(out, (Floats{0.5f, 0.25f, 1.0f, 0.75f, 0.5f, 0.25f}));
  EXPECT_EQ(next, double(float(WaveTablePhaseToFixed(0.5) + 6u * WaveTablePhaseToFixed(0.75))) * 0x1p-32);
  // Every position of a longer ramp is the float nearest P * K.
  Floats ramp(45);
  FillPhaseRamp(ramp.data(), 0.1, 0.377, 45);
  uint32_t p = WaveTablePhaseToFixed(0.1);
  for (size_t i = 0; i < 45; ++i, p += WaveTablePhaseToFixed(0.377))
    EXPECT_EQ(ramp[i], float(double(p) * (0x1p-32 + 0x1p-64))) << i;
  // A ramp that ends at 2^32 - 128 or above returns exactly 1.0; the next starts at 0.
  EXPECT_EQ(FillPhaseRamp(out.data(), 1.0 - 1e-9, 0.0, 1), 1.0);
}

TEST_P(ZWaveTableAtEveryLevel, DoubleOscillatorCarriesItsPhaseInBlocksOf256) {
  const float* T = Wrapped().data;
  Doubles one(512), two(512);
  const double end = WaveTableOscillatorLinearToDouble(T, one.data(), 0.3, 0.00123, 512);
  const double half = WaveTableOscillatorLinearToDouble(T, two.data(), 0.3, 0.00123, 256);
  EXPECT_EQ(WaveTableOscillatorLinearToDouble(T, two.data() + 256, half, 0.00123, 256), end);
  EXPECT_EQ(one, two);
  // Each value is the float lookup of its position.
  Floats positions(256), values(256);
  FillPhaseRamp(positions.data(), 0.3, 0.00123, 256);
  WaveTableLookupLinear(T, values.data(), positions.data(), 256);
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(one[i], double(values[i])) << i;
}

// One call of 512 samples and two chained calls of 256 (the second starting from the
// phase the first returned) give the same block: the returned phase restarts the
// accumulator where it stopped.
TEST_P(ZWaveTableAtEveryLevel, ChainedOscillatorCallsEqualOneCall) {
  const float* T = Wrapped().data;
  using Oscillator = double (*)(WaveTableRef, float*, double, double, int);
  for (const Oscillator f : {static_cast<Oscillator>(WaveTableOscillatorLinear),
                             static_cast<Oscillator>(WaveTableOscillatorCubic)}) {
    for (const double increment : {0.00123, 0.37, 1.0 / 3.0, 0.999}) {
      Floats one(512), two(512);
      const double end = f(T, one.data(), 0.3, increment, 512);
      const double half = f(T, two.data(), 0.3, increment, 256);
      EXPECT_NEAR(f(T, two.data() + 256, half, increment, 256), end, 1e-9) << increment;
      for (size_t i = 0; i < 512; ++i) ASSERT_NEAR(one[i], two[i], 2e-6f) << increment << " " << i;
    }
  }
  Floats one(512), two(512);
  const double end = FillPhaseRamp(one.data(), 0.7, 0.0371, 512);
  EXPECT_EQ(FillPhaseRamp(two.data() + 256, FillPhaseRamp(two.data(), 0.7, 0.0371, 256), 0.0371, 256), end);
  for (size_t i = 0; i < 512; ++i) ASSERT_NEAR(one[i], two[i], 1e-6f) << i;
}

TEST_P(ZWaveTableAtEveryLevel, CubicOscillatorBodyAndTailAgreeOnlyWithWrappedGuards) {
  WaveTable edge;
  FillShape(edge);
  edge.WriteEdgeGuards();
  for (int n : {0, 1, 2, 100, 4096, 8189, 8190, 8191}) {
    const double phase = (double(n) + 0.375) / 8192.0;
    Floats body(16), tail(1);
    for (const WaveTable* table : {&Wrapped(), &edge}) {
      WaveTableOscillatorCubic(table->data, body.data(), phase, 0.0, 16); // every element in a vector step
      WaveTableOscillatorCubic(table->data, tail.data(), phase, 0.0, 1);
      const bool differs = table == &edge && (n == 0 || n == 8190 || n == 8191);
      if (differs) EXPECT_GT(std::fabs(body[3] - tail[0]), 1e-5f) << n;
      else EXPECT_NEAR(body[3], tail[0], 4e-7f) << n;
    }
  }
}

TEST_P(ZWaveTableAtEveryLevel, SingleShotRunsOnceAndHolds) {
  const float* T = Wrapped().data;
  const float at05 = Look(false, {0.5f})[0], at075 = Look(false, {0.75f})[0];
  Floats out(4);
  EXPECT_EQ(WaveTableSingleShotLinear(T, out.data(), 0.5, 0.25, 4, 1.0), 1.0);
  EXPECT_EQ(out, (Floats{at05, at075, T[0], T[0]}));
  const double last = 0.9998779296875;
  EXPECT_EQ(WaveTableSingleShotLinear(T, out.data(), 0.5, 0.25, 4, last), last);
  EXPECT_EQ(out, (Floats{at05, at075, T[8191], T[8191]}));

  struct Case {
    double phase, increment, limit, result;
  };
  const double nearLimit = 0.8 - 5e-11;
  for (const Case& c : {Case{nearLimit, 0.1, 0.8, nearLimit}, Case{0.95, 0.1, 0.8, 0.8}, Case{0.3, 5e-11, 0.8, 0.3},
                        Case{0.3, 0.0, 0.8, 0.3}, Case{double(kNaN), 0.1, 0.8, 0.8}}) {
    Floats held(7, 9.0f);
    EXPECT_EQ(WaveTableSingleShotLinear(T, held.data(), c.phase, c.increment, 7, c.limit), c.result) << c.phase;
    EXPECT_EQ(held, Floats(7, Look(false, {float(c.result)})[0])) << c.phase;
  }
  float untouched = 3.0f;
  EXPECT_EQ(WaveTableSingleShotLinear(T, &untouched, 0.9, 0.1, 0, 0.5), 0.5);
  EXPECT_EQ(untouched, 3.0f);

  // The double variant widens the float results; a long sweep equals shorter calls.
  const int total = 100000;
  Floats whole(total), parts(total);
  Doubles wide(total);
  const double increment = 1.0 / 120000;
  const double endWhole = WaveTableSingleShotLinear(T, whole.data(), 0.05, increment, total, 1.0);
  EXPECT_EQ(WaveTableSingleShotLinearToDouble(T, wide.data(), 0.05, increment, total, 1.0), endWhole);
  double phase = 0.05;
  for (int at = 0, n = 4096; at < total; at += n) phase = WaveTableSingleShotLinear(T, parts.data() + at, phase, increment, n < total - at ? n : total - at, 1.0);
  EXPECT_EQ(phase, endWhole);
  for (size_t i = 0; i < size_t(total); ++i) {
    ASSERT_EQ(parts[i], whole[i]) << i;
    ASSERT_EQ(wide[i], double(whole[i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ZWaveTableAtEveryLevel,
                         ::testing::ValuesIn(KernelLevelsOnThisMachine()));

// The AVX levels' models (testing/ZWaveTableModels.h) in the kernels' signatures.
namespace models {
namespace M = zwavetable_models;
void Linear(WaveTableRef t, float* out, const float* x, int n) { M::LookupLinearModel(t, out, x, n); }
void LinearToDouble(WaveTableRef t, double* out, const float* x, int n) { M::LookupLinearModel(t, out, x, n); }
void Cubic(WaveTableRef t, float* out, const float* x, int n) { M::LookupCubicModel(t, out, x, n); }
template <bool kCubic, int kGroup>
double Oscillator(WaveTableRef t, float* out, double phase, double increment, int n) {
  return M::OscillatorModel(kCubic, t, out, phase, increment, n, kGroup);
}
double OscillatorToDouble(WaveTableRef t, double* out, double phase, double increment, int n) {
  return M::OscillatorToDoubleModel(t, out, phase, increment, n);
}
// The single shots: the clamped ramp (sequential in every copy) in blocks of 256, each
// read by the linear model.
template <class Out>
double SingleShot(WaveTableRef t, Out* out, double phase, double increment, int n, double limit) {
  const double p = std::isnan(phase) ? limit : (limit < phase ? limit : phase);
  if (n <= 0) return p;
  const bool running = std::fabs(increment) >= 1e-10 && p + 1e-10 < limit;
  double next = p;
  float positions[256];
  for (int done = 0; done < n;) {
    const int k = n - done < 256 ? n - done : 256;
    if (running) next = FillRampClampedScalar(positions, k, next, increment, limit);
    else std::fill(positions, positions + k, float(p));
    M::LookupLinearModel(t, out + done, positions, k);
    done += k;
  }
  return next;
}
} // namespace models

TEST(ZWaveTableKernels, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  const ZKernelTolerance fused{4e-7, 0};
  // Lanes and last elements of the AVX copies fuse; with wrapped guards they stay within the
  // interpolation's rounding of the reference and equal their level models bit for bit.
  const ZLevelModels<ZWaveTableLookupFn> linear{models::Linear, models::Linear, WaveTableLookupLinearAvx512Emulated};
  const ZLevelModels<ZWaveTableLookupToDoubleFn> linearToDouble{models::LinearToDouble, models::LinearToDouble,
                                                                WaveTableLookupLinearToDoubleAvx512Emulated};
  const ZLevelModels<ZWaveTableLookupFn> cubic{models::Cubic, models::Cubic, WaveTableLookupCubicAvx512Emulated};
  const ZLevelModels<ZFillPhaseRampFn> ramp{FillPhaseRampScalar, FillPhaseRampScalar, FillPhaseRampAvx512Emulated};
  const ZLevelModels<ZWaveTableOscillatorFn> oscillatorLinear{
      models::Oscillator<false, 8>, models::Oscillator<false, 16>, WaveTableOscillatorLinearAvx512Emulated};
  const ZLevelModels<ZWaveTableOscillatorFn> oscillatorCubic{
      models::Oscillator<true, 8>, models::Oscillator<true, 16>, WaveTableOscillatorCubicAvx512Emulated};
  const ZLevelModels<ZWaveTableOscillatorToDoubleFn> oscillatorToDouble{
      models::OscillatorToDouble, models::OscillatorToDouble, WaveTableOscillatorLinearToDoubleAvx512Emulated};
  // The single shots fill their positions through the clamped ramp's pointer.
  const auto rampOnHalves = [] { g_FillRampClamped.InstallForTesting(FillRampClampedAvx512Emulated); };
  const ZLevelModels<ZWaveTableSingleShotFn> singleShot{models::SingleShot<float>, models::SingleShot<float>,
                                                        WaveTableSingleShotLinearAvx512Emulated, true, rampOnHalves};
  const ZLevelModels<ZWaveTableSingleShotToDoubleFn> singleShotToDouble{
      models::SingleShot<double>, models::SingleShot<double>, WaveTableSingleShotLinearToDoubleAvx512Emulated, true,
      rampOnHalves};
  RunKernelCopyTests({
      LevelKernelCase("WaveTableLookupLinear", g_WaveTableLookupLinear, WaveTableLookupLinearScalar, linear,
                      [](auto f, A& a, int n) { f(Wrapped().data, a.F(0), a.F(1), n); }, fused),
      LevelKernelCase("WaveTableLookupLinear in place", g_WaveTableLookupLinear, WaveTableLookupLinearScalar, linear,
                      [](auto f, A& a, int n) { f(Wrapped().data, a.F(0), a.F(0), n); }, fused),
      LevelKernelCase("WaveTableLookupLinearToDouble", g_WaveTableLookupLinearToDouble,
                      WaveTableLookupLinearToDoubleScalar, linearToDouble,
                      [](auto f, A& a, int n) { f(Wrapped().data, a.D(0), a.F(1), n); }, fused),
      LevelKernelCase("WaveTableLookupCubic", g_WaveTableLookupCubic, WaveTableLookupCubicScalar, cubic,
                      [](auto f, A& a, int n) { f(Wrapped().data, a.F(0), a.F(1), n); }, ZKernelTolerance{2e-6, 0}),
      LevelKernelCase("WaveTableLookupCubic in place", g_WaveTableLookupCubic, WaveTableLookupCubicScalar, cubic,
                      [](auto f, A& a, int n) { f(Wrapped().data, a.F(0), a.F(0), n); }, ZKernelTolerance{2e-6, 0}),
      LevelKernelCase("FillPhaseRamp", g_FillPhaseRamp, FillPhaseRampScalar, ramp,
                      [](auto f, A& a, int n) { return f(a.F(0), 0.73, 0.0123, n); }),
      LevelKernelCase("FillPhaseRamp wrapping", g_FillPhaseRamp, FillPhaseRampScalar, ramp,
                      [](auto f, A& a, int n) { return f(a.F(0), -2.25, 3.61, n); }),
      LevelKernelCase("WaveTableOscillatorLinear", g_WaveTableOscillatorLinear, WaveTableOscillatorLinearScalar,
                      oscillatorLinear, [](auto f, A& a, int n) { return f(Wrapped().data, a.F(0), 0.9, 0.0071, n); },
                      fused),
      LevelKernelCase("WaveTableOscillatorCubic", g_WaveTableOscillatorCubic, WaveTableOscillatorCubicScalar,
                      oscillatorCubic, [](auto f, A& a, int n) { return f(Wrapped().data, a.F(0), 0.99, 0.0071, n); },
                      ZKernelTolerance{2e-6, 0}),
      LevelKernelCase("WaveTableOscillatorLinearToDouble", g_WaveTableOscillatorLinearToDouble,
                      WaveTableOscillatorLinearToDoubleScalar, oscillatorToDouble,
                      [](auto f, A& a, int n) { return f(Wrapped().data, a.D(0), 0.4, 0.0031, n); }, fused),
      LevelKernelCase("WaveTableSingleShotLinear", g_WaveTableSingleShotLinear, WaveTableSingleShotLinearScalar,
                      singleShot, [](auto f, A& a, int n) { return f(Wrapped().data, a.F(0), 0.2, 0.0017, n, 1.0); },
                      fused),
      LevelKernelCase("WaveTableSingleShotLinear holding", g_WaveTableSingleShotLinear,
                      WaveTableSingleShotLinearScalar, singleShot,
                      [](auto f, A& a, int n) { return f(Wrapped().data, a.F(0), 0.7, 0.0, n, 0.9998779296875); },
                      fused),
      LevelKernelCase("WaveTableSingleShotLinearToDouble", g_WaveTableSingleShotLinearToDouble,
                      WaveTableSingleShotLinearToDoubleScalar, singleShotToDouble,
                      [](auto f, A& a, int n) { return f(Wrapped().data, a.D(0), 0.5, 0.0009, n, 0.75); }, fused),
  });
}

} // namespace
