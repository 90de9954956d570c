// The numeric side of the analyzer display: bin spectra onto display points, the curve
// chain (slope, gain, smoothing, bands), the smoothing kernels and the level axis.
#include "plugin/analysis/ZCurveSettingsView.h"

#include "library/dsp/ZFrequencyBinMap.h"
#include "plugin/analysis/ZSmoothingKernel.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/analysis/ZSpectrumSmoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The count starts at one and rises at each change between neighbours, so two adjacent bands with
// equal values would merge into one run; the rising ramp used below rules that out.
int32_t CountRuns(const std::vector<float>& curve) {
  int32_t runs = 1;
  for (size_t i = 1; i < curve.size(); ++i) runs += curve[i] != curve[i - 1] ? 1 : 0;
  return runs;
}

TEST(ZCurveSettingsView, BandViewCutsThePointsIntoRunsAtTheirMaximum) {
  // A non-zero override wins over the view type: type 1 alone gives 30 runs, with an override of 5
  // it gives 5. Types 0 and 3 leave the 1024 points uncut.
  const struct {
    int32_t viewType;
    int32_t override;
    int32_t runs;
  } cases[] = {{0, 0, 1024}, {1, 0, 30}, {2, 0, 10}, {3, 0, 1024}, {1, 5, 5}, {0, 5, 5}};
  for (const auto& c : cases) {
    ZCurveSettingsView view;
    view.ViewType = &c.viewType;
    view.BandCountOverride = &c.override;
    std::vector<float> curve(1024);
    // On a strictly rising ramp a run's maximum is its last index, so the value at a point tells
    // where its run ends.
    for (size_t i = 0; i < curve.size(); ++i) curve[i] = float(i);
    view.Process(curve.data(), 1024);
    EXPECT_EQ(CountRuns(curve), c.runs) << c.viewType << " " << c.override;
    if (c.runs == 30) {
      // Runs end at (k + 1) x 1024 / 30 and take their largest (last) value.
      EXPECT_EQ(curve[0], 33.0f);
      // The first boundary, 1024 / 30 = 34.13, falls after point 33, so points 0 to 33 hold 33.
      // The second is at 68.27, so point 34 already holds 67.
      EXPECT_EQ(curve[33], 33.0f);
      EXPECT_EQ(curve[34], 67.0f);
      EXPECT_EQ(curve[1023], 1023.0f);
    }
  }
}

TEST(ZCurveSettingsView, SlopePivotsOnTheFirstPointAndGainScales) {
  const double slope = 3.0, gain = -6.0;
  ZCurveSettingsView view;
  view.Slope = &slope;
  std::vector<float> curve(1024, 1.0f);
  view.Process(curve.data(), 1024);
  // The slope multiplies point i by exp(slope x c x i), which is 1 at index 0. For a slope of 3
  // the exponent at point 1023 is 3.439, about 29.9 dB.
  const double c = 0.0011204639902226592;
  EXPECT_FLOAT_EQ(curve[0], 1.0f);
  EXPECT_NEAR(curve[1023], std::pow(std::exp(3.0 * c), 1023.0), 1e-3);
  EXPECT_NEAR(20.0 * std::log10(curve[1023]), 29.9, 0.05);
  // One octave up (about 102.7 points) gains about 3 dB.
  EXPECT_NEAR(20.0 * std::log10(curve[103] / curve[0]), 3.0, 0.05);

  // Process works in place, so the curve is refilled with ones before the gain is tested without a
  // slope. -6 dB is a factor of 0.501.
  view.Slope = nullptr;
  view.Gain = &gain;
  std::fill(curve.begin(), curve.end(), 1.0f);
  view.Process(curve.data(), 1024);
  EXPECT_NEAR(curve[500], std::pow(10.0, -6.0 / 20.0), 1e-6);
}

// The kernel against a plain sum with the ends held, written out from its definition.
std::vector<float> Reference(const std::vector<float>& in, double width, bool maximum) {
  // A fractional width rounds up: 2.5 gives a radius of 3 and taps for k = 0 to 3.
  const int32_t r = int32_t(std::ceil(width));
  const int32_t n = int32_t(in.size());
  std::vector<double> taps(size_t(r) + 1);
  double side = 0.0;
  for (int32_t k = 0; k <= r; ++k) {
    // The tap is 1 at the centre and exp(-4) = 0.018 at k = width.
    taps[size_t(k)] = std::exp(-(2.0 * k / width) * (2.0 * k / width));
    // One side without the centre; the full weight is therefore 2 x side + 1, the divisor used
    // below.
    if (k > 0) side += taps[size_t(k)];
  }
  std::vector<float> out(in.size());
  for (int32_t i = 0; i < n; ++i) {
    double acc = 0.0;
    for (int32_t k = -r; k <= r; ++k) {
      // Clamping the index repeats the first or last value beyond the ends, so the divisor stays
      // the same near the borders.
      const double v = in[size_t(std::clamp(i + k, 0, n - 1))] * taps[size_t(std::abs(k))];
      // The maximum starts from 0, which is enough because the levels are not negative.
      acc = maximum ? std::max(acc, v) : acc + v;
    }
    // The weighted maximum is not divided: its centre tap is 1, so a lone peak keeps its height.
    out[size_t(i)] = float(maximum ? acc : acc / (2.0 * side + 1.0));
  }
  return out;
}

TEST(ZSmoothingKernel, DirectAndTransformPathsMatchTheDefinition) {
  // The fixed seed gives the same curve on each run, so a failing index can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> level(0.0f, 1.0f);
  std::vector<float> curve(1024);
  for (float& v : curve) v = level(random);
  curve[0] = 5.0f;  // the held ends show in the first and last outputs
  curve[1023] = 3.0f;
  for (double width : {1.0, 2.5, 12.0, 30.0, 31.0, 51.2, 200.0}) {
    SCOPED_TRACE(width);
    ZSmoothingKernel kernel;
    kernel.SetWidth(width, 0.0);
    EXPECT_EQ(kernel.GetRadius(), int32_t(std::ceil(width)));
    const std::vector<float> expected = Reference(curve, width, false);
    std::vector<float> direct(1024), viaFFT(1024);
    kernel.Apply(curve.data(), direct.data(), 1024, false);
    kernel.Apply(curve.data(), viaFFT.data(), 1024, true);
    // The second result is compared with the first and not with the reference, so it may differ
    // from the reference by up to 2e-5.
    for (size_t i = 0; i < curve.size(); ++i) {
      ASSERT_NEAR(direct[i], expected[i], 1e-5) << i;
      ASSERT_NEAR(viaFFT[i], direct[i], 1e-5) << i;
    }
    std::vector<float> maxima(1024);
    kernel.ApplyMaximized(curve.data(), maxima.data(), 1024);
    const std::vector<float> expectedMaxima = Reference(curve, width, true);
    for (size_t i = 0; i < curve.size(); ++i) ASSERT_NEAR(maxima[i], expectedMaxima[i], 1e-5) << i;
  }
}

TEST(ZSpectrumSmoother, KernelCountsFollowTheWidths) {
  // The widest kernel is the smoothness x 1024 points wide: 0.05 gives 51.2. The minimum is a
  // fraction of that, so 0.2 starts at 10.24. A smoothness of 0.0005 would be 0.512 points wide
  // and yields no kernel.
  const struct {
    double smoothness, minSmoothness;
    int32_t kernels;
    double widest;
  } cases[] = {{0.0, 1.0, 0, 0.0},      {0.05, 1.0, 1, 51.2}, {0.05, 0.2, 4, 51.2},
               {0.5, 0.01, 8, 512.0},  {1.0, 1.0, 1, 1024.0}, {0.0005, 1.0, 0, 0.0}};
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.Smoothness = c.smoothness;
    a.MinSmoothness = c.minSmoothness;
    a.SetupSmoothing();
    ASSERT_EQ(a.Smoother.GetKernelCount(), c.kernels) << c.smoothness << " " << c.minSmoothness;
    // Without kernels the index c.kernels - 1 below would be -1.
    if (c.kernels == 0) continue;
    EXPECT_NEAR(a.Smoother.GetKernel(c.kernels - 1).GetWidth(), c.widest, 1e-9);
    if (c.kernels == 4) {
      // a = 10.24, b = 51.2, K = 3: widths a + (b - a) i^2 / 9.
      EXPECT_NEAR(a.Smoother.GetKernel(0).GetWidth(), 10.24, 1e-9);
      // For i = 1 this is 14.79. The square puts the widths closer together at the narrow end.
      EXPECT_NEAR(a.Smoother.GetKernel(1).GetWidth(), 10.24 + 40.96 / 9.0, 1e-9);
    }
  }
}

TEST(ZSpectrumSmoother, TheFallingEnvelopeSmoothsTheBassWidestAndTheTopNarrowest) {
  ZSpectrumSmoother smoother;
  smoother.SetWidths(4.0, 64.0);
  ASSERT_EQ(smoother.GetKernelCount(), 5);
  std::vector<float> curve(1024, 0.0f);
  // Two equal impulses, one low and one near the top, so that a difference in their heights
  // afterwards comes from the position alone.
  curve[100] = 1.0f;
  curve[900] = 1.0f;
  // Copied before Process overwrites the curve, since the two reference kernels need the
  // unsmoothed impulses.
  std::vector<float> single = curve;
  smoother.Process(curve.data(), 1024, false);
  // Near the top the level is (1 - 0.88)^2 x 4, below 1: kernels 0 and 1 blended.
  ZSmoothingKernel narrow, wide;
  narrow.SetWidth(4.0, 0.0);
  wide.SetWidth(64.0, 0.0);
  std::vector<float> n(1024), w(1024);
  narrow.Apply(single.data(), n.data(), 1024, false);
  wide.Apply(single.data(), w.data(), 1024, false);
  // An impulse of 1 leaves a kernel with the height 1 / (2 x side + 1): 0.282 for width 4 and
  // about 0.018 for width 64. Point 900 must thus stay above 0.141 and point 100 below 0.036.
  EXPECT_GT(curve[900], 0.5f * n[900]);
  EXPECT_LT(curve[100], 2.0f * w[100]);
  EXPECT_GT(curve[900], 5.0f * curve[100]);
  // The weighted maximum keeps the peak's height.
  std::vector<float> peak(1024, 0.0f);
  peak[500] = 2.0f;
  smoother.Process(peak.data(), 1024, true);
  EXPECT_FLOAT_EQ(peak[500], 2.0f);
  // Point 510 was zero, so a positive value there shows that the peak spreads sideways while
  // keeping its height.
  EXPECT_GT(peak[510], 0.0f);
}

TEST(ZCurveSettingsView, LevelsMapOntoTheDisplayFloor) {
  // The unit is 1 - dB / floor, held to 0..1: -30 dB gives 0.5 over a floor of -60 and 0.75 over
  // -120. A value of 4 is above 0 dB and stays at 1; zero, which has no finite logarithm, gives 0.
  const struct {
    float value;
    double floor;
    float unit;
  } cases[] = {{float(std::pow(10.0, -30.0 / 20.0)), -60.0, 0.5f}, {1.0f, -60.0, 1.0f}, {4.0f, -60.0, 1.0f},
               {1e-3f, -60.0, 0.0f}, {0.0f, -60.0, 0.0f}, {float(std::pow(10.0, -30.0 / 20.0)), -120.0, 0.75f}};
  for (const auto& c : cases) EXPECT_NEAR(MapLevelToUnit(c.value, c.floor), c.unit, 1e-5) << c.value;
}

TEST(ZCurveSettingsView, SamplersInterpolateTakeTheLargerOrTheLargestNearby) {
  std::vector<float> curve(101, 0.0f);
  curve[50] = 1.0f;
  curve[53] = 3.0f;
  // With 101 points the position 0.505 is index 50.5. The last argument is a width in points;
  // below one point the two neighbours, 1 and 0, are interpolated.
  EXPECT_NEAR(SampleCurve(curve.data(), 101, 0.505, 0.5), 0.5f, 1e-5);  // between 50 and 51
  // At a width of 2 the larger of points 50 and 51 is taken, so a narrow peak is not averaged
  // away.
  EXPECT_FLOAT_EQ(SampleCurve(curve.data(), 101, 0.505, 2.0), 1.0f);
  EXPECT_FLOAT_EQ(SampleCurve(curve.data(), 101, 0.505, 6.0), 3.0f);   // 50 +- 3
  // Half of 5 is cut to 2, which leaves the 3.0 at point 53 out of reach.
  EXPECT_FLOAT_EQ(SampleCurve(curve.data(), 101, 0.505, 5.0), 1.0f);   // 50 +- 2
  // The last point has no right neighbour, so the sampler must not read index 101.
  EXPECT_FLOAT_EQ(SampleCurve(curve.data(), 101, 1.0, 1.0), 0.0f);     // the last point
  EXPECT_FLOAT_EQ(SampleCurve(curve.data(), 101, -1.0, 50.0), 0.0f);   // clamped: 0 .. 25
  EXPECT_FLOAT_EQ(SampleCurve(curve.data(), 101, 0.3, 50.0), 3.0f);    // 5 .. 55
}

TEST(ZFrequencyBinMap, PointsOnABinTakeItAndPeaksInterpolateCubically) {
  ZFrequencyBinMap map;
  map.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
  // Point 5, whose position is overwritten below, must lie under the limit to be interpolated, and
  // some points must lie above it.
  ASSERT_GT(map.InterpolationLimit, 10);
  ASSERT_LT(map.InterpolationLimit, 1024);
  std::vector<float> bins(2048, 0.01f);
  bins[9] = 0.2f;
  bins[10] = 1.0f;  // a peak
  bins[11] = 0.5f;
  bins[12] = 0.1f;
  bins[30] = 0.3f;
  std::vector<float> points(1024);
  // On a bin (t = 0) both rules give the bin itself.
  for (float position : {10.0f, 30.0f, 40.0f}) {
    map.BinPositions[5] = position;
    map.MapSpectrum(bins.data(), points.data(), true, false);
    EXPECT_NEAR(points[5], bins[size_t(position)], 1e-6) << position;
  }
  // Between the peak and its neighbour: Catmull-Rom on the logarithms.
  map.BinPositions[5] = 10.75f;
  map.MapSpectrum(bins.data(), points.data(), true, false);
  // The four logarithms are bins 9 to 12. At t = 0.75 the cubic gives about 0.669, where a
  // straight line between the logarithms gives 0.595.
  const double a = std::log(0.2 + 1e-15), d = std::log(1.0 + 1e-15), e = std::log(0.5 + 1e-15),
               g = std::log(0.1 + 1e-15), t = 0.75;
  const double cubic = d + t * (e - a) / 2 + t * t * (a - 2.5 * d + 2 * e - g / 2) + t * t * t * (3 * (d - e) + g - a) / 2;
  EXPECT_NEAR(points[5], std::exp(cubic), 1e-5);
  EXPECT_GT(std::fabs(points[5] - std::exp(d + t * (e - d))), 1e-3);  // not the straight line
  // A lobe that falls to the floor: the cubic stays below the peak bin.
  bins[12] = 1e-12f;
  // With bin 12 this low the plain formula above would give about 1.15 at 10.1, more than the peak
  // itself, so the result has to be held at the peak's level.
  for (float position : {10.1f, 10.3f, 10.6f, 9.7f}) {
    map.BinPositions[5] = position;
    map.MapSpectrum(bins.data(), points.data(), true, false);
    EXPECT_LE(points[5], 1.0f + 1e-6f) << position;
    EXPECT_GE(points[5], 0.2f - 1e-6f) << position;
  }
  // Away from peaks: linear on the logarithms.
  map.BinPositions[5] = 20.5f;
  // Bin 22 continues the rise, so that bin 21 is no peak. Halfway between the logarithms of 0.01
  // and 0.04 lies their geometric mean, 0.02.
  bins[21] = 0.04f;
  bins[22] = 0.08f;
  map.MapSpectrum(bins.data(), points.data(), true, false);
  EXPECT_NEAR(points[5], std::exp(0.5 * (std::log(0.01) + std::log(0.04))), 1e-6);

  // From the limit on each point gathers the bins since the previous point.
  map.Setup(4096, 1024, 48000.0, 20.0, 20000.0 + 1e-6);  // fresh positions
  // The point gathers the half-open range from .. to - 1. More than one bin is required so that
  // the two marked bins, its first and its last, are distinct.
  const int32_t p = 1000;
  const int32_t from = int32_t(map.BinPositions[p - 1]), to = int32_t(map.BinPositions[p]);
  ASSERT_GT(to - from, 1);
  std::fill(bins.begin(), bins.end(), 0.0f);
  bins[size_t(from)] = 2.0f;
  bins[size_t(to - 1)] = 4.0f;
  map.MapSpectrum(bins.data(), points.data(), true, false);
  EXPECT_FLOAT_EQ(points[p], 4.0f);
  // With the first flag off the point takes the mean of its bins instead of the largest: 2 + 4
  // over the number of bins.
  map.MapSpectrum(bins.data(), points.data(), false, false);
  EXPECT_FLOAT_EQ(points[p], 6.0f / float(to - from));
}

} // namespace
