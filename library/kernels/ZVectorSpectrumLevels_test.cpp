#include "library/kernels/ZVectorSpectrumLevels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ZVectorSpectrumLevels, MagnitudesOfPairs) {
  const std::vector<float> packed = {3.0f, 4.0f, -5.0f, 12.0f, 0.0f, -2.0f};
  std::vector<float> out(3);
  PackedMagnitudes(packed.data(), out.data(), 3, 0.5f);
  EXPECT_EQ(out, (std::vector<float>{2.5f, 6.5f, 1.0f}));
}

// Within a few units in the last place of the logarithm over many octaves; NaN, zero
// and negative values give the floor's logarithm.
TEST(ZVectorSpectrumLevels, LogFollowsTheLogarithmAndFloorsTheRest) {
  std::vector<float> x;
  for (float v = 1.1e-10f; v < 1e30f; v *= 1.37f) x.push_back(v);
  const size_t values = x.size();
  x.insert(x.end(), {std::numeric_limits<float>::quiet_NaN(), 0.0f, -3.0f, 1e-20f});
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    std::vector<float> y = x;
    LogFloored(y.data(), int(y.size()), 1e-10f);
    for (size_t i = 0; i < values; ++i) {
      const double want = std::log(double(x[i]));
      EXPECT_NEAR(y[i], want, 4.0 * std::fabs(want) * 0x1p-24 + 1e-7) << level << " " << x[i];
    }
    for (size_t i = values; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], -23.02585f) << level << " " << i;
  }
}

TEST(ZVectorSpectrumLevels, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  RunKernelCopyTests({
      HalvesCase("PackedMagnitudes", g_PackedMagnitudes, PackedMagnitudesScalar, PackedMagnitudesAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n / 2, 0.37f); }),
      // Results up to ln(2^128) = 88.7: a few units in the last place of that.
      HalvesCase("LogFloored", g_LogFloored, LogFlooredScalar, LogFlooredAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), n, 1e-10f); },
                 Fused(100)),
      HalvesCase("LogFloored, floor 0.5", g_LogFloored, LogFlooredScalar, LogFlooredAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), n, 0.5f); }, Fused(100)),
  });
}

} // namespace
