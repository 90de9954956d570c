#include "library/kernels/ZVectorConvolve.h"
#include "library/kernels/testing/ZKernelLevels.h"

#include "library/kernels/testing/ZGuardedFloats.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Floats = std::vector<float>;

class ZVectorConvolveAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    ForceKernelLevelForTesting(GetParam());
  }
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

// Against a double-precision convolution, with the history starting at an inaccessible
// page, so exactly taps - 1 samples before x[0] may be read.
TEST_P(ZVectorConvolveAtEveryLevel, EqualsTheDirectConvolution) {
  for (int taps = 16; taps <= 256; taps += 16) {
    const Floats h = KernelTestSignal(taps, uint32_t(taps));
    for (int count = 1; count <= 131; count += (count < 40 ? 1 : 13)) {
      ZGuardedFloats g{size_t(taps - 1 + count)};
      float* x = g.AtStart() + (taps - 1);
      const Floats signal = KernelTestSignal(taps - 1 + count, uint32_t(count));
      for (int i = 0; i < taps - 1 + count; ++i) x[i - (taps - 1)] = signal[size_t(i)];
      const Floats start = KernelTestSignal(count, 77);
      Floats out = start;
      ConvolveAccumulate(x, out.data(), count, h.data(), taps);
      for (int i = 0; i < count; ++i) {
        double exact = start[size_t(i)], magnitude = std::fabs(exact);
        for (int k = 0; k < taps; ++k) {
          exact += double(h[size_t(k)]) * double(x[i - k]);
          magnitude += std::fabs(double(h[size_t(k)]) * double(x[i - k]));
        }
        ASSERT_NEAR(out[size_t(i)], exact, 1e-6 * magnitude) << taps << " " << count << " " << i;
      }
    }
  }
}

// A unit impulse at d adds the input delayed by d, in the vector part and the tail alike.
TEST_P(ZVectorConvolveAtEveryLevel, UnitImpulseDelays) {
  const int taps = 32, count = 71;
  const Floats signal = KernelTestSignal(taps - 1 + count, 5);
  const float* x = signal.data() + taps - 1;
  for (int d : {0, 1, 3, 15, 16, 31}) {
    Floats h(taps, 0.0f), out(size_t(count), 0.0f);
    h[size_t(d)] = 1.0f;
    ConvolveAccumulate(x, out.data(), count, h.data(), taps);
    for (int i = 0; i < count; ++i) ASSERT_EQ(out[size_t(i)], x[i - d]) << d << " " << i;
    Floats twice = out;
    ConvolveAccumulate(x, twice.data(), count, h.data(), taps);
    for (int i = 0; i < count; ++i) ASSERT_EQ(twice[size_t(i)], 2.0f * x[i - d]) << d << " " << i;
  }
}

TEST_P(ZVectorConvolveAtEveryLevel, NoTapsOrNoOutputsChangeNothing) {
  const Floats x(40, 1.0f), h(16, 1.0f);
  Floats out(8, 3.0f);
  ConvolveAccumulate(x.data() + 20, out.data(), 8, h.data(), 0);
  ConvolveAccumulate(x.data() + 20, out.data(), 0, h.data(), 16);
  ConvolveAccumulate(x.data() + 20, out.data(), -2, h.data(), 16);
  EXPECT_EQ(out, Floats(8, 3.0f));
}

INSTANTIATE_TEST_SUITE_P(Levels, ZVectorConvolveAtEveryLevel,
                         ::testing::ValuesIn(KernelLevelsOnThisMachine()));

// The SSE2 copy keeps the reference's grouping: its outputs equal it bit for bit.
TEST(ZVectorConvolve, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  std::vector<ZKernelCase> cases;
  for (int taps : {16, 48, 256}) {
    // Arrays of n: outputs in array 0; x is array 1 from its element taps - 1 on, the
    // taps array 2 (its first taps elements; counts below taps give no outputs).
    cases.push_back(KernelCase(
        "ConvolveAccumulate " + std::to_string(taps), g_ConvolveAccumulate, ConvolveAccumulateScalar,
        [taps](auto f, A& a, int n) {
          f(a.F(1) + (n >= taps ? taps - 1 : 0), a.F(0), n - (taps - 1), a.F(2), taps);
        },
        ZKernelTolerance{1e-3, 0}));
  }
  RunKernelCopyTests(cases);
}

} // namespace
