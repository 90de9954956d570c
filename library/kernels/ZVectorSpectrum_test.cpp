/*
 * Tests the swap, the moving average and the geometric tilt in two stages. The parameterised tests
 * call the public wrappers with one kernel level forced at a time and compare the results with
 * hand-worked values or directly computed formulas. The final test builds a list of cases, each
 * pairing a kernel pointer with its scalar reference and the emulated AVX-512 copy, and hands the
 * list to the shared copy tester.
 */
#include "library/kernels/ZVectorSpectrum.h"
#include "library/kernels/testing/ZKernelLevels.h"

#include "library/kernels/testing/ZGuardedFloats.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorSpectrumAvx512Emulated_test.cpp).
ZVECTOR_SPECTRUM_COPIES(Avx512Emulated)

namespace {

using Floats = std::vector<float>;

// Runs each test body once per level in the instantiation list below, with that level forced for
// the duration of the test.
class ZVectorSpectrumAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    ForceKernelLevelForTesting(GetParam());
  }
  // The level is set through a free function and not held by the fixture, so it has to be reset
  // here or it would carry over into later tests.
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

// The output starts at 99, so an element the kernel fails to write shows up in the comparison.
Floats Average(const Floats& src, int window, bool clamp) {
  Floats dst(src.size(), 99.0f);
  CentredMovingAverage(dst.data(), src.data(), int(src.size()), window, clamp);
  return dst;
}

TEST_P(ZVectorSpectrumAtEveryLevel, MovingAverageExamples) {
  // Ends are divided by the full window: the first is (0 + 1 + 2) / 3 = 1 and the last (4 + 5 + 0)
  // / 3 = 3.
  EXPECT_EQ(Average({1, 2, 3, 4, 5}, 3, false), (Floats{1, 2, 3, 4, 3}));
  // An even window leans to the left and covers j - 1 and j, so the first result is (0 + 2) / 2 =
  // 1.
  EXPECT_EQ(Average({2, 4, 6, 8}, 2, false), (Floats{1, 3, 5, 7}));
  const Floats s = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
  // The window reaches three places to each side: element 0 sees 1 + 2 + 4 + 8 = 15, elements 1 to
  // 3 see all 31, and element 4 misses only the first value, leaving 30.
  const Floats wide = Average(s, 7, false); // cut off at both ends, still divided by 7
  const float all = 31.0f / 7.0f;
  EXPECT_FLOAT_EQ(wide[0], 15.0f / 7.0f);
  EXPECT_FLOAT_EQ(wide[1], all);
  EXPECT_FLOAT_EQ(wide[2], all);
  EXPECT_FLOAT_EQ(wide[3], all);
  EXPECT_FLOAT_EQ(wide[4], 30.0f / 7.0f);

  const Floats negative = Average({-1, -1, -1}, 3, false);
  EXPECT_NEAR(negative[0], -0.66667f, 1e-5f);
  EXPECT_EQ(negative[1], -1.0f);
  EXPECT_NEAR(negative[2], -0.66667f, 1e-5f);
  EXPECT_EQ(Average({-1, -1, -1}, 3, true), (Floats{0, 0, 0}));

  const float inf = std::numeric_limits<float>::infinity();
  // With a window of 1 every output must be its own source value. The infinities matter because
  // subtracting one from a running sum that contains it would leave NaN for the elements after it.
  const Floats copy = {3.0f, -inf, 0.5f, inf, -2.0f, 1e-40f};
  const Floats once = Average(copy, 1, false);
  for (size_t i = 0; i < copy.size(); ++i) EXPECT_TRUE(SameFloat(once[i], copy[i])) << i;
}

// Against the defining sum, for windows shorter than, equal to and longer than the array;
// the source sits between inaccessible pages, so nothing outside it is read.
TEST_P(ZVectorSpectrumAtEveryLevel, MovingAverageMatchesTheWindowSum) {
  for (int n : {1, 2, 5, 17, 64}) {
    ZGuardedFloats g{size_t(n)};
    float* src = g.AtEnd();
    const Floats values = KernelTestSignal(n, uint32_t(n));
    for (int i = 0; i < n; ++i) src[i] = values[size_t(i)];
    for (int w : {1, 2, 3, 4, 7, 16, 17, 63, 64, 65, 200}) {
      for (bool clamp : {false, true}) {
        Floats dst(static_cast<size_t>(n));
        CentredMovingAverage(dst.data(), src, n, w, clamp);
        for (int j = 0; j < n; ++j) {
          double sum = 0;
          // For w = 4 this covers j - 2 to j + 1, for w = 3 it covers j - 1 to j + 1; positions
          // outside the array add zero.
          for (int i = j - w / 2; i < j + (w + 1) / 2; ++i) sum += (i >= 0 && i < n) ? double(src[i]) : 0.0;
          double expected = sum / w;
          if (clamp && expected < 0) expected = 0;
          ASSERT_NEAR(dst[size_t(j)], expected, 1e-5) << n << " " << w << " " << j;
        }
      }
    }
  }
}

TEST_P(ZVectorSpectrumAtEveryLevel, GeometricScaleAndSwap) {
  Floats ones(5, 1.0f), out(5);
  ScaleGeometric(out.data(), ones.data(), 5, 2.0);
  EXPECT_EQ(out, (Floats{1, 2, 4, 8, 16}));
  // In place is allowed because each element is read before it is written and no later element
  // depends on it.
  ScaleGeometric(ones.data(), ones.data(), 5, 2.0);
  EXPECT_EQ(ones, (Floats{1, 2, 4, 8, 16}));

  // A display tilt over 1024 points, against the power formed directly.
  const double ratio = std::exp(6.0 * 0.0011204639902226592);
  const Floats spectrum = KernelTestSignal(1024, 9);
  Floats tilted(1024);
  ScaleGeometric(tilted.data(), spectrum.data(), 1024, ratio);
  for (size_t i = 0; i < 1024; ++i) {
    // The tolerance is relative, since the kernel reaches ratio^i through up to 1023 rounded
    // multiplications and then rounds to float.
    const double expected = spectrum[i] * std::pow(ratio, double(i));
    ASSERT_NEAR(tilted[i], expected, 1e-6 * std::fabs(expected)) << i;
  }

  // Eleven elements cannot be covered by whole vectors of 4, 8 or 16 floats alone, so the leftover
  // elements are exercised as well.
  Floats a = KernelTestSignal(11, 1), b = KernelTestSignal(11, 2);
  const Floats a0 = a, b0 = b;
  SwapArrays(a.data(), b.data(), 11);
  EXPECT_EQ(a, b0);
  EXPECT_EQ(b, a0);
}

TEST_P(ZVectorSpectrumAtEveryLevel, EmptyCountsWriteNothing) {
  // The negative count guards against code that tests only for zero or treats the count as
  // unsigned.
  for (int count : {0, -3}) {
    float a = 42.0f, b = 7.0f;
    const float src = 1.0f;
    SwapArrays(&a, &b, count);
    CentredMovingAverage(&a, &src, count, 3, true);
    ScaleGeometric(&a, &src, count, 2.0);
    EXPECT_EQ(a, 42.0f);
    EXPECT_EQ(b, 7.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ZVectorSpectrumAtEveryLevel,
                         ::testing::ValuesIn(KernelLevelsOnThisMachine()));

TEST(ZVectorSpectrum, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // Ratios this close to 1 keep the powers well within float range on long arrays: 1.0007^10000 is
  // only about 1,100. The second tilt case passes the same array as source and destination.
  std::vector<ZKernelCase> cases = {
      LevelKernelCase("SwapArrays", g_SwapArrays, SwapArraysScalar, ReferenceAtEveryLevel(SwapArraysScalar, SwapArraysAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }),
      LevelKernelCase("ScaleGeometric", g_ScaleGeometric, ScaleGeometricScalar, ReferenceAtEveryLevel(ScaleGeometricScalar, ScaleGeometricAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 1.0007); }),
      LevelKernelCase("ScaleGeometric in place", g_ScaleGeometric, ScaleGeometricScalar, ReferenceAtEveryLevel(ScaleGeometricScalar, ScaleGeometricAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, 0.9993); }),
  };
  // Mixes odd and even windows with very long ones, so that the sums are compared both where the
  // window fits the array and where it hangs over the ends.
  for (int window : {1, 2, 3, 8, 255, 2000}) {
    for (bool clamp : {false, true}) {
      // The lambda captures window and clamp by value because the case runs only after both loops
      // have ended.
      cases.push_back(LevelKernelCase("CentredMovingAverage " + std::to_string(window) + (clamp ? " clamped" : ""),
                                      g_CentredMovingAverage, CentredMovingAverageScalar,
                                      ReferenceAtEveryLevel(CentredMovingAverageScalar, CentredMovingAverageAvx512Emulated),
                                      [=](auto f, A& a, int n) { f(a.F(0), a.F(1), n, window, clamp); }));
    }
  }
  RunKernelCopyTests(cases);
}

} // namespace
