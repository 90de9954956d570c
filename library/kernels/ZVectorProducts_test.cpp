/*
 * Checks the product and sum-of-squares kernels in two ways. Small worked examples go through the
 * public functions once per instruction-set level, which the parameterized fixture forces before a
 * test body and releases after it. The later tests compare the copies with the scalar references
 * or, where a copy fuses a multiplication into an addition, with model functions that spell out
 * which product is rounded first. The models and the emulated AVX-512 body are bundled per kernel,
 * joined with a lambda that fixes the arguments and aliasing, and handed to the shared copy tester
 * in one list.
 */
#include "library/kernels/ZVectorProducts.h"
#include "library/kernels/testing/ZKernelLevels.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorProductsAvx512Emulated_test.cpp).
ZVECTOR_PRODUCTS_COPIES(Avx512Emulated)

namespace {

using Floats = std::vector<float>;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The examples hold at every level the machine has.
class ZVectorProductsAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    // The forced level is state shared beyond this object, so TearDown has to undo it or the next
    // test would run at this level.
    ForceKernelLevelForTesting(GetParam());
  }
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

TEST_P(ZVectorProductsAtEveryLevel, ProductsOfTwoSignals) {
  const Floats ab = {3.0f, -2.0f};
  Floats out(2), acc = {1.0f, -1.0f};
  // 3 * 3 * 0.5 = 4.5 and -2 * -2 * 0.5 = 2. Every value and intermediate here is exact in float,
  // so fused and separately rounded copies must agree and EXPECT_EQ holds at each level.
  ScaledProduct(out.data(), ab.data(), ab.data(), 2, 0.5f);
  EXPECT_EQ(out, (Floats{4.5f, 2.0f}));
  AddScaledProduct(acc.data(), ab.data(), ab.data(), 2, 0.5f);
  EXPECT_EQ(acc, (Floats{5.5f, 1.0f}));

  const Floats x = {1.0f, 2.0f}, y = {3.0f, 4.0f};
  // The count is in (real, imaginary) pairs, so 1 covers two floats. With x = 1 + 2i and y = 3 +
  // 4i the real part is 1 * 3 + 2 * 4 = 11 and the imaginary part 3 * 2 - 4 * 1 = 2: it is y that
  // gets conjugated.
  ConjugateProduct(out.data(), x.data(), y.data(), 1);
  EXPECT_EQ(out, (Floats{11.0f, 2.0f}));
  Floats same = {3.0f, 4.0f};
  // All three pointers are equal, so both parts must be read before either is written: 9 + 16 =
  // 25, and 12 - 12 = 0.
  ConjugateProduct(same.data(), same.data(), same.data(), 1);
  EXPECT_EQ(same, (Floats{25.0f, 0.0f}));

  Floats p = {-2.0f, 0.5f};
  FourthPower(p.data(), p.data(), 2);
  EXPECT_EQ(p, (Floats{16.0f, 0.0625f}));
}

// A spectrum times its own conjugate is its power, over enough pairs for the vector steps
// and a tail. The imaginary part is exactly zero where the products are rounded (SSE2)
// and the rounding error of one product where the other is fused into it (AVX).
TEST_P(ZVectorProductsAtEveryLevel, PowerSpectrumInPlace) {
  // 42 floats are no multiple of 4, 8 or 16, so a remainder is left at each of these vector
  // widths.
  const int pairs = 21;
  Floats s = KernelTestSignal(2 * pairs, 3);
  // The call overwrites its input, so the expected values need this copy.
  const Floats before = s;
  ConjugateProduct(s.data(), s.data(), s.data(), pairs);
  const bool fused = KernelCopyForLevel(KernelDispatchLevel()) != ZKernelCopy::Sse2;
  for (int m = 0; m < pairs; ++m) {
    const float re = before[size_t(2 * m)], im = before[size_t(2 * m + 1)];
    EXPECT_NEAR(s[size_t(2 * m)], re * re + im * im, 1e-6f * (re * re + im * im)) << m;
    // The inner product is rounded to float, then subtracted from the unrounded one. For re = im =
    // 1 + 2^-23 the exact product is 1 + 2^-22 + 2^-46, the rounded one 1 + 2^-22, and 2^-46
    // remains.
    if (fused) EXPECT_EQ(s[size_t(2 * m + 1)], std::fma(re, im, -(im * re))) << m;
    else EXPECT_EQ(s[size_t(2 * m + 1)], 0.0f) << m;
  }
}

TEST_P(ZVectorProductsAtEveryLevel, SumsOfSquaresAcrossChannels) {
  const Floats c0 = {1.0f, 2.0f}, c1 = {2.0f, 0.0f}, c2 = {2.0f, 1.0f};
  const float* channels[] = {c0.data(), c1.data(), c2.data()};
  Floats out(2);
  // Per element over the channels: 1 + 4 + 4 = 9 and 4 + 0 + 1 = 5. The smaller channel counts
  // below use the same list and leave its last entries out.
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
  // Infinity times 0 is NaN, so a plain multiplication by the factor would fail here. One and two
  // channels are left out because there the factor is simply multiplied in, as SumOfSquaresModel
  // shows.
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
  // Counts are signed, and a negative one has to behave like 0. Factor 0 is included below because
  // clearing the output must respect the count too.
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

// The models of the AVX copies (both levels compute alike; they differ in stepping).
void AddScaledProductModel(float* acc, const float* a, const float* b, int count, float k) {
  // a[i] * k is rounded on its own, then its product with b[i] is added in one rounding. Grouping
  // the factors differently could change the last bit.
  for (int i = 0; i < count; ++i) acc[i] = std::fma(a[i] * k, b[i], acc[i]);
}

void ConjugateProductModel(float* out, const float* x, const float* y, int pairs) {
  for (int m = 0; m < pairs; ++m) {
    // All four inputs are read before the first write, so the model also serves the cases where
    // out is x or y.
    const float xr = x[2 * m], xi = x[2 * m + 1], yr = y[2 * m], yi = y[2 * m + 1];
    out[2 * m] = std::fma(yi, xi, yr * xr);
    out[2 * m + 1] = std::fma(yr, xi, -(yi * xr));
  }
}

template <bool Scaled>
void SumOfSquaresModel(float* out, const float* const* channels, int channelCount, int count, float k) {
  // From three channels on, the expected result is the scalar reference itself; only one and two
  // channels have a separate formula below.
  if (channelCount > 2) {
    if (Scaled) ChannelSumOfSquaresScaledScalar(out, channels, channelCount, count, k);
    else ChannelSumOfSquaresScalar(out, channels, channelCount, count);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const float x0 = channels[0][i];
    float s = x0 * x0;
    // The first channel's square is already rounded and the second is fused onto it, so exchanging
    // the channels can change the last bit. A single channel involves no fusing.
    if (channelCount == 2) s = std::fma(channels[1][i], channels[1][i], s);
    out[i] = Scaled ? s * k : s;
  }
}

// Adapts the template to the signature without a factor; the 1.0f is never used when Scaled is
// false.
void SumOfSquaresModelPlain(float* out, const float* const* channels, int channelCount, int count) {
  SumOfSquaresModel<false>(out, channels, channelCount, count, 1.0f);
}

TEST(ZVectorProducts, OverlappingOutputsReadWhatTheReferenceReads) {
  // An output one element after its channel: each element reads the square just written.
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    if (KernelCopyForLevel(level) == ZKernelCopy::Sse2) continue;  // vector steps as they are
    Floats a(41, 1.0f), b(41, 1.0f);
    // The 1.5 travels through the array by repeated squaring: 1.5, 2.25, 5.0625, and infinity from
    // index 8 on. A step that loaded several inputs before storing would still see the old ones
    // and write 1 at index 2.
    a[0] = b[0] = 1.5f;
    const float* ca[] = {a.data()};
    const float* cb[] = {b.data()};
    ChannelSumOfSquares(a.data() + 1, ca, 1, 40);
    ChannelSumOfSquaresScalar(b.data() + 1, cb, 1, 40);
    for (size_t i = 0; i < 41; ++i) EXPECT_TRUE(SameFloat(a[i], b[i])) << level << " " << i;
  }
}

TEST(ZVectorProducts, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  // For kernels whose copies round as the reference does, the scalar function stands in as the
  // model at each level.
  const auto same = [](auto reference, auto emulated) { return ReferenceAtEveryLevel(reference, emulated); };
  const ZLevelModels<ZScaledProductFn> addScaled{AddScaledProductModel, AddScaledProductModel,
                                                 AddScaledProductAvx512Emulated};
  const ZLevelModels<ZConjugateProductFn> conjugate{ConjugateProductModel, ConjugateProductModel,
                                                    ConjugateProductAvx512Emulated};
  // The lambdas take f as auto so that one call serves functions of the same signature. Conjugate
  // products pass n / 2 because n counts floats and the kernel counts pairs.
  std::vector<ZKernelCase> cases = {
      LevelKernelCase("ScaledProduct", g_ScaledProduct, ScaledProductScalar,
                      same(ScaledProductScalar, ScaledProductAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.7f); }),
      LevelKernelCase("ScaledProduct squared in place", g_ScaledProduct, ScaledProductScalar,
                      same(ScaledProductScalar, ScaledProductAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), a.F(0), n, 1.3f); }),
      LevelKernelCase("AddScaledProduct", g_AddScaledProduct, AddScaledProductScalar, addScaled,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n, 0.7f); }, Fused(8)),
      LevelKernelCase("AddScaledProduct onto a factor", g_AddScaledProduct, AddScaledProductScalar, addScaled,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), a.F(1), n, -1.1f); }, Fused(8)),
      LevelKernelCase("ConjugateProduct", g_ConjugateProduct, ConjugateProductScalar, conjugate,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), a.F(2), n / 2); }, Fused(8)),
      LevelKernelCase("ConjugateProduct in place", g_ConjugateProduct, ConjugateProductScalar, conjugate,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), a.F(0), n / 2); }, Fused(8)),
      LevelKernelCase("ConjugateProduct into y", g_ConjugateProduct, ConjugateProductScalar, conjugate,
                      [](auto f, A& a, int n) { f(a.F(1), a.F(0), a.F(1), n / 2); }, Fused(8)),
      LevelKernelCase("FourthPower", g_FourthPower, FourthPowerScalar, same(FourthPowerScalar, FourthPowerAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }),
      LevelKernelCase("FourthPower in place", g_FourthPower, FourthPowerScalar,
                      same(FourthPowerScalar, FourthPowerAvx512Emulated), [](auto f, A& a, int n) { f(a.F(0), a.F(0), n); }),
  };
  const ZLevelModels<ZChannelSumOfSquaresFn> plain{SumOfSquaresModelPlain, SumOfSquaresModelPlain,
                                                   ChannelSumOfSquaresAvx512Emulated};
  const ZLevelModels<ZChannelSumOfSquaresScaledFn> scaled{SumOfSquaresModel<true>, SumOfSquaresModel<true>,
                                                          ChannelSumOfSquaresScaledAvx512Emulated};
  // One to five channels cover both formulas of the model and the switch to the reference at
  // three.
  for (int channels = 1; channels <= 5; ++channels) {
    const std::string c = std::to_string(channels);
    // Channels are arrays 1 .. channels; the output is array 0 or the first channel.
    for (int first : {0, 1}) {
      const std::string where = first ? " into the first channel" : "";
      // The lambda captures by value because it runs only in RunKernelCopyTests, after these loop
      // variables are gone.
      cases.push_back(LevelKernelCase(
          "ChannelSumOfSquares " + c + where, g_ChannelSumOfSquares, ChannelSumOfSquaresScalar, plain,
          [=](auto f, A& a, int n) {
            // The list has five entries throughout; the kernel is told to use the first `channels`
            // of them.
            const float* list[] = {a.F(1), a.F(2), a.F(3), a.F(4), a.F(5)};
            f(a.F(first), list, channels, n);
          },
          Fused(32)));
      for (float k : {0.25f, 0.0f, 1.0f}) {
        cases.push_back(LevelKernelCase(
            "ChannelSumOfSquaresScaled " + c + where + " k " + std::to_string(k), g_ChannelSumOfSquaresScaled,
            ChannelSumOfSquaresScaledScalar, scaled,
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
