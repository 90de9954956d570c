#include "library/kernels/ZVectorValueMapping.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZRampModels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorValueMappingAvx512Emulated_test.cpp).
ZVECTOR_VALUE_MAPPING_KERNELS(Avx512Emulated)

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Runs `check` once per instruction-set level this machine has.
template <class Check>
void AtEveryLevel(Check&& check) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    SCOPED_TRACE(testing::Message() << "level " << level);
    check();
  }
}

TEST(ZVectorValueMapping, FillRampDoubleWritesTheRampAndReturnsTheNextValue) {
  AtEveryLevel([] {
    std::vector<double> out(6, 42.0);
    EXPECT_EQ(FillRampDouble(out.data(), 5, 1.0, 0.5), 3.5);
    EXPECT_EQ(out, (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0, 42.0}));
    double d = 9.0;
    EXPECT_EQ(FillRampDouble(&d, 0, 0.5, 1.0), 0.5);
    EXPECT_EQ(FillRampDouble(&d, -3, 0.5, 1.0), 0.5);
    EXPECT_EQ(d, 9.0);
  });
  // The SSE2 copy forms every element as i * step + start, also far into a long block.
  {
    const ZForcedKernelLevel sse2(kInstructionSetSse2);
    std::vector<double> lng(1031);
    EXPECT_EQ(FillRampDouble(lng.data(), 1031, 0.1, 0.01), 1031.0 * 0.01 + 0.1);
    for (int i = 0; i < 1031; ++i) ASSERT_EQ(lng[size_t(i)], double(i) * 0.01 + 0.1) << i;
  }
}

// The AVX levels' worked cases: whole groups alone return one fused step from start; after
// a group the last values run on from a fused restart by repeated additions of step.
TEST(ZVectorValueMapping, FillRampDoubleStepsAsEachAvxLevel) {
  const double start = 0.1, step = 0.37;
  const struct {
    const char* level;
    ZFillRampDoubleFn fill;
    int group;
  } levels[] = {{"AVX2", FillRampDoubleAvx2, 16}, {"AVX-512", FillRampDoubleAvx512, 32},
                {"AVX-512 body", FillRampDoubleAvx512Emulated, 32}};
  const int32_t machine = DetectInstructionSet();
  for (const auto& l : levels) {
    if (l.fill == FillRampDoubleAvx512 ? machine < kInstructionSetAvx512 : machine < kInstructionSetAvx2) continue;
    SCOPED_TRACE(l.level);
    for (const int count : {l.group, 2 * l.group}) {
      std::vector<double> out(static_cast<size_t>(count));
      EXPECT_TRUE(Same(l.fill(out.data(), count, start, step), std::fma(double(count), step, start))) << count;
    }
    // One element past a group: the restart and one addition.
    const int count = l.group + 9;
    std::vector<double> out(static_cast<size_t>(count));
    const double next = l.fill(out.data(), count, start, step);
    double v = std::fma(double(l.group), step, start);
    for (int i = l.group; i < count; ++i, v += step) EXPECT_TRUE(Same(out[size_t(i)], v)) << i;
    EXPECT_TRUE(Same(next, v));
    // Within a group each lane runs on from the one a vector earlier.
    const int w = l.group / 4;
    for (int i = w; i < l.group; ++i)
      EXPECT_TRUE(Same(out[size_t(i)], out[size_t(i - w)] + double(w) * step)) << i;
    // Shorter than a group: singles only, from start.
    std::vector<double> few(static_cast<size_t>(l.group - 1));
    double s = start;
    const double after = l.fill(few.data(), l.group - 1, start, step);
    for (int i = 0; i < l.group - 1; ++i, s += step) EXPECT_TRUE(Same(few[size_t(i)], s)) << i;
    EXPECT_TRUE(Same(after, s));
  }
}

struct MapCase {
  const char* kernel;
  double in;
  double expected;
};

void MapBlock(std::string_view kernel, double* out, const double* in, int count) {
  if (kernel == "WrapUnit") WrapUnitDouble(out, in, count);
  if (kernel == "Clamp 0..1") ClampDouble(out, in, count, 0.0, 1.0);
  if (kernel == "Clamp 1..0") ClampDouble(out, in, count, 1.0, 0.0);
  if (kernel == "OffsetScale 1, 0.5") OffsetScaleDouble(out, in, count, 1.0, 0.5);
  if (kernel == "ScaleOffset 3, -1") ScaleOffsetDouble(out, in, count, 3.0, -1.0);
  if (kernel == "Cube") CubeDouble(out, in, count);
  if (kernel == "FourthPower") FourthPowerDouble(out, in, count);
}

TEST(ZVectorValueMapping, SingleValues) {
  const MapCase cases[] = {
      {"WrapUnit", 1.0, 0.0},
      {"WrapUnit", 2.75, 0.75},
      {"WrapUnit", -0.25, 0.75},
      {"WrapUnit", -1e-17, 1.0}, // 1 - 1e-17 rounds to 1
      {"WrapUnit", -0.0, 0.0},
      {"WrapUnit", 4503599627370495.5, 0.5}, // the largest values that still have a fraction
      {"WrapUnit", -4503599627370495.5, 0.5},
      {"WrapUnit", 18014398509481988.0, 0.0},
      {"WrapUnit", kInf, kNaN},
      {"WrapUnit", kNaN, kNaN},
      {"Clamp 0..1", -0.5, 0.0},
      {"Clamp 0..1", 1.5, 1.0},
      {"Clamp 0..1", 0.25, 0.25},
      {"Clamp 0..1", kNaN, 1.0},
      {"Clamp 0..1", -kInf, 0.0},
      {"Clamp 1..0", -0.5, 1.0},
      {"Clamp 1..0", 0.5, 1.0},
      {"Clamp 1..0", 7.0, 1.0},
      {"Clamp 1..0", kNaN, 1.0},
      {"OffsetScale 1, 0.5", -1.0, 0.0},
      {"OffsetScale 1, 0.5", 1.0, 1.0},
      {"OffsetScale 1, 0.5", 0.0, 0.5},
      {"ScaleOffset 3, -1", 0.5, 0.5},
      {"Cube", -2.0, -8.0},
      {"Cube", 0.5, 0.125},
      {"FourthPower", -2.0, 16.0},
      {"FourthPower", kNaN, kNaN},
  };
  AtEveryLevel([&] {
    for (const MapCase& c : cases) {
      // The value at several places of a block of 19, so the vector and tail paths of
      // every copy see it; the element after the block stays as it was.
      for (int at : {0, 5, 18}) {
        std::vector<double> in(19, 0.125), out(20, 42.0);
        in[size_t(at)] = c.in;
        MapBlock(c.kernel, out.data(), in.data(), 19);
        EXPECT_TRUE(Same(out[size_t(at)], c.expected))
            << c.kernel << "(" << c.in << ") at " << at << " gave " << out[size_t(at)];
        EXPECT_EQ(out[19], 42.0) << c.kernel;
        double untouched = 42.0;
        MapBlock(c.kernel, &untouched, &c.in, 0);
        EXPECT_EQ(untouched, 42.0) << c.kernel;
      }
    }
  });
}

TEST(ZVectorValueMapping, BlocksGiveEachElementItsOwnValue) {
  // A block holding the special values at every position matches the values mapped alone.
  const std::vector<double> specials = {1.0, 2.75, -0.25, -1e-17, kNaN, 1.5, -0.5, kInf, -0.0, 0.3};
  AtEveryLevel([&] {
    for (int count : {1, 3, 8, 13, 37}) {
      std::vector<double> in(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) in[size_t(i)] = specials[size_t(i) % specials.size()];
      std::vector<double> wrapped(size_t(count) + 1, 42.0), clamped = wrapped;
      WrapUnitDouble(wrapped.data(), in.data(), count);
      ClampDouble(clamped.data(), in.data(), count, 0.0, 1.0);
      EXPECT_EQ(wrapped[size_t(count)], 42.0);
      EXPECT_EQ(clamped[size_t(count)], 42.0);
      for (int i = 0; i < count; ++i) {
        const double x = in[size_t(i)];
        EXPECT_TRUE(Same(wrapped[size_t(i)], x - std::floor(x))) << i;
        EXPECT_TRUE(Same(clamped[size_t(i)], std::isnan(x) ? 1.0 : std::fmax(0.0, std::fmin(x, 1.0)))) << i;
      }
    }
  });
}

TEST(ZVectorValueMapping, PairKernels) {
  AtEveryLevel([] {
    // Three pairs, so the AVX copies also run their one-pair tail.
    std::vector<double> in = {3.0, 4.0, 0.0, 0.0, 3e-6, 4e-6}, out(7, 42.0);
    NormalizePairsDouble(out.data(), in.data(), 3);
    // 1 / sqrt(25) is 0.2 rounded, so the results are within a unit of the last place.
    EXPECT_DOUBLE_EQ(out[0], 0.6);
    EXPECT_DOUBLE_EQ(out[1], 0.8);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(out[3], 0.0);
    // Shorter than 1e-5: scaled by 1e5 instead of to unit length.
    EXPECT_NEAR(out[4], 0.3, 1e-15);
    EXPECT_NEAR(out[5], 0.4, 1e-15);
    EXPECT_EQ(out[6], 42.0);

    std::vector<double> nanPair = {kNaN, 1.0};
    NormalizePairsDouble(nanPair.data(), nanPair.data(), 1);
    EXPECT_TRUE(std::isnan(nanPair[0]));
    EXPECT_DOUBLE_EQ(nanPair[1], 1e5); // the NaN squared length counts as 1e-10

    std::vector<double> turn = {1.0, 0.0, 0.0, 1.0, 2.0, -3.0}, turned(6);
    RotatePairsDouble(turned.data(), turn.data(), 3);
    const std::vector<double> expected = {-0.0, 1.0, -1.0, 0.0, 3.0, 2.0};
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(Same(turned[i], expected[i])) << i;
    RotatePairsDouble(turn.data(), turn.data(), 3);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(Same(turn[i], expected[i])) << "in place " << i;

    double untouched[2] = {5.0, 6.0};
    NormalizePairsDouble(untouched, untouched, 0);
    RotatePairsDouble(untouched, untouched, -1);
    EXPECT_EQ(untouched[0], 5.0);
    EXPECT_EQ(untouched[1], 6.0);
  });
}

TEST(ZVectorValueMapping, ScaleOffsetRoundsTwiceOnlyInTheSse2Copy) {
  // (1 + 2^-52)² needs more than double precision; the fused AVX copies keep the 2^-104.
  const double x = 1.0 + 0x1p-52;
  AtEveryLevel([&] {
    double block[5] = {x, x, x, x, x};
    ScaleOffsetDouble(block, block, 5, x, -1.0);
    const bool fused = KernelCopyForLevel(KernelDispatchLevel()) != ZKernelCopy::Sse2;
    for (double b : block) EXPECT_EQ(b, fused ? 0x1p-51 + 0x1p-104 : 0x1p-51);
  });
}

// The AVX levels' models: the affine map and the squared length fused (y·y onto the
// rounded x·x); every other kernel is the reference's formula at every level.
void ScaleOffsetModel(double* dst, const double* src, int32_t count, double a, double b) {
  for (int32_t i = 0; i < count; ++i) dst[i] = std::fma(src[i], a, b);
}
void NormalizePairsModel(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double x = src[2 * i], y = src[2 * i + 1];
    double q = std::fma(y, y, x * x);
    q = q > 1e-10 ? q : 1e-10;
    const double s = 1.0 / std::sqrt(q);
    dst[2 * i] = x * s;
    dst[2 * i + 1] = y * s;
  }
}

TEST(ZVectorValueMapping, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  const ZKernelData wide = ZKernelData::Wide;
  const auto same = [](auto reference, auto emulated) { return ReferenceAtEveryLevel(reference, emulated); };
  const ZLevelModels<ZMapDoubleTwoFn> scaleOffset{ScaleOffsetModel, ScaleOffsetModel, ScaleOffsetDoubleAvx512Emulated};
  const ZLevelModels<ZMapDoubleFn> normalize{NormalizePairsModel, NormalizePairsModel, NormalizePairsDoubleAvx512Emulated};
  // The AVX ramps add step (or W step) up to count times, each sum rounded by at most half
  // a unit in the last place of the values (up to 382 and 3.5 below).
  const ZLevelModels<ZFillRampDoubleFn> ramp{FillRampDoubleModel<false>, FillRampDoubleModel<true>,
                                             FillRampDoubleAvx512Emulated};
  RunKernelCopyTests({
      LevelKernelCase("FillRampDouble", g_FillRampDouble, FillRampDoubleScalar, ramp,
                      [](auto f, A& a, int n) { return f(a.D(0), n, 0.1, 0.37); }, ZKernelTolerance{0, 3e-14}),
      LevelKernelCase("FillRampDouble tiny step", g_FillRampDouble, FillRampDoubleScalar, ramp,
                      [](auto f, A& a, int n) { return f(a.D(0), n, -3.5, 1e-12); }, ZKernelTolerance{0, 2.5e-16}),
      LevelKernelCase("WrapUnitDouble", g_WrapUnitDouble, WrapUnitDoubleScalar, same(WrapUnitDoubleScalar, WrapUnitDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(1), n); }, {}, wide),
      LevelKernelCase("WrapUnitDouble in place", g_WrapUnitDouble, WrapUnitDoubleScalar,
                      same(WrapUnitDoubleScalar, WrapUnitDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(0), n); }),
      LevelKernelCase("ClampDouble", g_ClampDouble, ClampDoubleScalar, same(ClampDoubleScalar, ClampDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(1), n, 0.0, 1.0); }, {}, wide),
      LevelKernelCase("ClampDouble in place, inverted", g_ClampDouble, ClampDoubleScalar,
                      same(ClampDoubleScalar, ClampDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(0), n, 1.0, -1.0); }),
      LevelKernelCase("OffsetScaleDouble", g_OffsetScaleDouble, OffsetScaleDoubleScalar,
                      same(OffsetScaleDoubleScalar, OffsetScaleDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(1), n, 1.0, 0.5); }, {}, wide),
      LevelKernelCase("ScaleOffsetDouble", g_ScaleOffsetDouble, ScaleOffsetDoubleScalar, scaleOffset,
                      [](auto f, A& a, int n) { f(a.D(0), a.D(1), n, 3.0, -0.25); }, Fused(8e-9)),
      LevelKernelCase("ScaleOffsetDouble in place", g_ScaleOffsetDouble, ScaleOffsetDoubleScalar, scaleOffset,
                      [](auto f, A& a, int n) { f(a.D(0), a.D(0), n, 19980.0, 20.0); }, Fused(4e-5)),
      LevelKernelCase("NormalizePairsDouble", g_NormalizePairsDouble, NormalizePairsDoubleScalar, normalize,
                      [](auto f, A& a, int n) { f(a.D(0), a.D(1), n / 2); }, Fused(1e-9)),
      LevelKernelCase("NormalizePairsDouble in place", g_NormalizePairsDouble, NormalizePairsDoubleScalar,
                      normalize, [](auto f, A& a, int n) { f(a.D(0), a.D(0), n / 2); }, Fused(1e-9)),
      LevelKernelCase("RotatePairsDouble", g_RotatePairsDouble, RotatePairsDoubleScalar,
                      same(RotatePairsDoubleScalar, RotatePairsDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(1), n / 2); }, {}, wide),
      LevelKernelCase("RotatePairsDouble in place", g_RotatePairsDouble, RotatePairsDoubleScalar,
                      same(RotatePairsDoubleScalar, RotatePairsDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(0), n / 2); }),
      LevelKernelCase("CubeDouble", g_CubeDouble, CubeDoubleScalar, same(CubeDoubleScalar, CubeDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(1), n); }, {}, wide),
      LevelKernelCase("FourthPowerDouble in place", g_FourthPowerDouble, FourthPowerDoubleScalar,
                      same(FourthPowerDoubleScalar, FourthPowerDoubleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.D(0), a.D(0), n); }, {}, wide),
  });
}

} // namespace
