#include "library/kernels/ZVectorInterpolate.h"
#include "library/kernels/ZWaveTableKernels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelLevels.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorInterpolateAvx512Emulated_test.cpp).
void ResampleCubicAtPositionsAvx512Emulated(CubicSourceRef source, float* out, const ResamplePosition* positions,
                                            int count);
void ResampleCubicAvx512Emulated(float* out, int count, const float* source, int length, double start, double step);

namespace {

// A source of `length` samples with a guard sample before and after it.
struct Source {
  explicit Source(int length) : samples(size_t(length) + 4, 0.0f) {}
  float* data() { return samples.data() + 1; }
  std::vector<float> samples;
};

// The AVX levels' readers: groups of 8 and 4 positions in the lane nesting (at AVX2 the
// fraction word converted as its low 31 bits plus 2^31 where the top bit is set, at
// AVX-512 in one rounding), the rest one at a time in the single nesting.
template <bool kAvx512>
void ReaderModel(CubicSourceRef source, float* out, const ResamplePosition* positions, int count) {
  const int lanes = count & ~3;
  for (int i = 0; i < count; ++i) {
    const float* s = source.samples + positions[i].index;
    const float ym1 = s[0], y0 = s[1], y1 = s[2], y2 = s[3];
    const uint32_t word = positions[i].fraction;
    if (i < lanes) {
      const float f = kAvx512 ? float(word) : float(int32_t(word & 0x7FFFFFFFu)) + ((word >> 31) != 0 ? 2147483648.0f : 0.0f);
      const float t = f * 0x1p-32f, half = f * 0x1p-33f;
      const float k3 = std::fma(3.0f, y0 - y1, y2 - ym1);
      const float inner = std::fma(-0.5f, std::fma(5.0f, y0, y2), std::fma(2.0f, y1, ym1));
      float g = std::fma(k3, half, inner);
      g = std::fma(g, t, (y1 - ym1) * 0.5f);
      out[i] = std::fma(t, g, y0);
    } else {
      const float t = float(double(word) * 0x1p-32);
      const float k = std::fma(3.0f, y0 - y1, y2 - ym1);
      const float h = std::fma(t, k, -std::fma(5.0f, y0, y2));
      float g = std::fma(0.5f, h, std::fma(2.0f, y1, ym1));
      g = std::fma(t, g, (y1 - ym1) * 0.5f);
      out[i] = std::fma(t, g, y0);
    }
  }
}
template <bool kAvx512>
void ResampleModel(float* out, int count, const float* source, int length, double start, double step) {
  ResampleCubicWith(ReaderModel<kAvx512>, out, count, source, length, start, step);
}

float CatmullRom(float ym1, float y0, float y1, float y2, float t) {
  return y0 + 0.5f * t * (y1 - ym1 + t * (2 * ym1 - 5 * y0 + 4 * y1 - y2 + t * (3 * (y0 - y1) + y2 - ym1)));
}

} // namespace

TEST(ZVectorInterpolate, WholeStepsCopyTheSourceUntilTheBound) {
  Source s(12);
  for (int i = 0; i < 12; ++i) s.data()[i] = float(i * i) - 3.5f;
  std::vector<float> out(12, 9.0f);
  ResampleCubic(out.data(), 12, s.data(), 10, 0.0, 1.0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[size_t(i)], s.data()[i]) << i;
  // Position 10 would need position 11 at or below the bound.
  EXPECT_EQ(out[10], 0.0f);
  EXPECT_EQ(out[11], 0.0f);
}

// Up to 1024 outputs the positions stay on the stack; from 1025 on they are one heap
// array, freed before the call returns. Every level, through the kernel pointer.
TEST(ZVectorInterpolate, OnlyBlocksAbove1024OutputsAllocate) {
  Source s(4000);
  for (float& v : s.samples) v = 1.5f;  // guards included: position 0.5 reads source[-1]
  std::vector<float> out(2000, 9.0f);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    ResampleCubic(out.data(), 1, s.data(), 3998, 0.0, 1.0);  // the first call resolves the pointer
    for (const auto& [count, allocations] : {std::pair{1024, 0}, std::pair{1025, 1}, std::pair{2000, 1}}) {
      ZAllocationCounter counter;
      ResampleCubic(out.data(), count, s.data(), 3998, 0.5, 0.75);
      EXPECT_EQ(counter.Count(), allocations) << "level " << level << ", count " << count;
      // A constant source reads as the constant at any fraction.
      for (int i = 0; i < count; ++i) ASSERT_EQ(out[size_t(i)], 1.5f) << level << " " << count << " " << i;
    }
  }
}

TEST(ZVectorInterpolate, HalfStepsReadCubicMidpoints) {
  Source s(8);
  const float v[] = {0.5f, -1.0f, 2.0f, 0.25f, 3.0f, -2.0f, 1.0f, 0.0f};
  for (int i = 0; i < 8; ++i) s.data()[i] = v[i];
  float out[8];
  ResampleCubic(out, 8, s.data(), 6, 1.0, 0.5);
  EXPECT_EQ(out[0], v[1]);
  EXPECT_EQ(out[2], v[2]);
  EXPECT_NEAR(out[1], CatmullRom(v[0], v[1], v[2], v[3], 0.5f), 1e-6);
  EXPECT_NEAR(out[5], CatmullRom(v[2], v[3], v[4], v[5], 0.5f), 1e-6);
}

TEST(ZVectorInterpolate, LongBlocksMatchStackSizedOnes) {
  Source s(3000);
  for (int i = 0; i < 3000; ++i) s.data()[i] = float((i * 37) % 101) * 0.01f;
  std::vector<float> a(1025), b(1024);
  ResampleCubic(a.data(), 1025, s.data(), 2998, 3.25, 1.7);
  ResampleCubic(b.data(), 1024, s.data(), 2998, 3.25, 1.7);
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(a[i], b[i]) << i;
}

// Outputs past the first pass of positions continue the same fixed-point sequence and stop
// where the next position leaves the source.
TEST(ZVectorInterpolate, PassesContinueOnePositionSequence) {
  Source s(2600);
  for (int i = 0; i < 2600; ++i) s.data()[i] = float((i * 53) % 97) * 0.02f - 1.0f;
  const int64_t one = int64_t(1) << 32, start = one, step = 3 * one / 4, length = 2500;
  std::vector<float> out(3500, 7.0f);
  ResampleCubic(out.data(), 3500, s.data(), int(length), 1.0, 0.75);
  for (int i = 0; i < 3500; ++i) {
    const int64_t p = start + i * step;
    float expected = 0.0f;
    if (p + step <= length * one) {
      const ResamplePosition at{uint32_t(p), int32_t(p >> 32)};
      ResampleCubicAtPositions(CubicSourceRef{s.data() - 1, 1}, &expected, &at, 1);
    }
    ASSERT_NEAR(out[size_t(i)], expected, 1e-6f * (1.0f + std::fabs(expected))) << i;
    if (expected == 0.0f) {
      ASSERT_EQ(out[size_t(i)], 0.0f) << i;
    }
  }
  EXPECT_NE(out[3331], 0.0f);  // 1 + 3332 * 0.75 = 2500 still fits
}

TEST(ZVectorInterpolate, ZeroStepRepeatsTheStartBelowTheLength) {
  Source s(12);
  for (int i = 0; i < 12; ++i) s.data()[i] = float(i % 5) - 1.5f;
  std::vector<float> out(40, 3.0f);
  ResampleCubic(out.data(), 40, s.data(), 10, 2.25, 0.0);
  float first = 0.0f;
  const ResamplePosition at{1u << 30, 2};
  ResampleCubicAtPositions(CubicSourceRef{s.data() - 1, 1}, &first, &at, 1);
  for (float v : out) EXPECT_EQ(v, first);
  ResampleCubic(out.data(), 40, s.data(), 10, 9.75, 0.0);
  EXPECT_NE(out[39], 0.0f);
  // At the length itself the read would reach source[length + 2], past the data.
  for (const double start : {10.0, 10.5}) {
    ResampleCubic(out.data(), 40, s.data(), 10, start, 0.0);
    for (float v : out) EXPECT_EQ(v, 0.0f);
  }
}

// Positions that would read before the guard sample, or from nowhere, give silence, and
// so do positions (or successors) beyond the 64-bit range.
TEST(ZVectorInterpolate, BadStartsAndStepsGiveSilence) {
  Source s(12);
  for (int i = 0; i < 12; ++i) s.data()[i] = 1.0f + float(i);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double start, step;
  } cases[] = {{-0.5, 1.0}, {-1e300, 1.0}, {2.0, -0.25}, {nan, 1.0}, {2.0, nan}, {inf, 1.0}, {2.0, inf}, {1e300, 0.0}};
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (const auto& c : cases) {
      std::vector<float> out(40, 3.0f);
      ResampleCubic(out.data(), 40, s.data(), 10, c.start, c.step);
      for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << level << " " << c.start << " " << c.step << " " << i;
    }
  }
}

// Each copy of the position reader against the reference, over position lists that mix
// runs of consecutive indices (the contiguous loads) with repeated, skipping and
// backward ones (the per-lane loads), and fractions of 0 (the source sample itself).
TEST(ZVectorInterpolate, PositionReadersMatchTheReference) {
  const std::vector<float> src = KernelTestSignal(700, 5);
  std::vector<ResamplePosition> at;
  uint32_t h = 99;
  for (int i = 0; i < 517; ++i) {
    h = h * 1664525u + 1013904223u;
    const int group = (i / 16) % 4;
    const int32_t k = group == 0 ? 100 + i : group == 1 ? int32_t(h >> 23) % 590 : group == 2 ? 300 - i / 3 : 250;
    at.push_back(ResamplePosition{(i % 7 == 0) ? 0u : h, k});
  }
  std::vector<float> expected(at.size());
  ResampleCubicAtPositions(CubicSourceRef{src.data(), 1}, expected.data(), at.data(), int(at.size()));
  for (size_t i = 0; i < at.size(); ++i) {
    if (at[i].fraction == 0) {
      ASSERT_EQ(expected[i], src[size_t(at[i].index) + 1]) << i;
    }
  }
  const struct {
    int32_t level;
    ZResampleCubicAtPositionsFn fn, model;
  } copies[] = {{kInstructionSetSse2, ResampleCubicAtPositionsSse2, ResampleCubicAtPositions},
                {kInstructionSetAvx2, ResampleCubicAtPositionsAvx2, ReaderModel<false>},
                {kInstructionSetAvx2, ResampleCubicAtPositionsAvx512Emulated, ReaderModel<true>},
                {kInstructionSetAvx512, ResampleCubicAtPositionsAvx512, ReaderModel<true>}};
  for (const auto& copy : copies) {
    if (DetectInstructionSet() < copy.level) continue;
    for (const uint8_t contiguous : {uint8_t(0), uint8_t(1)}) {
      for (const int n : {0, 3, 5, 16, 31, 517}) {
        std::vector<float> out(size_t(n) + 1, 42.0f), want(size_t(n) + 1, 42.0f);
        copy.fn(CubicSourceRef{src.data(), contiguous}, out.data(), at.data(), n);
        copy.model(CubicSourceRef{src.data(), contiguous}, want.data(), at.data(), n);
        for (int i = 0; i < n; ++i) {
          ASSERT_TRUE(SameFloat(out[size_t(i)], want[size_t(i)])) << copy.level << " " << n << " " << i;
          ASSERT_NEAR(out[size_t(i)], expected[size_t(i)], 1e-6f * (1.0f + std::fabs(expected[size_t(i)])));
        }
        ASSERT_EQ(out[size_t(n)], 42.0f);
      }
    }
  }
  // Both AVX models, wherever the processor runs which.
  for (const auto model : {ReaderModel<false>, ReaderModel<true>}) {
    std::vector<float> want(at.size());
    model(CubicSourceRef{src.data(), 1}, want.data(), at.data(), int(at.size()));
    for (size_t i = 0; i < at.size(); ++i) {
      ASSERT_NEAR(want[i], expected[i], 1e-6f * (1.0f + std::fabs(expected[i]))) << i;
      if (at[i].fraction == 0) {
        ASSERT_EQ(want[i], src[size_t(at[i].index) + 1]) << i;
      }
    }
  }
}

// Array 1 is the source, with its guard sample in front and length = count - 3, so the
// highest read, source[length + 1], is the array's last element.
TEST(ZVectorInterpolate, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  std::vector<ZKernelCase> cases;
  // The data's NaN and infinities give NaN or infinite results in any nesting: the models
  // are held to the reference within a few ulps elsewhere (above) and to the copies here.
  ZLevelModels<ZResampleCubicFn> models{ResampleModel<false>, ResampleModel<true>, ResampleCubicAvx512Emulated};
  models.nearReference = false;
  for (const double step : {1.0, 0.5, 0.91875, 1.0884353741496597, 2.75, 1e-3, 0.0}) {
    cases.push_back(LevelKernelCase("ResampleCubic step " + std::to_string(step), g_ResampleCubic, ResampleCubicScalar,
                                    models, [step](auto f, A& a, int n) { f(a.F(0), n, a.F(1) + 1, n - 3, 1.0, step); },
                                    Fused(4.0)));
  }
  cases.push_back(LevelKernelCase("ResampleCubic from 0.3", g_ResampleCubic, ResampleCubicScalar, models,
                                  [](auto f, A& a, int n) { f(a.F(0), n, a.F(1) + 1, n - 3, 0.3, 0.7); },
                                  Fused(4.0)));
  RunKernelCopyTests(cases);
}

// The definition stepped one position at a time, in exact arithmetic.
TEST(ZVectorInterpolate, PositionCountsFollowTheirDefinition) {
  const int64_t one = int64_t(1) << 32;
  const struct {
    int count;
    int64_t start, step, end;
  } cases[] = {
      {8, 0, one, 5 * one},          {8, one / 3, one / 3, one},     {8, 0, one / 2, 100 * one},
      {8, 6 * one, one, 5 * one},    {8, 5 * one, 0, 5 * one},       {8, 5 * one + 1, 0, 5 * one},
      {8, 0, -one, 5 * one},         {8, 5 * one, one, 5 * one},     {3, 0, 7, 21},
      {3, 0, 7, 20},                 {5, INT64_MIN, INT64_MAX, 0},   {5, -3 * one, one, -one},
      {1, 0, one, 0},                {2, 0, 3 * one, 3 * one},
  };
  for (const auto& c : cases) {
    int expectedUsable = c.count;
    __int128 p = c.start;
    std::vector<int64_t> expected;
    for (int i = 0; i < c.count; ++i) {
      expected.push_back(int64_t(p));
      p += c.step;
      if (p > c.end) {
        expectedUsable = i;
        break;
      }
    }
    const int64_t expectedNext = p > INT64_MAX ? INT64_MAX : p < INT64_MIN ? INT64_MIN : int64_t(p);
    std::vector<ResamplePosition> got(size_t(c.count) + 1, ResamplePosition{7, 7});
    int usable = -1;
    EXPECT_EQ(FillResamplePositions(got.data(), c.count, c.start, c.step, c.end, &usable), expectedNext) << c.start;
    EXPECT_EQ(usable, expectedUsable) << c.start << " " << c.step << " " << c.end;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(got[i].fraction, uint32_t(uint64_t(expected[i])));
      EXPECT_EQ(got[i].index, int32_t(expected[i] >> 32));
    }
    EXPECT_EQ(got[expected.size()].index, 7);  // nothing after the first failing position
  }
}

TEST(ZVectorInterpolate, PositionsCountOnlyWhileTheirSuccessorFits) {
  ResamplePosition p[4];
  int usable = -1;
  const int64_t one = int64_t(1) << 32;
  EXPECT_EQ(FillResamplePositions(p, 4, 0, one / 2, one, &usable), 3 * one / 2);
  EXPECT_EQ(usable, 2);
  EXPECT_EQ(p[1].index, 0);
  EXPECT_EQ(p[1].fraction, 1u << 31);
  EXPECT_EQ(p[2].index, 1);
  EXPECT_EQ(FillResamplePositions(p, 0, 5, 1, 10, &usable), 5);
  EXPECT_EQ(usable, 0);
  EXPECT_EQ(FillResamplePositions(p, -2, 5, 1, 10, &usable), 5);
  EXPECT_EQ(usable, -2);
  // A position past the 64-bit range fails the end test rather than wrapping below it.
  EXPECT_EQ(FillResamplePositions(p, 4, INT64_MAX - 1, 2, INT64_MAX - 1, &usable), INT64_MAX);
  EXPECT_EQ(usable, 0);
}

// The wavetable's cubic read keeps to T[-1] .. T[8193] for any phase: a heap table of
// exactly that size (the sanitizer build reports a read past either end), phases that
// are negative, far out of range, infinite or NaN, through the vector steps and the tail
// at every level; the vector steps of a phase of exactly 1.0 read T[0].
TEST(ZVectorInterpolate, WavetableCubicReadStaysInsideItsTable) {
  const std::unique_ptr<float[]> points(new float[kWaveTablePoints + 3]);
  float* const T = points.get() + 1;
  for (int k = 0; k < kWaveTablePoints; ++k) T[k] = float(k % 97) * 0.01f;
  WriteWrappedGuards(T);
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> x = {-0.25f, -1e-9f,  -3e9f, 2147483648.0f, 1e30f, -1e30f, inf,   -inf,
                                std::numeric_limits<float>::quiet_NaN(), 0.99999994f, -0.99999994f, 8191.5f,
                                1.0f,   1.0f,    1.0f,  1.0f,           1.0f,  1.0f,   1.0f,  1.0f,
                                1.0f,   1.0f,    1.0f,  1.0f,           1.0f,  1.0f,   1.0f,  1.0f};
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    for (int n = 1; n <= int(x.size()); ++n) {
      std::vector<float> out(static_cast<size_t>(n));
      WaveTableLookupCubic(T, out.data(), x.data(), n);
    }
    std::vector<float> out(x.size());
    WaveTableLookupCubic(T, out.data(), x.data(), int(x.size()));
    for (size_t i = 12; i < x.size(); ++i) EXPECT_EQ(out[i], T[0]) << level << " " << i;
    float one = 0.0f;
    WaveTableLookupCubic(T, &one, x.data() + 12, 1);
    EXPECT_EQ(one, T[0]) << level;
  }
}
