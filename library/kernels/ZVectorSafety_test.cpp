/*
 * Tests the peak and clamp kernels first on hand-picked blocks of special values, through the
 * dispatching functions, and then copy against scalar reference on generated arrays. Neither
 * kernel rounds, so no models or tolerances are needed.
 */
#include "library/kernels/ZVectorSafety.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(ZVectorSafety, PeakMagnitude) {
  struct Case {
    std::vector<float> block;
    float expected;
  };
  const Case cases[] = {
      {{}, 0.0f},
      {{-0.0f, 0.0f}, 0.0f},
      {{0.25f, -0.75f, 0.5f}, 0.75f},
      {{1e-9f, -2e-9f}, 2e-9f},
      {{1.0f, -kInf, 2.0f}, kInf},
      {{1.0f, kNaN, 2.0f}, kInf},
      {{-kNaN}, kInf},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(SameFloat(PeakMagnitude(c.block.data(), int(c.block.size())), c.expected)) << c.block.size();
  // Past the unrolled groups and in the tail alike.
  for (int at : {0, 37, 63, 64, 100, 1026}) {
    // 1027 is 1024 + 3: the unrolled groups of 16 or 32 floats take the first 1024 elements, and
    // index 1026 lands in the single-element tail. The other positions fall in different lanes and
    // groups, so a running maximum lost in merging would show.
    std::vector<float> block(1027, 0.5f);
    block[size_t(at)] = -3.0f;
    EXPECT_EQ(PeakMagnitude(block.data(), 1027), 3.0f) << at;
    block[size_t(at)] = kNaN;
    EXPECT_EQ(PeakMagnitude(block.data(), 1027), kInf) << at;
  }
  const float loud = 7.0f;
  // The element is 7, so a result of 0 shows that a negative count reads nothing.
  EXPECT_EQ(PeakMagnitude(&loud, -4), 0.0f);
}

TEST(ZVectorSafety, ClampToSafety) {
  // Negative zero lies within the limit and passes through, while NaN of either sign becomes 0 and
  // the infinities become the bounds.
  const std::vector<float> in{0.5f, -0.0f, 1e6f, -1e6f, kInf, -kInf, kNaN, -kNaN, 100000.0f, -99999.5f};
  const std::vector<float> expected{0.5f, -0.0f, 1e5f, -1e5f, 1e5f, -1e5f, 0.0f, 0.0f, 100000.0f, -99999.5f};
  std::vector<float> out(in.size(), 9.0f);
  ClampToSafety(out.data(), in.data(), int(in.size()), 100000.0f);
  for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(SameFloat(out[i], expected[i])) << i;
}

TEST(ZVectorSafety, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  const ZKernelData wide = ZKernelData::Wide;
  // The in-place clamp uses the same array for input and output, which the kernel permits.
  RunKernelCopyTests({
      HalvesCase("PeakMagnitude", g_PeakMagnitude, PeakMagnitudeScalar, PeakMagnitudeAvx512Emulated,
                 [](auto f, A& a, int n) { return f(a.F(0), n); }),
      HalvesCase("PeakMagnitude wide", g_PeakMagnitude, PeakMagnitudeScalar, PeakMagnitudeAvx512Emulated,
                 [](auto f, A& a, int n) { return f(a.F(0), n); }, {}, wide),
      HalvesCase("ClampToSafety", g_ClampToSafety, ClampToSafetyScalar, ClampToSafetyAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 1.5f); }, {}, wide),
      HalvesCase("ClampToSafety in place", g_ClampToSafety, ClampToSafetyScalar, ClampToSafetyAvx512Emulated,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, 100000.0f); }, {}, wide),
  });
}

} // namespace
