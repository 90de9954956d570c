#include "library/kernels/ZVectorProducts.h"
#include "library/kernels/testing/ZKernelLevels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Floats = std::vector<float>;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The examples hold at every level the machine has.
class ZVectorProductsAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    ForceKernelLevelForTesting(GetParam());
  }
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

TEST_P(ZVectorProductsAtEveryLevel, ProductsOfTwoSignals) {
  const Floats ab = {3.0f, -2.0f};
  Floats out(2), acc = {1.0f, -1.0f};
  ScaledProduct(out.data(), ab.data(), ab.data(), 2, 0.5f);
  EXPECT_EQ(out, (Floats{4.5f, 2.0f}));
  AddScaledProduct(acc.data(), ab.data(), ab.data(), 2, 0.5f);
  EXPECT_EQ(acc, (Floats{5.5f, 1.0f}));

  const Floats x = {1.0f, 2.0f}, y = {3.0f, 4.0f};
  ConjugateProduct(out.data(), x.data(), y.data(), 1);
  EXPECT_EQ(out, (Floats{11.0f, 2.0f}));
  Floats same = {3.0f, 4.0f};
  ConjugateProduct(same.data(), same.data(), same.data(), 1);
  EXPECT_EQ(same, (Floats{25.0f, 0.0f}));

  Floats p = {-2.0f, 0.5f};
  FourthPower(p.data(), p.data(), 2);
  EXPECT_EQ(p, (Floats{16.0f, 0.0625f}));
}

// A spectrum times its own conjugate is its power with an exactly zero imaginary part,
// over enough pairs for the vector steps and a tail.
TEST_P(ZVectorProductsAtEveryLevel, PowerSpectrumInPlace) {
  const int pairs = 21;
  Floats s = KernelTestSignal(2 * pairs, 3);
  const Floats before = s;
  ConjugateProduct(s.data(), s.data(), s.data(), pairs);
  for (int m = 0; m < pairs; ++m) {
    const float re = before[size_t(2 * m)], im = before[size_t(2 * m + 1)];
    EXPECT_NEAR(s[size_t(2 * m)], re * re + im * im, 1e-6f * (re * re + im * im)) << m;
    EXPECT_EQ(s[size_t(2 * m + 1)], 0.0f) << m;
  }
}

TEST_P(ZVectorProductsAtEveryLevel, SumsOfSquaresAcrossChannels) {
  const Floats c0 = {1.0f, 2.0f}, c1 = {2.0f, 0.0f}, c2 = {2.0f, 1.0f};
  const float* channels[] = {c0.data(), c1.data(), c2.data()};
  Floats out(2);
  ChannelSumOfSquares(out.data(), channels, 3, 2);
  EXPECT_EQ(out, (Floats{9.0f, 5.0f}));
  ChannelSumOfSquares(out.data(), channels, 2, 2);
  EXPECT_EQ(out, (Floats{5.0f, 4.0f}));
  ChannelSumOfSquares(out.data(), channels, 1, 2);
  EXPECT_EQ(out, (Floats{1.0f, 4.0f}));
  ChannelSumOfSquaresScaled(out.data(), channels, 2, 2, 0.5f);
  EXPECT_EQ(out, (Floats{2.5f, 2.0f}));
  ChannelSumOfSquaresScaled(out.data(), channels, 3, 2, 0.5f);
  EXPECT_EQ(out, (Floats{4.5f, 2.5f}));

  // From three channels on, a factor of 0 clears even infinite sums.
  const Floats loud = {kInf, 1.0f, -kInf, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
  const float* wide[] = {loud.data(), loud.data(), loud.data(), loud.data()};
  Floats zeros(10, 42.0f);
  for (int n : {3, 4}) {
    ChannelSumOfSquaresScaled(zeros.data(), wide, n, 10, 0.0f);
    for (float z : zeros) EXPECT_TRUE(SameFloat(z, 0.0f)) << n;
  }
  // The first channel may be the output.
  Floats first = {1.0f, 2.0f};
  const float* own[] = {first.data(), c1.data(), c2.data()};
  ChannelSumOfSquares(first.data(), own, 3, 2);
  EXPECT_EQ(first, (Floats{9.0f, 5.0f}));
}

TEST_P(ZVectorProductsAtEveryLevel, EmptyCountsWriteNothing) {
  for (int count : {0, -5}) {
    float a = 42.0f;
    const float x = 2.0f;
    const float* channels[] = {&x, &x, &x};
    ScaledProduct(&a, &x, &x, count, 1.0f);
    AddScaledProduct(&a, &x, &x, count, 1.0f);
    ConjugateProduct(&a, &x, &x, count);
    FourthPower(&a, &x, count);
    for (int n : {1, 2, 3}) {
      ChannelSumOfSquares(&a, channels, n, count);
      ChannelSumOfSquaresScaled(&a, channels, n, count, 0.0f);
    }
    EXPECT_EQ(a, 42.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ZVectorProductsAtEveryLevel,
                         ::testing::ValuesIn(KernelLevelsOnThisMachine()));

TEST(ZVectorProducts, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  std::vector<ZKernelCase> cases = {
      KernelCase("ScaledProduct", g_ScaledProduct, ScaledProductScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.7f); }),
      KernelCase("ScaledProduct squared in place", g_ScaledProduct, ScaledProductScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(0), a.F(0), n, 1.3f); }),
      KernelCase("AddScaledProduct", g_AddScaledProduct, AddScaledProductScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.7f); }, Fused(8)),
      KernelCase("AddScaledProduct onto a factor", g_AddScaledProduct, AddScaledProductScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(0), a.F(1), n, -1.1f); }, Fused(8)),
      KernelCase("ConjugateProduct", g_ConjugateProduct, ConjugateProductScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n / 2); }),
      KernelCase("ConjugateProduct in place", g_ConjugateProduct, ConjugateProductScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(0), a.F(0), n / 2); }),
      KernelCase("ConjugateProduct into y", g_ConjugateProduct, ConjugateProductScalar,
                 [](auto f, A& a, int n) { f(a.F(1), a.F(0), a.F(1), n / 2); }),
      KernelCase("FourthPower", g_FourthPower, FourthPowerScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }),
      KernelCase("FourthPower in place", g_FourthPower, FourthPowerScalar,
                 [](auto f, A& a, int n) { f(a.F(0), a.F(0), n); }),
  };
  for (int channels = 1; channels <= 5; ++channels) {
    const std::string c = std::to_string(channels);
    // Channels are arrays 1 .. channels; the output is array 0 or the first channel.
    for (int first : {0, 1}) {
      const std::string where = first ? " into the first channel" : "";
      cases.push_back(KernelCase(
          "ChannelSumOfSquares " + c + where, g_ChannelSumOfSquares, ChannelSumOfSquaresScalar,
          [=](auto f, A& a, int n) {
            const float* list[] = {a.F(1), a.F(2), a.F(3), a.F(4), a.F(5)};
            f(a.F(first), list, channels, n);
          },
          Fused(32)));
      for (float k : {0.25f, 0.0f, 1.0f}) {
        cases.push_back(KernelCase(
            "ChannelSumOfSquaresScaled " + c + where + " k " + std::to_string(k), g_ChannelSumOfSquaresScaled,
            ChannelSumOfSquaresScaledScalar,
            [=](auto f, A& a, int n) {
              const float* list[] = {a.F(1), a.F(2), a.F(3), a.F(4), a.F(5)};
              f(a.F(first), list, channels, n, k);
            },
            Fused(32)));
      }
    }
  }
  RunKernelCopyTests(cases);
}

} // namespace
