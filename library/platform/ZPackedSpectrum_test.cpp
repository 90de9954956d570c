/*
 * Checks the packed products against a hand-worked case of six floats, then against the scalar
 * reference on random input. Fixed seeds make a failing size repeatable. Each implementation goes
 * through a plain product, a product written over its own first factor and an accumulating
 * product, reusing the same buffers in that order.
 */
#include "library/platform/ZPackedSpectrum.h"

#include "library/platform/ZProcessorFeatures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The same size and seed give the same values, so callers pass different seeds to get unrelated
// operands.
std::vector<float> Random(int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(-2.0f, 2.0f);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = d(random);
  return v;
}

using Fn = void (*)(float*, const float*, const float*, int32_t);

} // namespace

TEST(ZPackedSpectrum, RealPairThenComplexProducts) {
  // DC 2 x 3, Nyquist 4 x 5, then (1 + 2i)(3 - i) = 5 + 5i and (0.5 - i)(2 + 2i) = 3 - i.
  const float a[] = {2, 4, 1, 2, 0.5f, -1};
  const float b[] = {3, 5, 3, -1, 2, 2};
  float out[6];
  PackedSpectrumMultiply(out, a, b, 6);
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{6, 20, 5, 5, 3, -1}));
  // `out` still holds the products from the call above, so adding them once more doubles each
  // value, for example 6 + 2 x 3 = 12.
  PackedSpectrumMultiplyAdd(out, a, b, 6);
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{12, 40, 10, 10, 6, -2}));
  // Odd and empty counts leave everything as it was.
  PackedSpectrumMultiply(out, a, b, 5);
  PackedSpectrumMultiply(out, a, b, 0);
  EXPECT_EQ(out[0], 12);
}

TEST(ZPackedSpectrum, EveryCopyGivesTheReferenceBits) {
  struct Copy {
    const char* name;
    // Both pointers belong to one implementation, so one loop can drive its two operations.
    Fn multiply, multiplyAdd;
    bool runs;
  };
  const Copy copies[] = {
      {"sse2", PackedSpectrumMultiplySse2, PackedSpectrumMultiplyAddSse2, true},
      {"avx2", PackedSpectrumMultiplyAvx2, PackedSpectrumMultiplyAddAvx2,
       DetectInstructionSet() >= kInstructionSetAvx2},
      {"chosen", PackedSpectrumMultiply, PackedSpectrumMultiplyAdd, true},
  };
  for (const Copy& copy : copies) {
    // Executing AVX2 instructions on a processor without them would end the whole test program, so
    // that entry is skipped there.
    if (!copy.runs) continue;
    // Size 2 holds the real pair alone and 4 adds one complex number. Sizes 10 and 18 lie one
    // complex number past a multiple of the eight floats in an AVX2 vector.
    for (int32_t n : {2, 4, 6, 8, 10, 16, 18, 256, 4096}) {
      SCOPED_TRACE(testing::Message() << copy.name << " " << n);
      const std::vector<float> a = Random(n, 1), b = Random(n, 2), acc = Random(n, 3);
      std::vector<float> want(static_cast<size_t>(n)), got(static_cast<size_t>(n));
      PackedSpectrumMultiplyScalar(want.data(), a.data(), b.data(), n);
      copy.multiply(got.data(), a.data(), b.data(), n);
      // The comparison has no tolerance, so a copy that rounds differently, for instance by fusing
      // a multiply and an add, can fail here.
      EXPECT_EQ(got, want);
      // In place over the first factor.
      got = a;
      copy.multiply(got.data(), got.data(), b.data(), n);
      EXPECT_EQ(got, want);
      // Both accumulators must restart from the same values, as `got` and `want` still hold plain
      // products.
      want = acc;
      got = acc;
      PackedSpectrumMultiplyAddScalar(want.data(), a.data(), b.data(), n);
      copy.multiplyAdd(got.data(), a.data(), b.data(), n);
      EXPECT_EQ(got, want);
    }
  }
}
