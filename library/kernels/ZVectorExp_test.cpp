#include "library/kernels/ZVectorExp.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The AVX levels' exponential (both levels step four doubles at a time): blocks of eight,
// then of four, each through the fused series when all its values lie inside the series'
// range and through the reference otherwise; the rest through the reference.
void ExpInPlaceModel(double* x, int count) {
  using namespace zexp;
  auto inside = [x](int from, int n) {
    for (int k = from; k < from + n; ++k)
      if (!(std::fabs(x[k]) <= kLimit)) return false;
    return true;
  };
  auto series = [](double v) {
    const double t = std::fma(v, kStepsPerLn2, kShifter);
    const double n = t - kShifter;
    const double r = std::fma(-n, kStepLow, std::fma(-n, kStepHigh, v));
    const double r2 = r * r;
    double h = kSeries[0];
    for (int j = 1; j < 4; ++j) h = std::fma(h, r, kSeries[j]);
    const double q = std::fma(h, r2, r);
    const int64_t steps = std::bit_cast<int64_t>(t) - std::bit_cast<int64_t>(kShifter);
    const double step = kPow2Steps[steps & (kSteps - 1)];
    const uint64_t biased = uint64_t(steps + kStepBias) >> 6;
    return std::fma(step, q, step) * std::bit_cast<double>(biased << 52);
  };
  int i = 0;
  for (const int block : {8, 4}) {
    for (; i + block <= count; i += block) {
      if (!inside(i, block)) {
        ExpInPlaceScalar(x + i, block);
        continue;
      }
      for (int k = i; k < i + block; ++k) x[k] = series(x[k]);
    }
  }
  if (i < count) ExpInPlaceScalar(x + i, count - i);
}

// Within two units in the last place of std::exp over the series' range; beyond it,
// infinities and NaN as std::exp gives them.
TEST(ZVectorExp, FollowsTheExponential) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    std::vector<double> x;
    for (double v = -707.9; v < 708.0; v += 0.731) x.push_back(v);
    const size_t inside = x.size();
    const double inf = std::numeric_limits<double>::infinity();
    x.insert(x.end(), {-800.0, 710.0, -inf, inf, std::numeric_limits<double>::quiet_NaN(), 0.0});
    std::vector<double> y = x;
    ExpInPlace(y.data(), int(y.size()));
    for (size_t i = 0; i < inside; ++i) {
      const double want = std::exp(x[i]);
      EXPECT_NEAR(y[i], want, 2.0 * want * 0x1p-52) << level << " " << x[i];
    }
    EXPECT_EQ(y[inside], std::exp(-800.0));
    EXPECT_EQ(y[inside + 1], inf);
    EXPECT_EQ(y[inside + 2], 0.0);
    EXPECT_EQ(y[inside + 3], inf);
    EXPECT_TRUE(std::isnan(y[inside + 4]));
    EXPECT_EQ(y[inside + 5], 1.0);
  }
}

TEST(ZVectorExp, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  RunKernelCopyTests({
      // Every copy equals its level's model; the models stay within a unit or two in the last
      // place of values up to 2, the data's largest.
      LevelKernelCase("ExpInPlace", g_ExpInPlace, ExpInPlaceScalar,
                      ZLevelModels<ZExpInPlaceFn>{ExpInPlaceModel, ExpInPlaceModel, ExpInPlaceAvx512Emulated},
                      [](auto f, A& a, int n) { f(a.D(0), n); }, {1e-14, 0}),
  });
}

} // namespace
