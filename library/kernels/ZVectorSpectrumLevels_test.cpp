#include "library/kernels/ZVectorSpectrumLevels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The AVX levels' logarithm (both levels step eight floats at a time): the reference's
// operations with the nine steps of the polynomial fused, over the first count - count % 8
// values; the rest through the reference.
void LogFlooredModel(float* x, int count, float floor) {
  const int lanes = count > 0 ? count & ~7 : 0;
  for (int i = 0; i < lanes; ++i) {
    float v = x[i] > floor ? x[i] : floor;
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    float e = float(int32_t(bits >> 23) - 126);
    v = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F000000u);
    if (v < 0.707106781186547524f) {
      e = e - 1.0f;
      v = (v - 1.0f) + v;
    } else {
      v = v - 1.0f;
    }
    const float z = v * v;
    float y = 7.0376836292e-2f;
    for (const float c : {-1.1514610310e-1f, 1.1676998740e-1f, -1.2420140846e-1f, 1.4249322787e-1f, -1.6668057665e-1f,
                          2.0000714765e-1f, -2.4999993993e-1f, 3.3333331174e-1f})
      y = std::fma(y, v, c);
    y = (y * v) * z;
    y = y + e * -2.12194440e-4f;
    y = y - z * 0.5f;
    v = v + y;
    x[i] = v + e * 0.693359375f;
  }
  if (lanes < count) LogFlooredScalar(x + lanes, count - lanes, floor);
}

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
  const ZLevelModels<ZLogFlooredFn> logModels{LogFlooredModel, LogFlooredModel, LogFlooredAvx512Emulated};
  RunKernelCopyTests({
      HalvesCase("PackedMagnitudes", g_PackedMagnitudes, PackedMagnitudesScalar, PackedMagnitudesAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n / 2, 0.37f); }),
      // Every copy equals its level's model; the models stay within a few units in the last
      // place of results up to ln(2^128) = 88.7.
      LevelKernelCase("LogFloored", g_LogFloored, LogFlooredScalar, logModels,
                      [](auto f, A& a, int n) { f(a.F(0), n, 1e-10f); }, Fused(100)),
      LevelKernelCase("LogFloored, floor 0.5", g_LogFloored, LogFlooredScalar, logModels,
                      [](auto f, A& a, int n) { f(a.F(0), n, 0.5f); }, Fused(100)),
  });
}

} // namespace
