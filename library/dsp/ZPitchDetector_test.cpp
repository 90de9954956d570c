#include "library/dsp/ZPitchDetector.h"

#include "library/core/containers/testing/ZScratchPoolWatch.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 44100.0;

std::vector<float> Tone(double frequency, int n, bool harmonics = false) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double x = std::sin(2.0 * kPi * frequency * i / kRate);
    if (harmonics) x = 0.5 * x + 0.3 * std::sin(4.0 * kPi * frequency * i / kRate) + 0.2 * std::sin(6.0 * kPi * frequency * i / kRate);
    v[size_t(i)] = float(0.5 * x);
  }
  return v;
}

struct Rig {
  explicit Rig(int32_t method = 0, double highest = 1000.0) {
    d.FrameSize = 2048;
    d.Core.SampleRate = kRate;
    d.Core.Method = method;
    d.Core.HighestFrequency = highest;
    d.Setup();
  }
  double Feed(const std::vector<float>& x) {
    for (size_t at = 0; at < x.size(); at += 512) d.Process(x.data() + at, int32_t(std::min<size_t>(512, x.size() - at)));
    return d.Core.DetectedFrequency;
  }
  ZPitchDetector d;
};

TEST(ZPitchDetectorTest, SineIsDetectedByEveryMethod) {
  for (int32_t method : {0, 1, 2}) {
    Rig rig(method);
    const double f = rig.Feed(Tone(220.0, 44100, method == 1));
    EXPECT_NEAR(f, 220.0, 2.2) << method;
  }
  // Above 5 kHz the autocorrelation is off and the product search takes over.
  Rig wide(0, 6000.0);
  EXPECT_NEAR(wide.Feed(Tone(330.0, 44100, true)), 330.0, 3.3);
  EXPECT_FALSE(wide.d.Core.AutocorrelationValid);
}

// The autocorrelation against the direct sums, for power-of-two frames, a frame of
// another size (transform of the next power of two) and the smallest frame.
TEST(ZPitchDetectorTest, AutocorrelationEqualsTheDirectSums) {
  for (const int32_t n : {2, 4, 100, 2048}) {
    ZPitchDetectorCore core;
    core.Setup(0.5, kRate, n);
    std::vector<float> frame(static_cast<size_t>(n));
    uint32_t state = 7;
    for (float& v : frame) {
      state = state * 1664525u + 1013904223u;
      v = float(int32_t(state >> 8) - (1 << 23)) / float(1 << 23);
    }
    std::vector<float> work(static_cast<size_t>(2 * core.AutocorrelationFFT.Size));
    std::vector<float> out(static_cast<size_t>(n));
    core.Autocorrelation(n, frame.data(), work.data(), out.data());
    double zeroLag = 0.0;
    for (const float v : frame) zeroLag += double(v) * double(v);
    for (int32_t lag = 0; lag < n; ++lag) {
      double sum = 0.0;
      for (int32_t j = 0; j + lag < n; ++j) sum += double(frame[size_t(j)]) * double(frame[size_t(j + lag)]);
      ASSERT_NEAR(out[size_t(lag)], sum, 2e-6 * zeroLag) << n << " lag " << lag;
    }
  }
}

// Frames neither allocate nor borrow from the shared scratch pool (whose lock another
// thread may hold).
TEST(ZPitchDetectorTest, SilenceKeepsTheLastValueAndNothingAllocatesOrBorrows) {
  Rig rig;
  ASSERT_GT(rig.Feed(Tone(220.0, 22050)), 0.0);
  const std::vector<float> silence(22050, 0.0f);
  // Once the frames hold only silence the detected frequency stays.
  const double f = rig.Feed(std::vector<float>(4096, 0.0f));
  EXPECT_NEAR(f, 220.0, 4.4);
  ZScratchPoolWatch pool;
  ZAllocationCounter counter;
  const double after = rig.Feed(silence);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(pool.Borrowed(), 0);
  EXPECT_EQ(after, f);
  // A fresh detector has detected nothing.
  Rig fresh;
  EXPECT_EQ(fresh.Feed(silence), -1.0);
}

TEST(ZPitchDetectorTest, StabilityAndGlide) {
  ZPitchDetectorCore core;
  core.StabilityTime = 3.0 * 1024.0 / kRate;  // three hops of 1024
  core.GlideSetting = 0.0;
  core.Setup(0.5, kRate, 2048);
  EXPECT_EQ(core.StabilityFrames, 3);
  EXPECT_TRUE(core.GlideOn);
  EXPECT_NEAR(core.GlideStep, 1024.0 * 0.01 / kRate * 3.0, 1e-15);
  // Frames carrying one bin: a candidate must persist for three frames.
  core.Method = 2;
  core.Magnitudes[20] = 10.0f;
  core.MaximumMagnitude = 10.0f;
  core.Frequencies[20] = 430.0;
  core.HighestBin = 100;
  int accepted = 0;
  for (int frame = 0; frame < 4 && core.DetectedFrequency < 0.0; ++frame, ++accepted) core.Detect();
  EXPECT_EQ(accepted, 4);  // the first frame sets the candidate, three more count down
  EXPECT_EQ(core.DetectedFrequency, 430.0);  // the first acceptance is taken directly
  // Later results glide by at most GlideStep decades and ignore values below 1 Hz.
  core.AcceptPeak(20);
  core.Frequencies[20] = 860.0;
  core.AcceptPeak(20);
  EXPECT_NEAR(std::log10(core.DetectedFrequency), std::log10(430.0) + core.GlideStep, 1e-12);
  const double before = core.DetectedFrequency;
  core.Frequencies[20] = 0.5;
  core.AcceptPeak(20);
  EXPECT_EQ(core.DetectedFrequency, before);
}

TEST(ZPitchDetectorTest, RatesBelowOneHertzLeaveTheSettings) {
  ZPitchDetectorCore core;
  core.StabilityFrames = 7;
  core.LowestBin = 3, core.HighestBin = 9;
  core.GlideSetting = 0.2;
  core.Setup(0.5, 0.5, 1024);
  EXPECT_EQ(core.Magnitudes.Count(), 512);
  EXPECT_EQ(core.StabilityFrames, 7);
  EXPECT_EQ(core.LowestBin, 3);
  EXPECT_FALSE(core.GlideOn);
  // Range limits.
  core.SampleRate = kRate;
  core.LowestFrequency = 10.0;
  core.HighestFrequency = 30000.0;
  core.SetFrequencyRange();
  EXPECT_EQ(core.LowestBin, 0);
  EXPECT_EQ(core.HighestBin, 511);
}

TEST(ZPitchDetectorTest, SetupBelowOneHertzRunsOnlyTheAnalyserSetup) {
  ZPitchDetector d;
  d.FrameSize = 1024;
  d.Core.SampleRate = 0.5;
  d.Setup();
  EXPECT_EQ(d.FFT.Size, 1024);           // the analyser is sized
  EXPECT_EQ(d.Core.FrameSize, 0);        // the core is not
  EXPECT_EQ(d.Core.Magnitudes.Count(), 0);
  // Frames of the unprepared core are not analysed (and never read its arrays).
  const std::vector<float> tone = Tone(220.0, 4096);
  d.Process(tone.data(), int32_t(tone.size()));
  EXPECT_EQ(d.Core.DetectedFrequency, -1.0);
  d.Core.SampleRate = kRate;
  d.Setup();
  EXPECT_EQ(d.Core.FrameSize, 1024);
  EXPECT_EQ(d.Core.Magnitudes.Count(), 512);
}

TEST(ZPitchDetectorTest, LevelGateAndHarmonicVerification) {
  Rig gated;
  gated.d.Core.LevelThreshold = 10.0;
  EXPECT_EQ(gated.Feed(Tone(220.0, 22050)), -1.0);
  Rig verified;
  verified.d.Core.HarmonicsToVerify = 3;
  EXPECT_NEAR(verified.Feed(Tone(220.0, 44100, true)), 220.0, 2.2);
}

} // namespace
