#include "library/kernels/ZSpectralTilt.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"
#include "library/kernels/testing/ZLaneMathModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

void ApplySpectralTiltAvx512Emulated(float* dst, const float* src, int count, double tilt, double rate);

namespace {

// 1024 bins at a rate of 40960 Hz put bin i at 20 i Hz, so its frequency ratio is i.
constexpr int kBins = 1024;
constexpr double kRate = 40960.0;

std::vector<float> Gains(int count, double tilt, double rate) {
  std::vector<float> g(size_t(count), 1.0f);
  ApplySpectralTilt(g.data(), g.data(), count, tilt, rate);
  return g;
}

TEST(ZSpectralTilt, DecibelsPerOctaveAbove20Hz) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    SCOPED_TRACE(level);
    const std::vector<float> up = Gains(kBins, 6.0, kRate);
    EXPECT_EQ(up[0], 1.0f);
    EXPECT_EQ(up[1], 1.0f);
    EXPECT_NEAR(up[2], 1.99526231f, 2e-6);  // 40 Hz: +6 dB
    EXPECT_NEAR(up[4], 3.98107171f, 4e-6);  // 80 Hz: +12 dB
    EXPECT_NEAR(20 * std::log10(up[100]), 6.0 * std::log2(100.0), 1e-4);
    const std::vector<float> down = Gains(kBins, -3.0, kRate);
    EXPECT_NEAR(20 * std::log10(down[8]), -9.0, 1e-5);
    EXPECT_NEAR(20 * std::log10(down[1000]), -3.0 * std::log2(1000.0), 1e-4);
    // Below 20 Hz nothing changes: at 44.1 kHz with 2048 bins, bin 1 is 10.8 Hz.
    EXPECT_EQ(Gains(2048, 6.0, 44100.0)[1], 1.0f);
  }
}

TEST(ZSpectralTilt, ZeroTiltLeavesEveryBin) {
  const std::vector<float> src = KernelTestSignal(1031, 3);
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    std::vector<float> dst(src.size(), 5.0f);
    ApplySpectralTilt(dst.data(), src.data(), int(src.size()), 0.0, 48000.0);
    for (size_t i = 0; i < src.size(); ++i) ASSERT_TRUE(SameFloat(dst[i], src[i])) << level << " " << i;
  }
}

// The library's ln and exp against the standard ones: the reference and the SSE2 copy give
// the gain float(exp(float(ln f x k))) except where a rounding to float falls the other
// way; that is rare and moves the gain by a few ulps. The AVX copies' lanes carry the lane
// functions' 2 ulp into the exponent: a few ulps per unit of |ln gain| more.
TEST(ZSpectralTilt, GainsFollowTheStandardLnAndExp) {
  const int n = 1 << 16;
  const double rate = 192000.0, scale = rate / (40.0 * n);
  for (const double tilt : {6.0, -12.0, 1.5, 24.0, -0.25}) {
    const float k = float(tilt * 0.16609640474436813);
    std::vector<float> expected(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const float f = std::max(float(double(i) * scale), 1.0f);
      expected[size_t(i)] = float(std::exp(double(float(std::log(double(f)) * double(k)))));
    }
    std::vector<float> reference(size_t(n), 1.0f);
    ApplySpectralTiltScalar(reference.data(), reference.data(), n, tilt, rate);
    std::vector<std::pair<int32_t, std::vector<float>>> runs{{0, reference}};
    for (const int32_t level : KernelLevelsOnThisMachine()) {
      const ZForcedKernelLevel forced(level);
      runs.emplace_back(level, Gains(n, tilt, rate));
    }
    for (const auto& [level, got] : runs) {
      const bool lanes = level >= kInstructionSetAvx2;
      int differing = 0;
      for (size_t i = 0; i < size_t(n); ++i) {
        const double g = expected[i];
        if (got[i] != expected[i]) ++differing;
        const double bound = lanes ? 4.0 * std::fabs(std::log(g)) + 3.0 : std::fabs(std::log(g)) + 1.0;
        ASSERT_LE(std::fabs(got[i] - g), g * bound * 0x1p-23) << "tilt " << tilt << " level " << level << " bin " << i;
      }
      if (!lanes) {
        EXPECT_LE(differing, n / 4096) << "tilt " << tilt << " level " << level;
      }
    }
  }
}

// The AVX copies against their levels' models (lane functions in the first n - n mod 4
// bins of each 1024-bin chunk, the library in the rest), the models near the reference.
TEST(ZSpectralTilt, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  using Fn = ZApplySpectralTiltFn;
  const ZLevelModels<Fn> models{SpectralTiltModel<false>, SpectralTiltModel<true>, ApplySpectralTiltAvx512Emulated};
  // Exponents that need the clamp, or give infinities and NaN: the lanes' edges are their
  // own (e^w past 87.3 is infinite, NaN stays NaN), so the models keep only to the copies.
  ZLevelModels<Fn> edges = models;
  edges.nearReference = false;
  std::vector<ZKernelCase> cases;
  for (const double tilt : {3.0, -4.5}) {
    cases.push_back(LevelKernelCase("ApplySpectralTilt " + std::to_string(tilt), g_ApplySpectralTilt,
                                    ApplySpectralTiltScalar, models,
                                    [tilt](auto f, A& a, int n) { f(a.F(0), a.F(1), n, tilt, 44100.0); },
                                    Fused(80.0)));
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& edge : std::vector<std::pair<double, double>>{
           {-1e3, 44100.0}, {inf, 44100.0}, {std::nan(""), 44100.0}, {0.1, inf}, {-3.0, 1e300}}) {
    const double tilt = edge.first, rate = edge.second;
    cases.push_back(LevelKernelCase("ApplySpectralTilt " + std::to_string(tilt) + " at " + std::to_string(rate),
                                    g_ApplySpectralTilt, ApplySpectralTiltScalar, edges,
                                    [tilt, rate](auto f, A& a, int n) { f(a.F(0), a.F(1), n, tilt, rate); },
                                    Fused(80.0)));
  }
  cases.push_back(LevelKernelCase("ApplySpectralTilt in place", g_ApplySpectralTilt, ApplySpectralTiltScalar, models,
                                  [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, 2.0, 96000.0); }, Fused(80.0)));
  RunKernelCopyTests(cases);
}

// 2500 bins run as chunks of 1024, 1024 and 452: the bin grid runs on across the chunks,
// and only the last 0 to 3 bins of a chunk take the library.
TEST(ZSpectralTilt, ChunksContinueTheBinGrid) {
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    const std::vector<float> g = Gains(2500, 6.0, 2500 * 40.0);  // bin i at 20 i Hz: ratio i
    for (const int i : {2, 4, 1024, 1025, 2048, 2049, 2499}) {
      EXPECT_NEAR(g[size_t(i)], std::pow(double(i), 6.0 * 0.16609640474436813), 4e-6 * g[size_t(i)])
          << "level " << level << ", bin " << i;
    }
  }
}

} // namespace
