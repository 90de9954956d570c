/*
 * Checks ZFIRFilter from the design of the kernel to the delayed output of Process. The design
 * tests look at taps, window and spectrum size directly; the processing tests compare the stream
 * with a direct convolution, with known taps or with another run of the same signal. SetKernel
 * bypasses the designs to load chosen taps, and Filtered runs a signal through a fresh
 * ZFIRFilterState in blocks. Kernel changes reach Process only through UpdateSpectrum, except for
 * filters too short for a transform, which use their tap directly.
 */
#include "library/dsp/ZFIRFilter.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/dsp/ZFIRFilterState.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<float> KernelOf(const ZFIRFilter& f) { return std::vector<float>(f.Kernel.begin(), f.Kernel.end()); }

TEST(ZFIRFilterDesignTest, LowPassIsAnOddSymmetricSinc) {
  ZFIRFilter f;
  f.DesignLowPass(3000.0, 48000.0, 1024, 0.0, false);
  ASSERT_EQ(f.Kernel.Count(), 1025);
  EXPECT_EQ(f.ActiveLength, 1025);
  const std::vector<float> k = KernelOf(f);
  // The centre tap is 2 x 3000 / 48000 = 0.125, and the next is sin(0.125 pi) / pi, about 0.1218.
  // Exact comparison works because the design computes the same doubles before rounding, and no
  // window is applied.
  EXPECT_EQ(k[512], float(2.0 * 3000.0 / 48000.0));
  EXPECT_EQ(k[513], float(std::sin(kPi * 0.125) / kPi));
  for (int i = 1; i <= 512; ++i) ASSERT_EQ(k[size_t(512 + i)], k[size_t(512 - i)]) << i;
  // An odd length stays.
  f.DesignLowPass(3000.0, 48000.0, 33, 0.0, true);
  EXPECT_EQ(f.Kernel.Count(), 33);
  EXPECT_EQ(f.Window.Type, 8);
  EXPECT_EQ(f.Window.Size, 33);
}

TEST(ZFIRFilterDesignTest, TransitionWidthLimitsTheActiveTaps) {
  struct Case {
    double rate, width;
    int32_t length, taps;
  } cases[] = {
      {48000.0, 1000.0, 1024, 601},   // (int)601.79 is odd already
      {48000.0, 3000.0, 1024, 201},   // 200.59 -> 200 -> 201
      {44100.0, 100.0, 1024, 1025},   // the estimate exceeds L
      {48000.0, 1e-300, 64, 65},      // an estimate beyond any integer
  };
  for (const Case& c : cases) {
    ZFIRFilter f;
    f.DesignLowPass(5000.0, c.rate, c.length, c.width, true);
    EXPECT_EQ(f.ActiveLength, c.taps) << c.width;
    // With 601 active taps of 1025, first is 212 and the taps run from 212 to 812. Samples outside
    // that range must be exactly 0.
    const int32_t L = f.Kernel.Count(), first = (L - c.taps) / 2;
    const std::vector<float> k = KernelOf(f);
    for (int32_t i = 0; i < L; ++i) {
      const bool active = i >= first && i < first + c.taps;
      if (!active) {
        ASSERT_EQ(k[size_t(i)], 0.0f) << c.width << " " << i;
      }
    }
    // A nonzero edge tap shows that the active range really starts here and is not narrower than
    // ActiveLength says.
    EXPECT_NE(k[size_t(first)], 0.0f);
  }
}

TEST(ZFIRFilterDesignTest, HighPassTwiceGivesTheKernelBack) {
  ZFIRFilter f;
  f.DesignLowPass(1234.0, 44100.0, 300, 2000.0, true);
  const std::vector<float> low = KernelOf(f);
  f.MakeHighPass();
  const std::vector<float> high = KernelOf(f);
  // Length 300 becomes 301, so the centre is sample 150, the only one that gains the unit impulse.
  // The others just change sign.
  EXPECT_EQ(high[150], 1.0f - low[150]);
  EXPECT_EQ(high[151], -low[151]);
  f.MakeHighPass();
  // Exact but for the centre, which went through 1 - x twice in single precision.
  std::vector<float> back = KernelOf(f);
  EXPECT_NEAR(back[150], low[150], 1e-7);
  // With the centre already checked, replacing it lets the comparison below demand exact equality
  // of the other taps.
  back[150] = low[150];
  EXPECT_EQ(back, low);
}

TEST(ZFIRFilterDesignTest, WindowTableIsReusedForTheSameTaps) {
  ZFIRFilter f;
  f.DesignLowPass(1000.0, 48000.0, 64, 0.0, false);
  f.ApplyWindow(2);
  const float* table = f.Window.Data.Items();
  // The design left 65 active taps in a kernel of 65, so window entry 1 falls on kernel sample 1.
  // If the table were made again, the 2 would be lost and the kernel check below would fail.
  f.Window.Data[1] = 2.0f;  // marks the stored table
  const float before = f.Kernel[1];
  f.ApplyWindow(2);
  EXPECT_EQ(f.Window.Data.Items(), table);
  EXPECT_EQ(f.Kernel[1], before * 2.0f);
  // Another type makes a new table.
  f.ApplyWindow(1);
  EXPECT_EQ(f.Window.Type, 1);
  // The divisor 64 is the tap count less one: the table is symmetric, with its last entry equal to
  // its first.
  EXPECT_NEAR(f.Window.Data[1], 0.53836f - 0.46164f * std::cos(2 * kPi / 64), 1e-6);
}

TEST(ZFIRFilterDesignTest, SpectrumSizes) {
  struct Case {
    int32_t length, fft;
  } cases[] = {{1025, 2048}, {1024, 2048}, {3, 4}, {2, 2}, {1, 0}, {0, 0}};
  // The size comes from 2L - 2: 1025 taps give exactly 2048, 1024 give 2046 and round up to 2048,
  // 2 give 2. One tap gives 0 and no taps give -2, which is held at 0, so neither has a spectrum.
  for (const Case& c : cases) {
    ZFIRFilter f;
    f.SetLength(c.length);
    std::fill(f.Kernel.begin(), f.Kernel.end(), 0.5f);
    f.UpdateSpectrum();
    EXPECT_EQ(f.FFTSize, c.fft) << c.length;
    EXPECT_EQ(f.Spectrum.Count(), c.fft) << c.length;
    if (c.fft >= 2) {
      EXPECT_FLOAT_EQ(f.Spectrum[0], 0.5f * float(c.length)) << "DC = sum of the taps";
    }
  }
}

TEST(ZFIRFilterDesignTest, SetLengthKeepsThePrefix) {
  ZFIRFilter f;
  f.SetLength(3);
  f.Kernel[0] = 1, f.Kernel[1] = 2, f.Kernel[2] = 3;
  f.SetLength(6);
  EXPECT_EQ(KernelOf(f), (std::vector<float>{1, 2, 3, 0, 0, 0}));
  f.SetLength(2);
  EXPECT_EQ(KernelOf(f), (std::vector<float>{1, 2}));
  f.SetLength(0);
  EXPECT_EQ(f.Kernel.Items(), nullptr);
}

TEST(ZFIRFilterDesignTest, ComplementOfALowerLowPassMakesABandPass) {
  ZFIRFilter band, lower;
  band.DesignLowPass(4000.0, 48000.0, 200, 0.0, true);
  lower.DesignLowPass(1000.0, 48000.0, 120, 0.0, true);
  band.UpdateSpectrum();
  const int32_t N = band.FFTSize, L = band.Kernel.Count(), LB = lower.Kernel.Count();
  ASSERT_EQ(N, 512);
  // Only the taps of lower are read, so lower needs no UpdateSpectrum of its own.
  band.MultiplyByComplement(lower);
  ZFIRFilterState state;
  std::vector<float> x(static_cast<size_t>(N), 0.0f), y(static_cast<size_t>(N));
  // The impulse opens its frame, so the combined response of 201 + 121 - 1 = 321 samples ends
  // inside the 512-point transform.
  x[0] = 1.0f;
  band.Process(state, x.data(), y.data(), N);
  std::fill(x.begin(), x.end(), 0.0f);
  std::vector<float> tail(static_cast<size_t>(N));
  // The first call delivers 256 zeros of latency and 256 samples of response. A block of silence
  // brings out the rest.
  band.Process(state, x.data(), tail.data(), N);
  // Response = kernel convolved with (unit impulse - lower kernel), after N / 2 samples.
  std::vector<double> complement(static_cast<size_t>(LB));
  for (int32_t i = 0; i < LB; ++i) complement[size_t(i)] = -double(lower.Kernel[i]);
  complement[size_t(LB / 2)] += 1.0;
  std::vector<float> response(y.begin() + N / 2, y.end());
  response.insert(response.end(), tail.begin(), tail.begin() + N / 2);
  size_t peak = 0;
  for (int32_t n = 0; n < L + LB - 1; ++n) {
    double r = 0;
    // The bounds keep i inside the 201 band taps and n - i inside the 121 complement taps; at n =
    // 320 only i = 200 remains.
    for (int32_t i = std::max(0, n - LB + 1); i <= std::min(n, L - 1); ++i)
      r += double(band.Kernel[i]) * complement[size_t(n - i)];
    ASSERT_NEAR(response[size_t(n)], r, 1e-5) << n;
    if (std::fabs(response[size_t(n)]) > std::fabs(response[peak])) peak = size_t(n);
  }
  // Both kernels are symmetric about their centres, so the delays add: 100 + 60 = 160.
  EXPECT_EQ(int32_t(peak), L / 2 + LB / 2);
}

TEST(ZFIRFilterStateTest, FirstProcessPrimesTheOutputQueue) {
  ZFIRFilter f;
  f.DesignLowPass(2000.0, 48000.0, 256, 0.0, true);
  f.UpdateSpectrum();
  const int32_t B = f.FFTSize / 2;
  ZFIRFilterStateArray states;
  states.SetCount(1, false);
  ZFIRFilterState& s = *states[0];
  EXPECT_EQ(s.ResetPending, 1);
  const std::vector<float> x = ZTestNoise(100, 1);
  std::vector<float> y(100);
  f.Process(s, x.data(), y.data(), 100);
  EXPECT_EQ(s.ResetPending, 0);
  EXPECT_EQ(s.InputQueue.Fill(), 100);
  // Process takes in as many samples as it delivers, and a frame moves B samples from one queue to
  // the other, so the two fills add up to B after a call. Here B is 256: 100 samples wait as input
  // and 156 zeros as output.
  EXPECT_EQ(s.OutputQueue.Fill(), B - s.InputQueue.Fill());
  EXPECT_EQ(y, std::vector<float>(100, 0.0f));
  s.Reset();
  EXPECT_EQ(s.ResetPending, 1);
  // Reset only marks the zeros as due; they are queued by the next Process, so both queues are
  // empty here.
  EXPECT_EQ(s.InputQueue.Fill() + s.OutputQueue.Fill(), 0);
}

// A filter with the given taps, its spectrum prepared.
void SetKernel(ZFIRFilter& f, const std::vector<float>& taps) {
  f.SetLength(int32_t(taps.size()));
  std::copy(taps.begin(), taps.end(), f.Kernel.begin());
  f.ActiveLength = int32_t(taps.size());
  // Comes last because it transforms the taps as they stand; taps changed afterwards would not
  // reach Process.
  f.UpdateSpectrum();
}

// x through the filter in blocks of `block` samples, from a new state.
std::vector<float> Filtered(const ZFIRFilter& f, const std::vector<float>& x, int32_t block) {
  ZFIRFilterState state;
  std::vector<float> y(x.size());
  for (size_t at = 0; at < x.size(); at += size_t(block)) {
    // The last block may be shorter: 50 samples in blocks of 7 end with a block of 1. The output
    // is as long as the input, so the final FFTSize / 2 samples of the response stay in the state.
    const int32_t n = int32_t(std::min(x.size() - at, size_t(block)));
    f.Process(state, x.data() + at, y.data() + at, n);
  }
  return y;
}

TEST(ZFIRFilterProcessTest, TwoTapsDelayByOneSample) {
  ZFIRFilter f;
  SetKernel(f, {1.0f, 0.0f});
  // This is the smallest transform: it has only the two real bins, and its half of one sample is
  // the whole delay.
  ASSERT_EQ(f.FFTSize, 2);
  const std::vector<float> x = ZTestNoise(50, 3);
  const std::vector<float> y = Filtered(f, x, 7);
  EXPECT_EQ(y[0], 0.0f);
  for (size_t i = 1; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i - 1], 1e-6) << i;
}

TEST(ZFIRFilterProcessTest, OneTapMultipliesWithoutDelay) {
  ZFIRFilter f;
  SetKernel(f, {0.5f});
  ASSERT_EQ(f.FFTSize, 0);
  const std::vector<float> x = ZTestNoise(20, 4);
  const std::vector<float> y = Filtered(f, x, 20);
  // No transform is involved, only one float multiplication per sample, so the results must match
  // exactly.
  for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], 0.5f * x[i]);
}

// Output = the input convolved with the kernel, FFTSize / 2 samples late, for odd and
// even lengths, kernels filling their transform exactly and blocks of every shape.
TEST(ZFIRFilterProcessTest, EqualsDirectConvolutionDelayedByHalfTheTransform) {
  struct Case {
    int32_t taps, block;
  } cases[] = {{2, 1}, {3, 5}, {17, 64}, {100, 37}, {129, 128}, {1025, 300}, {1025, 4096}};
  for (const Case& c : cases) {
    ZFIRFilter f;
    SetKernel(f, ZTestNoise(c.taps, uint32_t(c.taps)));
    const int32_t B = f.FFTSize / 2;
    // Three transform lengths give six full frames, enough to exercise the overlap, and the extra
    // 77 samples end the stream off a frame boundary for the larger transforms.
    const std::vector<float> x = ZTestNoise(3 * f.FFTSize + 77, 9);
    const std::vector<float> y = Filtered(f, x, c.block);
    for (int32_t n = 0; n < int32_t(x.size()); ++n) {
      double r = 0;
      // Input n - B is the newest one heard at output n. Before sample B the loop does not run, so
      // r stays 0 and the leading zeros are checked as well.
      for (int32_t i = 0; i < c.taps && i <= n - B; ++i) r += double(f.Kernel[i]) * double(x[size_t(n - B - i)]);
      ASSERT_NEAR(y[size_t(n)], r, 1e-5) << c.taps << " taps, sample " << n;
    }
  }
}

TEST(ZFIRFilterProcessTest, PrimedQueueThenTheFilteredSignal) {
  ZFIRFilter f;
  f.DesignLowPass(10000.0, 48000.0, 1024, 0.0, true);
  f.UpdateSpectrum();
  ASSERT_EQ(f.Kernel.Count(), 1025);
  ASSERT_EQ(f.FFTSize, 2048);
  std::vector<float> x(3000, 0.0f);
  x[0] = 1.0f;
  const std::vector<float> y = Filtered(f, x, 512);
  // These samples come from the primed queue and not from a transform, so they are exactly 0. The
  // taps follow at 1024 and end at 2048, well inside the 3000 samples.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(y[size_t(i)], 0.0f) << i;
  for (int i = 0; i < 1025; ++i) ASSERT_NEAR(y[size_t(1024 + i)], f.Kernel[i], 1e-6) << i;
  // Blocks of one sample give the same stream as blocks of 4096.
  const std::vector<float> noise = ZTestNoise(6000, 5);
  const std::vector<float> a = Filtered(f, noise, 1), b = Filtered(f, noise, 4096);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6) << i;
}

TEST(ZFIRFilterProcessTest, ScaleAndResetAndInPlace) {
  ZFIRFilter f;
  SetKernel(f, ZTestNoise(31, 8));
  const std::vector<float> x = ZTestNoise(400, 2);
  const std::vector<float> plain = Filtered(f, x, 64);
  // Process reads Scale while it runs and applies it after the inverse, so the spectrum need not
  // be prepared again.
  f.FFT.Scale = 2.0f;
  const std::vector<float> doubled = Filtered(f, x, 64);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(doubled[i], 2.0f * plain[i], 1e-5) << i;
  f.FFT.Scale = 1.0f;
  // In place, and a reset state starts over with its zeros.
  ZFIRFilterState state;
  std::vector<float> y = x;
  // With 31 taps the frame half is 32, so 150 samples leave 22 waiting in the input queue along
  // with an overlap tail. Reset must drop both, or the next run would differ from plain.
  f.Process(state, y.data(), y.data(), 150);
  state.Reset();
  y = x;
  // One buffer can serve as both input and output because the whole block is queued before any
  // output is written.
  f.Process(state, y.data(), y.data(), 400);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], plain[i], 1e-6) << i;
}

// A state reserved at set-up processes from its first block on without allocating or
// borrowing scratch from the shared pool (whose lock another thread may hold); one not
// reserved stops allocating once it has grown to its steady size.
TEST(ZFIRFilterProcessTest, BlocksNeitherAllocateNorBorrowOnceTheStateHoldsItsSize) {
  ZFIRFilter f;
  f.DesignLowPass(2000.0, 48000.0, 2048, 0.0, true);
  f.UpdateSpectrum();
  ZFIRFilterState reserved, grown;
  reserved.Reserve(f.FFTSize, 512);
  const std::vector<float> x = ZTestNoise(512, 1);
  std::vector<float> y(512), z(512);
  // A frame is complete after every 2048 samples, or four blocks, so 16 blocks carry this state
  // through four transforms and its storage reaches its final size before counting starts.
  for (int i = 0; i < 16; ++i) f.Process(grown, x.data(), z.data(), 512);
  ZScratchPoolWatch pool;
  ZAllocationCounter counter;
  for (int i = 0; i < 64; ++i) {
    f.Process(reserved, x.data(), y.data(), 512);
    f.Process(grown, x.data(), z.data(), 512);
  }
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(pool.Borrowed(), 0);
  // The states have seen 64 and 80 blocks, both a whole number of four-block frames. As the same
  // block is repeated, both are past their start-up and at the same point of the same periodic
  // output.
  EXPECT_EQ(y, z);
}

} // namespace
