/*
 * Checks the real FFT plans against double-precision FFTW on repeatable noise. For each requested
 * level and each order from 1 to 16, a forward and an inverse transform run in place and are
 * compared value by value with the oracle, which converts between FFTW's half spectrum and the
 * packed layout. Two further tests cover the round trip with a normalising scale and the orders
 * that must yield no plan.
 */
#include "library/platform/ZRealFFT.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// FFTW in double precision is the oracle: what is left is our own rounding.
struct Oracle {
  // A real signal of n values has n / 2 + 1 distinct bins. Both plans are tied to these two
  // buffers, so each transform first copies its input into them.
  explicit Oracle(int n) : n(n), real(fftw_alloc_real(size_t(n))), spectrum(fftw_alloc_complex(size_t(n / 2 + 1))) {
    forward = fftw_plan_dft_r2c_1d(n, real, spectrum, FFTW_ESTIMATE);
    inverse = fftw_plan_dft_c2r_1d(n, spectrum, real, FFTW_ESTIMATE);
  }
  ~Oracle() {
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
    fftw_free(real);
    fftw_free(spectrum);
  }
  // The packed layout of FFTW's half spectrum.
  std::vector<double> Forward(const std::vector<float>& x) {
    std::copy(x.begin(), x.end(), real);
    fftw_execute(forward);
    std::vector<double> packed(static_cast<size_t>(n));
    // The first and the n / 2 bin of a real signal have no imaginary part, so they share the first
    // pair. For n = 8 the order is re0, re4, re1, im1, re2, im2, re3, im3.
    packed[0] = spectrum[0][0];
    packed[1] = spectrum[n / 2][0];
    for (int k = 1; k < n / 2; ++k) packed[2 * k] = spectrum[k][0], packed[2 * k + 1] = spectrum[k][1];
    return packed;
  }
  // Unnormalised: N times the signal.
  std::vector<double> Inverse(const std::vector<float>& packed) {
    spectrum[0][0] = packed[0], spectrum[0][1] = 0;
    spectrum[n / 2][0] = packed[1], spectrum[n / 2][1] = 0;
    for (int k = 1; k < n / 2; ++k) spectrum[k][0] = packed[2 * k], spectrum[k][1] = packed[2 * k + 1];
    // FFTW's complex-to-real transform may overwrite its input, so the spectrum is refilled on
    // each call.
    fftw_execute(inverse);
    return std::vector<double>(real, real + n);
  }
  int n;
  double* real;
  fftw_complex* spectrum;
  fftw_plan forward, inverse;
};

double LargestMagnitude(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

std::vector<float> Noise(int n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = d(random);
  return v;
}

TEST(ZRealFFTTest, EveryCopyMatchesFFTWForEverySize) {
  for (int32_t level = ZRealFFTPlan::kScalar; level <= ZRealFFTPlan::MaxLevel(); ++level) {
    for (int32_t order = 1; order <= 16; ++order) {
      const int n = 1 << order;
      std::unique_ptr<ZRealFFTPlan> plan(ZRealFFTPlan::Create(order, level));
      ASSERT_NE(plan, nullptr);
      ASSERT_EQ(plan->Size(), n);
      // A plan may settle for a lower level than requested, but never a higher one.
      ASSERT_LE(plan->Level(), level);
      std::vector<float> work(size_t(plan->WorkBufferBytes()) / sizeof(float));
      Oracle oracle(n);

      const std::vector<float> x = Noise(n, uint32_t(order));
      std::vector<float> data = x;
      plan->Forward(data.data(), work.data());
      const std::vector<double> want = oracle.Forward(x);
      // The tolerance follows the largest expected value, because rounding error scales with the
      // whole transform: a peak of 100 allows 0.0001 at every index, even where the expected value
      // is near zero.
      const double tolerance = 1e-6 * LargestMagnitude(want);
      for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(data[size_t(i)], want[size_t(i)], tolerance) << "level " << level << " n " << n << " at " << i;
      }

      // Any n floats form a valid packed spectrum, so plain noise will do. The offset keeps these
      // seeds (101 to 116) apart from the signal's (1 to 16).
      std::vector<float> spectrum = Noise(n, uint32_t(order) + 100);
      std::vector<float> back = spectrum;
      plan->Inverse(back.data(), work.data(), 1.0f);
      const std::vector<double> signal = oracle.Inverse(spectrum);
      const double inverseTolerance = 1e-6 * LargestMagnitude(signal);
      for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(back[size_t(i)], signal[size_t(i)], inverseTolerance) << "level " << level << " n " << n << " at " << i;
      }
    }
  }
}

TEST(ZRealFFTTest, InverseScaleRestoresTheSignal) {
  std::unique_ptr<ZRealFFTPlan> plan(ZRealFFTPlan::Create(12));
  std::vector<float> work(size_t(plan->WorkBufferBytes()) / sizeof(float));
  const std::vector<float> x = Noise(4096, 9);
  std::vector<float> data = x;
  plan->Forward(data.data(), work.data());
  // Forward followed by an unscaled inverse multiplies the signal by N, here 2^12 = 4096, which
  // the scale cancels.
  plan->Inverse(data.data(), work.data(), 1.0f / 4096);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(data[i], x[i], 2e-6);
}

TEST(ZRealFFTTest, OrdersOutsideTheRangeMakeNoPlan) {
  EXPECT_EQ(ZRealFFTPlan::Create(0), nullptr);
  EXPECT_EQ(ZRealFFTPlan::Create(-3), nullptr);
  EXPECT_EQ(ZRealFFTPlan::Create(ZRealFFTPlan::kMaxOrder + 1), nullptr);
}

} // namespace
