// The circular smoothing filter: its kernel, the direct and FFT forms against a plain
// circular convolution, the one-tap copy, and no allocation once reserved.
#include "library/dsp/ZSmoothingFilter.h"

#include "library/kernels/testing/ZKernelLevels.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

std::vector<float> Circular(const std::vector<float>& in, const float* taps, int32_t e) {
  const int32_t n = int32_t(in.size());
  std::vector<float> out(in.size());
  for (int32_t k = 0; k < n; ++k) {
    double sum = 0.0;
    for (int32_t j = -e; j <= e; ++j) sum += double(taps[j + e]) * in[size_t(((k + j) % n + n) % n)];
    out[size_t(k)] = float(sum);
  }
  return out;
}

std::vector<float> Noise(int32_t n) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = d(random);
  return v;
}

TEST(ZSmoothingFilter, KernelIsANormalisedGaussianOptionallyFlattened) {
  ZSmoothingFilter f;
  EXPECT_EQ(f.GetTapCount(), 1);
  f.Setup(256.0, 0.0);
  ASSERT_EQ(f.GetTapCount(), 513);
  const float* t = f.GetTaps();
  double sum = 0.0;
  for (int32_t i = 0; i < 513; ++i) sum += t[i];
  EXPECT_NEAR(sum, 1.0, 1e-6);
  EXPECT_NEAR(t[256 + 128] / t[256], std::exp(-1.0), 1e-6) << "exp(-(2i / L)^2) at i = L / 2";
  EXPECT_EQ(t[0], t[512]);
  f.Setup(4.0, 1.0);
  for (int32_t i = 0; i < f.GetTapCount(); ++i) EXPECT_NEAR(f.GetTaps()[i], 1.0f / 9.0f, 1e-7f) << "flat";
}

// The flat mix runs through the scale-and-offset kernel on the float taps (two roundings at
// SSE2, one fused step at the AVX levels) and normalises by their sum: at every level each
// tap stays within a few units in the last place of the kernel mixed and normalised in
// double from the exact taps, the former form (measured: at most 2 units here).
TEST(ZSmoothingFilter, TheFlatMixStaysWithinAFewUnitsOfTheDoubleMixAtEveryLevel) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    double worst = 0.0;
    for (const double length : {1.5, 4.0, 17.3, 64.0, 255.5}) {
      for (const double flat : {0.1, 0.37, 0.9}) {
        ZSmoothingFilter f;
        f.Setup(length, flat);
        const int32_t e = int32_t(std::ceil(length));
        ASSERT_EQ(f.GetTapCount(), 2 * e + 1);
        std::vector<double> mixed;
        double sum = 0.0;
        for (int32_t i = -e; i <= e; ++i) {
          const double u = 2.0 * double(i) / length;
          mixed.push_back((1.0 - flat) * std::exp(-u * u) + flat);
          sum += mixed.back();
        }
        for (int32_t i = 0; i <= 2 * e; ++i) {
          const double want = mixed[size_t(i)] / sum;
          worst = std::max(worst, std::fabs(double(f.GetTaps()[i]) - want) / (want * 0x1p-24));
        }
      }
    }
    std::printf("[ dsp      ] level %d: flat-mixed taps within %.2f units of the double mix\n", level, worst);
    EXPECT_LE(worst, 4.0) << "level " << level;
  }
}

TEST(ZSmoothingFilter, BothFormsAreTheCircularConvolution) {
  const std::vector<float> in = Noise(8192);
  for (double length : {2.5, 30.0, 31.0, 100.0, 256.0}) {
    ZSmoothingFilter f;
    f.Setup(length, 0.0);
    const std::vector<float> expected = Circular(in, f.GetTaps(), f.GetHalfWidth());
    std::vector<float> fast(in), direct(in.size());
    f.Apply(fast.data(), fast.data(), 8192, true);
    f.Apply(direct.data(), in.data(), 8192, false);
    for (size_t k = 0; k < in.size(); k += 3) {
      ASSERT_NEAR(fast[k], expected[k], 1e-6) << length << " " << k;
      ASSERT_NEAR(direct[k], expected[k], 1e-6) << length << " " << k;
    }
  }
  // Half-width 1 or less copies.
  ZSmoothingFilter one;
  one.Setup(1.0, 0.0);
  std::vector<float> out(in.size());
  one.Apply(out.data(), in.data(), 8192, true);
  EXPECT_EQ(out, in);
}

TEST(ZSmoothingFilter, AReservedFilterAllocatesNothing) {
  ZSmoothingFilter f;
  f.Reserve(256, 8192);
  std::vector<float> data = Noise(8192);
  ZAllocationCounter allocations;
  for (double length : {256.0, 40.0, 12.0, 200.0}) {
    f.Setup(length, 0.0);
    f.Apply(data.data(), data.data(), 8192, true);
  }
  EXPECT_EQ(allocations.Count(), 0);
}

} // namespace
