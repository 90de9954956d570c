// Display curves of real signals, checked against FFTW as an independent transform, and
// the rules applied to the spectrum and the curves on the way: harmonic emphasis,
// prefilter and the feeding of silence.
#include "plugin/analysis/ZSpectrumAnalyzer.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kN = 4096;

// An analyzer that analyses its output without a display, N 4096, Hann, window = N.
void Prepare(ZSpectrumAnalyzer& a, bool logAveraging = true, bool superResolution = false) {
  a.EnableWhenHidden = true;
  a.LogAveraging = logAveraging;
  a.SuperResolution = superResolution;
  a.FFTSizePow = 12;
  a.Setup(kRate, true);
  ASSERT_TRUE(a.Traces[0].IsReady(a.GetFFTSize()));
}

void FeedMono(ZSpectrumAnalyzer& a, const std::vector<float>& signal) {
  for (size_t done = 0; done < signal.size(); done += 512) {
    const float* channels[1] = {signal.data() + done};
    a.Feed(channels, channels, channels, int32_t(std::min<size_t>(512, signal.size() - done)), 1);
  }
}

std::vector<float> Sine(double hz, double amplitude, int32_t count) {
  std::vector<float> s(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) s[size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * hz * i / kRate));
  return s;
}

std::vector<float> Curve(ZSpectrumAnalyzer& a, int32_t statistic = 0) {
  std::vector<float> curve(size_t(a.PointCount));
  a.GetCurve(&a.Traces[0], curve.data(), statistic, a.Deharmonization);
  return curve;
}

double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

int32_t NearestPoint(const ZSpectrumAnalyzer& a, double hz) {
  const float* f = a.PointMap.PointFrequencies.Items();
  int32_t best = 0;
  for (int32_t i = 1; i < a.PointCount; ++i)
    if (std::fabs(f[i] - hz) < std::fabs(f[best] - hz)) best = i;
  return best;
}

TEST(ZSpectrumAnalyzerCurves, ASineMatchesFFTWBinForBinAndPeaksAtItsPoint) {
  ZSpectrumAnalyzer a;
  Prepare(a, false);
  ASSERT_EQ(a.GetWindowLength(), kN);
  const std::vector<float> sine = Sine(1031.25, 0.5, kN);  // bin 88 exactly
  FeedMono(a, sine);

  // The same windowed frame through FFTW.
  std::vector<float> frame(kN);
  const float* w = a.Window.Data.Items();
  for (int32_t i = 0; i < kN; ++i) frame[size_t(i)] = sine[size_t(i)] * w[i];
  const double sum = std::accumulate(w, w + kN, 0.0);
  EXPECT_NEAR(sum, kN / 2.0, 1.0);  // a Hann window
  std::vector<std::complex<float>> spectrum(kN / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kN, frame.data(), reinterpret_cast<fftwf_complex*>(spectrum.data()),
                                          FFTW_ESTIMATE);
  fftwf_execute(plan);
  fftwf_destroy_plan(plan);
  const float* bins = a.Spectrum.Items();
  const double peak = std::abs(spectrum[88]) / sum;
  EXPECT_NEAR(peak, 0.25, 1e-4);
  for (int32_t k = 0; k < kN / 2; ++k) {
    const double expected = k == 0 ? std::fabs(spectrum[0].real()) / sum : std::abs(spectrum[size_t(k)]) / sum;
    ASSERT_NEAR(bins[k], expected, 1e-5 * peak) << k;
  }

  // The moving average of a held sine: its point, at 20 log10(0.25).
  ZSpectrumAnalyzer held;
  Prepare(held);
  FeedMono(held, Sine(1031.25, 0.5, int32_t(kRate)));
  const std::vector<float> curve = Curve(held);
  const int32_t top = int32_t(std::max_element(curve.begin(), curve.end()) - curve.begin());
  EXPECT_NEAR(top, NearestPoint(held, 1031.25), 1);
  EXPECT_NEAR(Db(curve[size_t(top)]), Db(0.25), 0.5);
}

// The analyzer module's size: 4096 points from 20 Hz to 20 kHz, its own level table for
// the five resolutions, the same tone at its point and level, one resolution or five.
TEST(ZSpectrumAnalyzerCurves, TheLargeAnalyzerShowsATonesPointOnItsFourThousandPoints) {
  const int32_t first[] = {2456, 1637, 818, 0, 0}, last[] = {4095, 3275, 2456, 1637, 818};
  for (const bool superResolution : {false, true}) {
    SCOPED_TRACE(superResolution);
    ZSpectrumAnalyzer a(ZSpectrumAnalyzer::kLargePointCount);
    ASSERT_EQ(a.PointCount, 4096);
    EXPECT_EQ(a.Comparison.Count(), 4096);
    Prepare(a, true, superResolution);
    for (int32_t s = 0; s < ZSpectrumAnalyzer::kStageCount; ++s) {
      EXPECT_EQ(a.StageFirst[s], first[s]) << s;
      EXPECT_EQ(a.StageLast[s], last[s]) << s;
    }
    EXPECT_NEAR(a.PointMap.PointFrequencies[4095], 20000.0, 1.0);
    FeedMono(a, Sine(1031.25, 0.5, int32_t(kRate)));
    const std::vector<float> curve = Curve(a);
    const int32_t top = int32_t(std::max_element(curve.begin(), curve.end()) - curve.begin());
    // Near 1 kHz one bin (11.7 Hz) spans about seven points: the peak lies within a bin.
    EXPECT_NEAR(a.PointMap.PointFrequencies[top], 1031.25, 11.7);
    EXPECT_GT(top, NearestPoint(a, 1031.25) - 8);
    // One resolution reads the tone's level; five lift the lower stages for noise.
    if (!superResolution) {
      EXPECT_NEAR(Db(curve[size_t(top)]), Db(0.25), 0.6);
    }
  }
  // Any other size is the standard one.
  ZSpectrumAnalyzer other(2000);
  EXPECT_EQ(other.PointCount, ZSpectrumAnalyzer::kPointCount);
}

// The mean level of the display points of each octave from 100 Hz to 10 kHz, in dB.
std::vector<double> OctaveMeans(const ZSpectrumAnalyzer& a, const std::vector<float>& curve, double& overall) {
  const float* f = a.PointMap.PointFrequencies.Items();
  std::vector<double> means;
  double all = 0.0;
  int32_t allCount = 0;
  for (double low = 100.0; low < 10000.0 * 0.99; low *= 2.0) {
    const double high = std::min(low * 2.0, 10000.0);
    double s = 0.0;
    int32_t n = 0;
    for (int32_t i = 0; i < ZSpectrumAnalyzer::kPointCount; ++i)
      if (f[i] >= low && f[i] < high) {
        s += Db(curve[size_t(i)]);
        ++n;
      }
    means.push_back(s / n);
    all += s;
    allCount += n;
  }
  overall = all / allCount;
  return means;
}

TEST(ZSpectrumAnalyzerCurves, WhiteNoiseGivesAFlatCurveWithAndWithoutSuperResolution) {
  std::mt19937 random(12345);
  std::normal_distribution<float> noise(0.0f, 0.1f);
  std::vector<float> signal(size_t(4 * kRate));
  for (float& v : signal) v = noise(random);
  const struct {
    bool superResolution;
    double tolerance;
  } cases[] = {{false, 1.0}, {true, 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.superResolution);
    ZSpectrumAnalyzer a;
    a.Slope = 0.0;
    a.AverageLength = 4.0;
    Prepare(a, false, c.superResolution);
    FeedMono(a, signal);
    double overall = 0.0;
    const std::vector<double> means = OctaveMeans(a, Curve(a), overall);
    ASSERT_EQ(means.size(), 7u);
    for (size_t k = 0; k < means.size(); ++k) EXPECT_NEAR(means[k], overall, c.tolerance) << "octave " << k;
  }
}

TEST(ZSpectrumAnalyzerCurves, DeharmonizeZeroKeepsTheSpectrumAndOneKeepsHarmonicSums) {
  std::vector<float> s(64, 0.0f);
  for (int32_t h : {4, 8, 12, 16}) s[size_t(h)] = 1.0f / float(h);
  s[5] = 0.05f;  // no harmonics above it
  std::vector<float> scratch(64);
  std::vector<float> none = s;
  ZSpectrumAnalyzer::Deharmonize(none.data(), 64, 0.0, scratch.data());
  EXPECT_EQ(none, s);

  std::vector<float> full = s;
  ZSpectrumAnalyzer::Deharmonize(full.data(), 64, 1.0, scratch.data());
  EXPECT_FLOAT_EQ(*std::max_element(full.begin(), full.end()), 0.25f);  // the maximum restored
  // Bins whose double and triple neighbourhoods are empty drop to 0.
  EXPECT_EQ(full[5], 0.0f);
  EXPECT_EQ(full[0], 0.0f);
  for (size_t j = 23; j < 64; ++j) EXPECT_EQ(full[j], 0.0f) << j;  // beyond (64 - 2) / 3 + 1
  // Bin 4 has harmonics at 8 and 12 inside its neighbourhoods (7..8 and 10..12).
  EXPECT_GT(full[4], 0.0f);
  // A spectrum without signal is left alone.
  std::vector<float> quiet(64, 1e-6f);
  ZSpectrumAnalyzer::Deharmonize(quiet.data(), 64, 1.0, scratch.data());
  EXPECT_EQ(quiet, std::vector<float>(64, 1e-6f));
}

TEST(ZSpectrumAnalyzerCurves, PrefilterLowersByItsLevelTimesDepth) {
  const struct {
    double level, depth, gainDb;
  } cases[] = {{6.0, 1.0, -6.0}, {6.0, 0.5, -3.0}, {0.0, 1.0, 0.0}, {6.0, 0.0, 0.0}, {-12.0, 1.0, 12.0}};
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.Prefiltering.SetLine(c.level, c.level);
    a.Depth = c.depth;
    a.Setup(kRate, true);
    std::vector<float> curve(ZSpectrumAnalyzer::kPointCount, 1.0f);
    a.ApplyPrefilter(curve.data());
    for (int32_t i : {0, 511, 1023}) EXPECT_NEAR(Db(curve[size_t(i)]), c.gainDb, 1e-3) << c.level << " " << c.depth;
  }
}

TEST(ZSpectrumAnalyzerCurves, SilenceReachesTheSecondTraceOnlyForTwoSignals) {
  const struct {
    uint8_t flags;
    int32_t source, channelMode;
    bool second;
  } cases[] = {{0, 1, ZSpectrumAnalyzer::kMonoMix, false},
               {ZSpectrumAnalyzer::kSourceInput, 3, ZSpectrumAnalyzer::kMonoMix, true},
               {ZSpectrumAnalyzer::kSourceInput, 1, ZSpectrumAnalyzer::kMonoMix, false},
               {0, 1, ZSpectrumAnalyzer::kBothChannels, true}};
  for (const auto& c : cases) {
    ZSpectrumAnalyzer a;
    a.Flags = uint8_t(a.Flags | c.flags);
    a.Source = c.source;
    a.AnalyzerChannelMode = c.channelMode;
    a.Setup(kRate, true);
    a.DisplayCount = 1;
    a.FeedSilence(100);
    EXPECT_EQ(a.Traces[0].Stages[0].Fill, 100);
    EXPECT_EQ(a.Traces[1].Stages[0].Fill, c.second ? 100 : 0) << c.source << " " << c.channelMode;
  }
  // Feeding silence (whole frames included) allocates nothing.
  {
    ZSpectrumAnalyzer a;
    a.SuperResolution = true;
    a.Setup(kRate, true);
    a.DisplayCount = 1;
    ZAllocationCounter counter;
    for (int i = 0; i < 8; ++i) a.FeedSilence(3000);
    EXPECT_EQ(counter.Count(), 0);
  }
  // Frozen and shown: nothing.
  ZSpectrumAnalyzer frozen;
  frozen.Setup(kRate, true);
  frozen.DisplayCount = 1;
  frozen.Freeze = true;
  frozen.FeedSilence(100);
  EXPECT_EQ(frozen.Traces[0].Stages[0].Fill, 0);
}

TEST(ZSpectrumAnalyzerCurves, ATraceWithoutTheStatisticGivesZeros) {
  ZSpectrumAnalyzer a;
  Prepare(a);
  FeedMono(a, Sine(1000.0, 0.5, kN * 2));
  const std::vector<float> average = Curve(a, 0);
  EXPECT_GT(*std::max_element(average.begin(), average.end()), 0.0f);
  const std::vector<float> peak = Curve(a, 2);  // only the moving average is shown
  EXPECT_EQ(*std::max_element(peak.begin(), peak.end()), 0.0f);
  ZSpectrumAnalyzer idle;  // never set up
  std::vector<float> curve(ZSpectrumAnalyzer::kPointCount, 1.0f);
  idle.GetCurve(&idle.Traces[0], curve.data(), 0, 0.0);
  EXPECT_EQ(*std::max_element(curve.begin(), curve.end()), 0.0f);
}

} // namespace
