/*
 * Compares ZFFT with FFTW in double precision, then checks the rules around the transform: what a
 * repeated or refused SetSize keeps, how owners share a plan, which copy of the plan is chosen and
 * what a transform does before any size is set. Reference puts FFTW's result into ZFFT's packed
 * layout, and ExpectClose compares the two with a tolerance that follows the size of the expected
 * values.
 */
#include "library/dsp/ZFFT.h"

#include "library/core/string/ZException.h"
#include "library/kernels/ZKernelResolver.h"
#include "library/platform/ZRealFFT.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/dsp/testing/ZDspTestSignals.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// FFTW's double-precision r2c of x in the packed layout, and its c2r (N x the signal).
std::vector<double> Reference(const std::vector<float>& x, bool inverse) {
  const int n = int(x.size());
  std::vector<double> real(x.size());
  std::vector<fftw_complex> spectrum(size_t(n / 2 + 1));
  std::vector<double> packed(x.size());
  if (!inverse) {
    std::copy(x.begin(), x.end(), real.begin());
    // FFTW_ESTIMATE leaves the arrays alone while planning. A measuring plan would overwrite the
    // input, which is already in place here and in the inverse below.
    fftw_plan p = fftw_plan_dft_r2c_1d(n, real.data(), spectrum.data(), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    packed[0] = spectrum[0][0];
    // For real input the bins 0 and n / 2 have no imaginary part, so the real part of bin n / 2
    // takes slot 1. With n = 8, bins 1 to 3 then fill slots 2 to 7.
    packed[1] = spectrum[size_t(n / 2)][0];
    for (int k = 1; k < n / 2; ++k) packed[size_t(2 * k)] = spectrum[size_t(k)][0], packed[size_t(2 * k + 1)] = spectrum[size_t(k)][1];
    return packed;
  }
  spectrum[0][0] = x[0], spectrum[0][1] = 0;
  spectrum[size_t(n / 2)][0] = x[1], spectrum[size_t(n / 2)][1] = 0;
  for (int k = 1; k < n / 2; ++k) spectrum[size_t(k)][0] = x[size_t(2 * k)], spectrum[size_t(k)][1] = x[size_t(2 * k + 1)];
  fftw_plan p = fftw_plan_dft_c2r_1d(n, spectrum.data(), real.data(), FFTW_ESTIMATE);
  fftw_execute(p);
  fftw_destroy_plan(p);
  return real;
}

// The error allowed is one millionth of the largest expected value, not of each value, because
// rounding in an FFT spreads over the bins and a bin near zero would fail a test relative to
// itself.
void ExpectClose(const std::vector<float>& got, const std::vector<double>& want, double factor, const char* what) {
  double largest = 0;
  for (double v : want) largest = std::max(largest, std::fabs(v * factor));
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_NEAR(got[i], want[i] * factor, 1e-6 * largest) << what << " n " << got.size() << " at " << i;
  }
}

TEST(ZFFTTest, TransformsEqualFFTWForEverySizeAndScaleAsAsked) {
  ZFFT fft;
  EXPECT_EQ(fft.NormalizeInverse, 1);
  EXPECT_EQ(fft.Scale, 1.0f);
  for (int order = 1; order <= 16; ++order) {
    const int n = 1 << order;
    fft.SetSize(n);
    ASSERT_EQ(fft.Size, n);
    ASSERT_EQ(fft.Order, order);
    const std::vector<float> x = ZTestNoise(n, uint32_t(order));
    std::vector<float> data = x;
    fft.Forward(data.data());
    ExpectClose(data, Reference(x, false), 1.0, "forward");

    const std::vector<float> spectrum = ZTestNoise(n, uint32_t(order + 50));
    const std::vector<double> signal = Reference(spectrum, true);
    // The flag is read at each Inverse, so it can change between transforms without another
    // SetSize. FFTW's c2r is unscaled, hence the factor 1 / n only for the normalized pass.
    for (uint8_t normalize : {1, 0}) {
      fft.NormalizeInverse = normalize;
      data = spectrum;
      fft.Inverse(data.data());
      ExpectClose(data, signal, normalize ? 1.0 / n : 1.0, normalize ? "inverse / N" : "inverse");
    }
    fft.NormalizeInverse = 1;
  }
}

TEST(ZFFTTest, SameSizeKeepsTheSetUpAndTransformsDoNotAllocate) {
  ZFFT fft;
  fft.SetSize(4096);
  const ZRealFFTPlan* plan = fft.Plan;
  const float* work = fft.WorkBuffer;
  EXPECT_GT(fft.WorkBufferSize, 0);
  fft.SetSize(4096);
  EXPECT_EQ(fft.Plan, plan);
  EXPECT_EQ(fft.WorkBuffer, work);
  std::vector<float> data = ZTestNoise(4096, 1);
  // Counting starts after the vector is built, so that its storage is not taken for an allocation
  // by the transforms.
  ZAllocationCounter counter;
  fft.Forward(data.data());
  fft.Inverse(data.data());
  EXPECT_EQ(counter.Count(), 0);
}

// Owners of one size share its tables (each keeps its own work buffer); the tables stay
// while any owner uses them, and an owner that moves to another size leaves them to the rest.
TEST(ZFFTTest, OwnersOfOneSizeShareOnePlanWhileAnyUsesIt) {
  // Held by pointer so that this owner can be destroyed in the middle of the test.
  auto first = std::make_unique<ZFFT>();
  ZFFT second, other;
  first->SetSize(2048);
  second.SetSize(2048);
  other.SetSize(512);
  EXPECT_EQ(first->Plan, second.Plan);
  EXPECT_NE(first->WorkBuffer, second.WorkBuffer);
  EXPECT_NE(other.Plan, second.Plan);
  // The two are first and second; the registry holds only a weak reference, which does not count.
  EXPECT_EQ(second.PlanUseCount(), 2);
  first.reset();
  EXPECT_EQ(second.PlanUseCount(), 1);
  other.SetSize(2048);
  EXPECT_EQ(other.Plan, second.Plan);
  second.SetSize(4096);
  EXPECT_EQ(other.PlanUseCount(), 1);
  std::vector<float> x = ZTestNoise(2048, 3);
  std::vector<float> y = x;
  other.Forward(y.data());
  ExpectClose(y, Reference(x, false), 1.0, "shared plan");
}

TEST(ZFFTTest, UnusableSizesThrowAndKeepThePreviousSetUp) {
  ZFFT fft;
  fft.SetSize(256);
  const ZRealFFTPlan* plan = fft.Plan;
  // 1 << 25 is a power of two but above kMaxSize. INT32_MIN has a single bit set, so only the
  // lower bound of 2 refuses it.
  for (int32_t size : {1000, 0, 1, -8, 3, 1 << 25, INT32_MIN}) {
    EXPECT_THROW(fft.SetSize(size), ZException) << size;
    EXPECT_EQ(fft.Size, 256);
    EXPECT_EQ(fft.Order, 8);
    EXPECT_EQ(fft.Plan, plan);
  }
  std::vector<float> impulse(256, 0.0f);
  impulse[0] = 1.0f;
  fft.Forward(impulse.data());
  EXPECT_EQ(impulse[0], 1.0f);  // still a 256-point transform: flat spectrum
  EXPECT_EQ(impulse[1], 1.0f);
}

TEST(ZFFTTest, TheCopyFollowsTheKernelDispatchLevel) {
  ForceKernelLevelForTesting(2);
  ZFFT fft;
  fft.SetSize(1024);
  EXPECT_EQ(fft.Plan->Level(), ZRealFFTPlan::kSse2);
  ForceKernelLevelForTesting(-1);
  // SetSize reads the dispatch level, so fft keeps its kSse2 plan. The registry has a slot per
  // copy, and best cannot pick up that plan when the level now asks for kAvx2.
  ZFFT best;
  best.SetSize(1024);
  const int32_t expected = KernelDispatchLevel() >= 8 ? ZRealFFTPlan::kAvx2 : ZRealFFTPlan::kSse2;
  EXPECT_EQ(best.Plan->Level(), std::min(expected, ZRealFFTPlan::MaxLevel()));
}

TEST(ZFFTTest, ATransformBeforeAnySizeChangesNothing) {
  ZFFT fft;
  float data[4] = {1, 2, 3, 4};
  // Plan is still null, so both calls return before they touch the data.
  fft.Forward(data);
  fft.Inverse(data);
  EXPECT_EQ(data[3], 4.0f);
}

} // namespace
