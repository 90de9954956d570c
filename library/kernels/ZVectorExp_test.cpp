#include "library/kernels/ZVectorExp.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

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
      HalvesCase("ExpInPlace", g_ExpInPlace, ExpInPlaceScalar, ExpInPlaceAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.D(0), n); }, {1e-14, 0}),
  });
}

} // namespace
