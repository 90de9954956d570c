/*
 * Checks each merge mode against results worked out from its formula, mostly by setting m to 2 so
 * that the combined signal alone reaches the output. Merge runs one mono block through a fresh
 * merger, and Level then measures single frequencies in the result. Further tests cover chunk
 * borders, ramps, allocation and a merger with no channels.
 */
#include "library/dsp/ZSignalMerger.h"

#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 44100.0;

std::vector<float> Sine(double frequency, int n, float amplitude = 1.0f) {
  return ZTestSine(frequency, kRate, n, amplitude);
}

// Magnitude of the Hann-windowed signal at one frequency.
double Level(const std::vector<float>& v, double frequency, size_t from) {
  // A unit sine measures about 0.25: the window averages one half and correlation with one
  // frequency halves it again. Frequencies that fit whole periods into the measured span keep
  // leakage out of the comparisons.
  double re = 0.0, im = 0.0;
  const size_t n = v.size() - from;
  for (size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n));
    const double phase = 2.0 * kPi * frequency * double(i) / kRate;
    re += w * v[from + i] * std::cos(phase);
    im += w * v[from + i] * std::sin(phase);
  }
  return std::hypot(re, im) / double(n);
}

// One mono merge of x into y in mode `mode` with constant m and depth.
std::vector<float> Merge(int32_t mode, std::vector<float> x, std::vector<float> y, double m, double depth = 1.0,
                         int32_t maxDelay = 441) {
  // Both signals arrive by value, so the in-place clamp and the overwritten output touch only
  // local copies.
  ZSignalMerger merger;
  merger.Setup(1, kRate, mode, maxDelay, false);
  float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  merger.Process(in, m, 0.0, depth, 0.0, out, int32_t(y.size()), false, false);
  return y;
}

TEST(ZSignalMergerTest, MixLaw) {
  // For example, m = 1.5 gives wet 1 and dry 0.5: 0.5 + 0.125 = 0.625. Running each case with and
  // without the ramp flag holds the shortcuts and the per-sample formula to the same answers.
  struct Case {
    double m;
    float expected;  // input 0.5, output 0.25
  } cases[] = {{1.0, 0.75f}, {2.0, 0.5f}, {0.5, 0.5f}, {1.5, 0.625f}, {-1.0, -0.25f}, {0.0, 0.25f}, {3.0, 0.25f}};  // 3: wet 1, dry -1
  for (const Case& c : cases) {
    for (bool ramp : {false, true}) {
      std::vector<float> x(8, 0.5f), y(8, 0.25f);
      const float* in[1] = {x.data()};
      float* out[1] = {y.data()};
      ZSignalMerger::MixInto(in, c.m, 0.0, out, 1, 8, 0, ramp);
      EXPECT_FLOAT_EQ(y[7], c.expected) << c.m << " ramp " << ramp;
    }
  }
  // Modes outside the table mix; "Mix" through Process is the same law.
  EXPECT_FLOAT_EQ(Merge(9, std::vector<float>(4, 0.5f), std::vector<float>(4, 0.25f), 0.5)[3], 0.5f);
}

// The product of 100 Hz and 1000 Hz sines is half a sine each at 900 and 1100 Hz, so each sideband
// should measure near 0.125 and the original tones should vanish.
TEST(ZSignalMergerTest, RingModulationMakesSumAndDifference) {
  const std::vector<float> y = Merge(3, Sine(100.0, 8820), Sine(1000.0, 8820), 2.0);
  const double sideband = Level(y, 900.0, 0);
  EXPECT_NEAR(Level(y, 1100.0, 0), sideband, 0.01);
  EXPECT_GT(sideband, 0.1);
  EXPECT_LT(Level(y, 1000.0, 0), sideband / 100.0);
  EXPECT_LT(Level(y, 100.0, 0), sideband / 100.0);
}

TEST(ZSignalMergerTest, FrequencyShiftGivesTheUpperSideband) {
  const std::vector<float> y = Merge(4, Sine(100.0, 22050), Sine(1000.0, 22050), 2.0);
  // Skipping the first 4410 samples, a tenth of a second, leaves out the settling of the allpass
  // filters.
  const double wanted = Level(y, 1100.0, 4410);
  for (double other : {900.0, 1000.0, 100.0, 1200.0, 800.0, 2100.0})
    EXPECT_GT(wanted, 10.0 * Level(y, other, 4410)) << other;  // 20 dB
}

// Depth 0 gives a window of one sample and a scale of 1, so no earlier sample takes part.
TEST(ZSignalMergerTest, ConvolutionAtDepthZeroIsTheRectifiedProduct) {
  const std::vector<float> x = Sine(300.0, 100), y0 = Sine(50.0, 100, 0.5f);
  const std::vector<float> y = Merge(6, x, y0, 2.0, 0.0);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_FLOAT_EQ(y[i], std::fabs(x[i]) * y0[i]) << i;
  // Depth 1: the sum of |x| y over the last 201 samples over trunc(sqrt(201)) = 14.
  const std::vector<float> ones(300, 1.0f), half(300, 0.5f);
  // 300 samples are enough to fill the 201-sample window, so the last output is the full sum.
  EXPECT_NEAR(Merge(6, ones, half, 2.0, 1.0).back(), 201 * 0.5 / 14.0, 1e-4);
  // Negative depth: silence.
  EXPECT_EQ(Merge(6, ones, half, 2.0, -0.5).back(), 0.0f);
}

TEST(ZSignalMergerTest, FrequencyModulationReadsBetweenTheBaseAndTwiceTheDepth) {
  const int32_t D = 20;
  // On a ramp that rises by one per sample, a difference in output values equals a difference in
  // delay.
  std::vector<float> ramp(200);
  for (int i = 0; i < 200; ++i) ramp[size_t(i)] = float(i);
  // x = 1: the base delay of the ring; x = -1 with depth 1: 2D samples further back.
  const std::vector<float> base = Merge(1, std::vector<float>(200, 1.0f), ramp, 2.0, 1.0, D);
  const std::vector<float> back = Merge(1, std::vector<float>(200, -1.0f), ramp, 2.0, 1.0, D);
  // Index 150 is late enough for both reads to land on written samples; the fixed delay of the
  // ring cancels in the subtraction.
  EXPECT_FLOAT_EQ(base[150] - back[150], float(2 * D));
  // The input is clamped in place.
  ZSignalMerger merger;
  merger.Setup(1, kRate, 2, D, false);
  std::vector<float> x(4, 3.0f), y(4, 0.0f);
  float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  merger.Process(in, 1.0, 0.0, 1.0, 0.0, out, 4, false, false);
  EXPECT_EQ(x[0], 1.0f);
}

TEST(ZSignalMergerTest, LongBlocksRunInChunksWithContinuousRamps) {
  // 3000 samples split into chunks of 1024, 1024 and 952, so the ramp crosses two chunk borders.
  const int n = 3000;
  const std::vector<float> x = Sine(440.0, n), y0 = Sine(70.0, n);
  std::vector<float> a = y0, b = y0;
  const double step = 1.0 / n;
  {
    ZSignalMerger merger;
    merger.Setup(1, kRate, 3, 441, false);
    std::vector<float> xa = x;
    float* in[1] = {xa.data()};
    float* out[1] = {a.data()};
    // Created after the set-up and the input copy, so that only allocations made by Process are
    // counted.
    ZAllocationCounter counter;
    merger.Process(in, 0.0, step, 1.0, 0.0, out, n, true, false);
    EXPECT_EQ(counter.Count(), 0);
  }
  for (int i = 0; i < n; ++i) {
    const double m = i * step;
    // m stays below 1 here, which keeps the dry factor at 1. The product is taken in float first,
    // as ring modulation does.
    b[size_t(i)] = float(m * double(x[size_t(i)] * y0[size_t(i)]) + 1.0 * double(y0[size_t(i)]));
  }
  for (int i = 0; i < n; ++i) ASSERT_NEAR(a[size_t(i)], b[size_t(i)], 1e-6) << i;
}

TEST(ZSignalMergerTest, EveryModeStaysFiniteWithoutAllocationAndNoChannelsDoNothing) {
  for (int32_t mode = 0; mode < ZSignalMerger::kModes; ++mode) {
    for (bool sinc : {false, true}) {
      ZSignalMerger merger;
      merger.Setup(2, kRate, mode, 441, sinc);
      std::vector<float> x1 = Sine(220.0, 2500), x2 = Sine(330.0, 2500), y1 = Sine(50.0, 2500), y2 = Sine(60.0, 2500);
      float* in[2] = {x1.data(), x2.data()};
      float* out[2] = {y1.data(), y2.data()};
      ZAllocationCounter counter;
      // Over 2500 samples m rises from 0.7 towards 0.95 and depth falls from 0.8 towards 0.55, so
      // the convolution window also changes length between chunks.
      merger.Process(in, 0.7, 1e-4, 0.8, -1e-4, out, 2500, true, true);
      EXPECT_EQ(counter.Count(), 0) << mode;
      for (float v : y1) ASSERT_TRUE(std::isfinite(v)) << mode;
    }
  }
  // With zero channels even valid pointers must be left alone, so the output keeps its 2.0.
  ZSignalMerger none;
  none.Setup(0, kRate, 3, 441, false);
  std::vector<float> x(10, 1.0f), y(10, 2.0f);
  float* in[1] = {x.data()};
  float* out[1] = {y.data()};
  none.Process(in, 2.0, 0.0, 1.0, 0.0, out, 10, false, false);
  EXPECT_EQ(y[0], 2.0f);
}

} // namespace
