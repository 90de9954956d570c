/*
 * Compares the filter's spectrum path with its direct path and with the plain convolution sum,
 * using random cycles and gains. PeriodicInput first wraps the cycle to fill a block, then
 * FilterBlock filters that block in place and hands back the cycle from index 2n on. The other
 * cases cover the wrapping itself, the output scale, filtering in place and refused set-ups.
 */
#include "library/modulation/ZGeneratorFFTFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<float> Random(size_t count, uint32_t seed) {
  // A fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(count);
  for (float& x : v) x = d(rng);
  return v;
}

TEST(ZGeneratorFFTFilter, APeriodicBlockIsTheCycleWithItsEndInFrontAndItsStartBehind) {
  std::vector<float> cycle(10);
  for (int i = 0; i < 10; ++i) cycle[size_t(i)] = float(i);
  std::vector<float> work(16);
  // The start index is -3 mod 10 = 7; after 3 + 10 samples, 3 places are left for the cycle's
  // start.
  ZGeneratorFFTFilter::PeriodicInput(cycle.data(), 10, 3, 16, work.data());
  EXPECT_EQ(work, (std::vector<float>{7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
  // A block longer than two cycles wraps again.
  std::vector<float> longer(12);
  ZGeneratorFFTFilter::PeriodicInput(cycle.data(), 4, 1, 12, longer.data());
  EXPECT_EQ(longer, (std::vector<float>{3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}));
}

TEST(ZGeneratorFFTFilter, TheSpectrumPathEqualsTheDirectPathOverTheCycle) {
  // Order 8 gives 256 samples, enough for the a + 2n = 110 that FilterBlock needs to return a full
  // cycle.
  const int32_t a = 100, n = 5, order = 8;
  std::vector<float> cycle = Random(size_t(a), 1), gains = Random(size_t(2 * n + 1), 2);
  ZGeneratorFFTFilter filter;
  ASSERT_TRUE(filter.Configure(gains.data(), 2 * n + 1, order, 1.0f));
  EXPECT_EQ(filter.History(), n);
  std::vector<float> block(size_t(filter.BlockSize()));
  ZGeneratorFFTFilter::PeriodicInput(cycle.data(), a, n, filter.BlockSize(), block.data());
  std::vector<float> viaSpectrum(static_cast<size_t>(a));
  filter.FilterBlock(block.data(), viaSpectrum.data(), a);
  // The direct path over the cycle's periodic extension.
  std::vector<float> extended(size_t(a + 2 * n)), direct(size_t(a + 4 * n));
  ZGeneratorFFTFilter::PeriodicInput(cycle.data(), a, n, a + 2 * n, extended.data());
  filter.FilterDirect(extended.data(), direct.data(), a + 2 * n);
  // From index 2n on, all 11 gains have met a sample; earlier outputs are still building up. The
  // tolerance covers the transform's float rounding.
  for (int32_t i = 0; i < a; ++i) EXPECT_NEAR(viaSpectrum[size_t(i)], direct[size_t(2 * n + i)], 2e-5f) << i;
  // And by the definition: sum of g_j x cycle[(n + i - j) mod a].
  for (int32_t i : {0, 37, 99}) {
    double sum = 0;
    // For i = 0 and j = 10 the index is 5 - 10 = -5, which the added a turns into 95, since %
    // keeps the sign.
    for (int32_t j = 0; j <= 2 * n; ++j) sum += double(gains[size_t(j)]) * cycle[size_t(((n + i - j) % a + a) % a)];
    EXPECT_NEAR(viaSpectrum[size_t(i)], sum, 2e-5) << i;
  }
}

TEST(ZGeneratorFFTFilter, TheOutputScaleAppliesAndTheDirectPathWorksInPlace) {
  const int32_t a = 64, n = 2;
  std::vector<float> cycle = Random(size_t(a), 3), gains = Random(size_t(2 * n + 1), 4);
  ZGeneratorFFTFilter plain, half;
  ASSERT_TRUE(plain.Configure(gains.data(), 2 * n + 1, 7, 1.0f));
  ASSERT_TRUE(half.Configure(gains.data(), 2 * n + 1, 7, 0.5f));
  std::vector<float> b1(128), b2(128), o1(static_cast<size_t>(a)), o2(static_cast<size_t>(a));
  ZGeneratorFFTFilter::PeriodicInput(cycle.data(), a, n, 128, b1.data());
  // Copied before filtering, because FilterBlock overwrites its work block.
  b2 = b1;
  plain.FilterBlock(b1.data(), o1.data(), a);
  half.FilterBlock(b2.data(), o2.data(), a);
  for (int32_t i = 0; i < a; ++i) EXPECT_NEAR(o2[size_t(i)], 0.5f * o1[size_t(i)], 1e-5f);
  // Both hold 68 samples for an input of 64, as the output runs 2n past the input even in place.
  std::vector<float> separate(size_t(a + 2 * n)), inPlace(size_t(a + 2 * n));
  std::copy(cycle.begin(), cycle.end(), inPlace.begin());
  plain.FilterDirect(cycle.data(), separate.data(), a);
  plain.FilterDirect(inPlace.data(), inPlace.data(), a);
  EXPECT_EQ(separate, inPlace);
}

TEST(ZGeneratorFFTFilter, UnusableSetUpsAreRefused) {
  std::vector<float> gains(9, 0.1f);
  ZGeneratorFFTFilter filter;
  EXPECT_FALSE(filter.Configure(gains.data(), 8, 6, 1.0f));   // even count
  EXPECT_FALSE(filter.Configure(gains.data(), 9, 0, 1.0f));   // no block
  EXPECT_FALSE(filter.Configure(gains.data(), 9, 3, 1.0f));   // 9 gains in 8 samples
  EXPECT_FALSE(filter.Configure(nullptr, 9, 6, 1.0f));
  // Each refusal returns before a member is written, so the block size is still its initial 0.
  EXPECT_EQ(filter.BlockSize(), 0);
  std::vector<float> out(4, 7.0f);
  filter.FilterDirect(gains.data(), out.data(), 2);  // unconfigured: nothing written
  EXPECT_EQ(out[0], 7.0f);
}

} // namespace
