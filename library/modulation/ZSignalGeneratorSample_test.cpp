// The custom sample and the sample analyzer on synthetic tones.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/string/testing/ZThrownMessage.h"
#include "library/modulation/testing/ZSignalGeneratorTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Runs the sample analysis, the custom sample import and the two period resamplers on signals
// whose spectrum or values can be worked out by hand. The analysis tests write a tone into
// LoadedSample, call AnalyzeSample, and then read the result from AnalysisMessage,
// SampleAvailable, SampleMagnitudes and PeriodBuffer. A success switches the generator to the
// Harmonics mode, while a failure must leave mode and spectrum as they were. The message text is
// part of what is tested, since pitch and period length are parsed out of it.
constexpr double kPi = 3.141592653589793;
constexpr int32_t N = ZSignalGenerator::kTableSize;

// SetFormat has to come before GetChannel, because it gives the buffer its single channel and its
// length. The callback computes in double and each value is narrowed to float once.
void Fill(ZSampleBuffer& b, double rate, int32_t frames, const std::function<double(int32_t)>& f) {
  b.SetFormat(1, rate, frames, true);
  float* c = b.GetChannel(0);
  for (int32_t i = 0; i < frames; ++i) c[i] = float(f(i));
}

TEST(ZSignalGeneratorSample, WindowSizesFollowTheRate) {
  // The sizes are powers of two that keep the window near a fixed duration: 2048 / 22050 is 93 ms,
  // and 4096 / 48000 and 16384 / 192000 are both 85 ms. A rate of 0.5 Hz gives size 0, meaning no
  // window.
  const std::pair<double, int32_t> cases[] = {{22050, 2048}, {44100, 4096}, {48000, 4096}, {88200, 8192},
                                              {96000, 8192}, {192000, 16384}, {0.5, 0}};
  for (const auto& [rate, size] : cases) EXPECT_EQ(ZSignalGenerator::AnalysisWindowSize(rate), size) << rate;
}

TEST(ZSignalGeneratorSample, ASineAnalysesIntoItsFundamental) {
  ZSignalGenerator g;
  // One period is 48000 / 440 = 109.09 samples, so it does not fall on whole samples.
  Fill(g.LoadedSample, 48000, 480000, [](int32_t i) { return 0.8 * std::sin(2 * kPi * 440.0 * i / 48000.0); });
  g.AnalyzeSample();
  const std::string message = Utf8Of(g.AnalysisMessage);
  const std::string head = "Sample was analyzed successfully.\nDetected pitch ";
  ASSERT_EQ(message.substr(0, head.size()), head) << message;
  // stod stops at the first character that is no part of a number, so the text after the pitch
  // does not matter.
  EXPECT_NEAR(std::stod(message.substr(head.size())), 440.0, 1.0);
  // The length of the last period: from P - 2 = 107 on to the next crossing.
  const size_t at = message.find("length of a period ");
  ASSERT_NE(at, std::string::npos);
  // 19 is the length of the searched phrase including its trailing space, so parsing starts at the
  // number.
  const int32_t length = std::stoi(message.substr(at + 19));
  EXPECT_GE(length, 107);
  EXPECT_LE(length, 110);
  EXPECT_TRUE(g.SampleAvailable);
  EXPECT_EQ(g.Mode, ZSignalGenerator::kHarmonicsMode);
  EXPECT_EQ(g.Count, 256);
  EXPECT_EQ(g.PeriodBuffer.GetLength(), N);
  EXPECT_EQ(g.PeriodBuffer.GetChannelCount(), 1);
  EXPECT_EQ(g.PeriodBuffer.GetSampleRate(), 48000.0);
  // Index 0 is the fundamental. The strongest harmonic is scaled to exactly 1, so the others are
  // relative to it.
  EXPECT_EQ(g.SampleMagnitudes[0], 1.0f);
  // The cut reads 8192 points at i x period / 8191, so the table spans 8192/8191 of a
  // period: 1.2e-4 of the level leaks into harmonic 2 (a magnitude of about 0.0128).
  for (int32_t i = 1; i < 256; ++i) ASSERT_LT(g.SampleMagnitudes[i], 0.015f) << i;
  EXPECT_EQ(g.LoadedSample.GetLength(), 480000) << "the sample itself is not changed";
}

TEST(ZSignalGeneratorSample, AThirdHarmonicAtHalfAmplitudeHasHalfTheLevel) {
  ZSignalGenerator g;
  Fill(g.LoadedSample, 48000, 96000, [](int32_t i) {
    const double x = 2 * kPi * 220.0 * i / 48000.0;
    return 0.6 * std::sin(x) + 0.3 * std::sin(3 * x);
  });
  g.AnalyzeSample();
  ASSERT_TRUE(g.SampleAvailable) << Utf8Of(g.AnalysisMessage);
  const double m0 = g.SampleMagnitudes[0], m2 = g.SampleMagnitudes[2];
  // A stored magnitude is the square root of the relative amplitude, so amplitudes are compared
  // through squares: 0.3 / 0.6 = 0.5 appears as m2 near 0.707 with m0 at 1. Index 2 is the third
  // harmonic.
  EXPECT_NEAR(m2 * m2 / (0.5 * m0 * m0), 1.0, 0.02);
}

TEST(ZSignalGeneratorSample, FailuresLeaveTheSpectrumAlone) {
  struct Case {
    int32_t frames;
    double amplitude;
    const char* message;
  };
  // The first case is one frame short of 8192 and fails on length; the second is long enough but
  // silent, so it gets as far as the pitch detection and fails there.
  for (const Case& c : {Case{8191, 0.5, "Sample was not loaded or is too short."},
                        Case{48000, 0.0, "Unable to detect the sample pitch."}}) {
    ZSignalGenerator g;
    // A marker away from the default, which would be lost if a failing analysis cleared or rewrote
    // the spectrum.
    g.SampleMagnitudes[3] = 0.25f;
    Fill(g.LoadedSample, 48000, c.frames, [&](int32_t i) { return c.amplitude * std::sin(i * 0.05); });
    g.AnalyzeSample();
    EXPECT_EQ(Utf8Of(g.AnalysisMessage), c.message);
    EXPECT_FALSE(g.SampleAvailable);
    EXPECT_EQ(g.Mode, ZSignalGenerator::kNormal);
    EXPECT_EQ(g.SampleMagnitudes[3], 0.25f);
    EXPECT_EQ(g.PeriodBuffer.GetLength(), 0);
  }
  // A rate below 1 Hz leaves the detector without a window.
  ZSignalGenerator slow;
  Fill(slow.LoadedSample, 0.5, 20000, [](int32_t i) { return std::sin(i * 0.05); });
  slow.AnalyzeSample();
  EXPECT_EQ(Utf8Of(slow.AnalysisMessage), "Unable to detect the sample pitch.");
}

// Periods of exactly 120 samples (400 Hz); the third one carries a second harmonic, so
// its weight shows in the averaged spectrum.
TEST(ZSignalGeneratorSample, AveragingWeighsAFractionalLastPeriod) {
  const auto tone = [](int32_t i) {
    const int32_t k = i % 120;
    double v = std::sin(2 * kPi * k / 120.0);
    // Samples 360 to 479 are the fourth block of 120 counted from sample 0. They count as the
    // third averaged period because the averaging begins one period in, even with SamplePosition
    // at 0.
    if (i >= 360 && i < 480) v += 0.5 * std::sin(4 * kPi * k / 120.0);
    return 0.5 * v;
  };
  struct Case {
    double averaging;
    int32_t periods;
    double ratio;  // level of harmonic 2 over the fundamental's
  };
  // Averaging 2.5 gives the last period the weight 0.5: 0.5 x 0.5 / (2 + 0.5) = 0.1. With 3.0 the
  // weight is 1 and the ratio 0.5 / 3 = 1/6. With 1.05 a single period without second harmonic is
  // used.
  for (const Case& c : {Case{2.5, 3, 0.1}, Case{3.0, 3, 1.0 / 6.0}, Case{1.05, 1, 0.0}}) {
    ZSignalGenerator g;
    Fill(g.LoadedSample, 48000, 48000, tone);
    g.SamplePosition = 0.0;
    g.SampleAveraging = c.averaging;
    g.AnalyzeSample();
    ASSERT_TRUE(g.SampleAvailable) << Utf8Of(g.AnalysisMessage);
    const double m0 = g.SampleMagnitudes[0], m1 = g.SampleMagnitudes[1];
    // A level M^2 follows the amplitude: 0.5 w for the second harmonic against 2 + w.
    EXPECT_NEAR(m1 * m1 / (m0 * m0), c.ratio, 0.01) << c.averaging;
    const std::string message = Utf8Of(g.AnalysisMessage);
    // A period lasts 120 / 48000 = 2.5 ms, and a partly weighted period counts in full, so 2.5
    // periods report 7.5 ms. to_string gives "7.500000", of which the first three characters are
    // kept.
    const std::string analyzed = "analyzed " + std::to_string(c.periods == 3 ? 7.5 : 2.5).substr(0, 3) + " ms";
    EXPECT_NE(message.find(analyzed), std::string::npos) << message;
  }
}

TEST(ZSignalGeneratorSample, TheCustomSampleIsOnePeriodAtMostFullScale) {
  struct Case {
    int32_t frames;
    double peak;
    float expectedPeak;
  };
  // A peak of 2.0 must come down to 1.0, but 0.5 must not be raised. The case of N frames already
  // has the table's length, so its peak is held to 1e-6, where resampling 100 frames may miss the
  // crest slightly.
  for (const Case& c : {Case{100, 2.0, 1.0f}, Case{100, 0.5, 0.5f}, Case{N, 0.5, 0.5f}}) {
    ZSignalGenerator g;
    ZSampleBuffer b;
    Fill(b, 48000, c.frames, [&](int32_t i) { return c.peak * std::sin(2 * kPi * i / c.frames); });
    g.SetCustomSample(b);
    // The caller's own buffer changes length, so a caller that still needs the original has to
    // pass a copy.
    EXPECT_EQ(b.GetLength(), N) << "resampled in place";
    float peak = 0;
    for (float v : g.CustomSample) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, c.expectedPeak, c.frames == N ? 1e-6 : 0.01) << c.frames << " " << c.peak;
    if (c.peak > 1.0) {
      EXPECT_EQ(peak, 1.0f);
    }
    EXPECT_TRUE(g.CustomSamplePresent);
    // Setting the sample only asks for a new table. The generator is new on each pass, so the
    // counter stands at exactly 1.
    EXPECT_EQ(g.RegenerateRequest, 1);
  }
  ZSignalGenerator g;
  ZSampleBuffer empty;
  EXPECT_EQ(ZThrownMessage([&] { g.SetCustomSample(empty); }), "The specified sample is empty.");
  EXPECT_FALSE(g.CustomSamplePresent);
  g.CustomSample[5] = 0.25f;
  g.CustomSamplePresent = true;
  g.ClearCustomSample();
  EXPECT_FALSE(g.CustomSamplePresent);
  EXPECT_EQ(g.CustomSample[5], 0.25f) << "switching off keeps the data";
}

TEST(ZSignalGeneratorSample, StretchAndCubicResampling) {
  // Linear stretch: the first and last of n values become the first and last of 8192.
  for (int32_t n : {1, 2, 100, 8191, 9000}) {
    // The stretch works in place: it reads n values and writes N, so the buffer must hold the
    // larger of the two.
    std::vector<float> v(std::max(n, N));
    // Halves are exact in float, so the equality checks below see no rounding from the input.
    // Starting at 1 sets the first value apart from zeroed memory.
    for (int32_t i = 0; i < n; ++i) v[size_t(i)] = float(i) * 0.5f + 1.0f;
    const std::vector<float> source = v;
    ZSignalGenerator::StretchPeriodLinear(v.data(), n);
    EXPECT_EQ(v[0], source[0]);
    EXPECT_EQ(v[N - 1], source[size_t(n - 1)]) << n;
    if (n >= 2) {
      // The factor is 1 / 8191, which maps index 8191 onto n - 1. For n = 100, index 4000 falls at
      // 48.35, between source values 48 and 49. The expected value is computed in double and
      // narrowed last, as exact equality requires.
      const double x = 4000 * (n - 1) * 0.00012208521548040532;
      const int32_t k = int32_t(x);
      EXPECT_EQ(v[4000], float(source[size_t(k)] + (x - k) * (source[size_t(k + 1)] - source[size_t(k)]))) << n;
    }
  }
  // Catmull-Rom through the points of a wrapped period.
  std::vector<float> period = {0.0f, 1.0f, 0.0f, -1.0f};
  std::vector<float> out(N);
  ZSignalGenerator::ResamplePeriodCubic(period.data(), 4, 1.0, out.data());
  // With a step of 1 the positions hit the points themselves, and reading past the fourth value
  // wraps to the first.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(out[size_t(i)], period[size_t(i % 4)]);
  ZSignalGenerator::ResamplePeriodCubic(period.data(), 4, 0.5, out.data());
  // Position 0.5 lies between p1 = 0 and p2 = 1, with p0 = -1 taken from the end of the period and
  // p3 = 0: (1 + 0 + 9 - 0) / 16 = 0.625.
  EXPECT_NEAR(out[1], 0.625f, 1e-7f) << "(-p0 + 9 p1 + 9 p2 - p3) / 16 half-way";
}

} // namespace
