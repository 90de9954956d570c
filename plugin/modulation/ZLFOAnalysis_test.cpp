// The modulator's input analysis and pitch tracking: the level chain (direct mode,
// maximiser, pitch and transient blends, band-pass), the analyser's set-up and channel
// records, the pitch window and mapping, and the audio thread's allocations.
#include "plugin/modulation/ZLFO.h"

#include "library/core/math/ZRandom.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

class Plugin : public ZAudioPlugin {
public:
  explicit Plugin(int32_t inputs = 1) : ZAudioPlugin(ZString("LFOAnalysisTest")) {
    SetInputCount(inputs);
    SetSampleRate(kRate);
    SetChannelCount(2);
  }
};

template <class P>
void Set(P& p, double x) {
  p.GetProcessingStorage().Set(x);
}

// A modulator of a kind with its analysis set up for 2 channels and 512-sample blocks,
// the follower's detector instant (no RMS, no hold): the level after the detector is the
// square root of the blended power.
struct Rig {
  explicit Rig(int32_t mode = ZLFO::kFollower) : lfo(&plugin) {
    lfo.Mode = mode;
    Set(lfo.Follower.Attack, 0.0);
    Set(lfo.Follower.Release, 0.0);
    Set(lfo.Follower.RMSLength, 0.0);
    Set(lfo.Follower.Hold, 0.0);
    Set(lfo.Follower.Delay, 0.0);
    lfo.SetupAnalysis(kRate, 2, kBlock);
  }
  float* Analyze(const std::vector<float>& left, const std::vector<float>& right, bool direct = false,
                 bool maximize = false, double lo = 20.0, double hi = 20000.0) {
    const float* channels[2] = {left.data(), right.data()};
    return lfo.AnalyzeLevel(channels, int32_t(left.size()), 2, direct, maximize, lo, hi, 0.7071067811865476);
  }
  Plugin plugin;
  ZLFO lfo;
};

std::vector<float> Sine(double hz, int32_t n, int32_t start = 0, double amplitude = 0.5) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * hz * (start + i) / kRate));
  return x;
}

TEST(ZLFOAnalysis, DirectModeGivesTheMidRangeWithoutDetector) {
  Rig rig;
  const std::vector<float> dc(256, 0.5f);
  EXPECT_EQ(rig.Analyze(dc, dc, true), nullptr);
  EXPECT_DOUBLE_EQ(rig.lfo.FollowerLevel, 0.5);
  EXPECT_EQ(rig.lfo.Detector->LevelState.Envelope, 0.0);  // the detector did not run
  std::vector<float> a(64, 0.0f), b(64, 0.0f);
  a[3] = -0.25f, b[60] = 0.75f;
  rig.Analyze(a, b, true);
  EXPECT_DOUBLE_EQ(rig.lfo.FollowerLevel, 0.25);
}

TEST(ZLFOAnalysis, MaximizeComparesThePowerWithTheThresholdBeforeTheMean) {
  const std::vector<float> x(128, 0.5f);  // power 0.25 + 0.25 per sample
  struct Case {
    double threshold;
    float level;
  } cases[] = {{0.6, 0.0f}, {0.4, float(std::sqrt(0.5))}, {0.5, float(std::sqrt(0.5))}};
  for (const Case& c : cases) {
    Rig rig;
    Set(rig.lfo.Follower.Threshold, c.threshold);
    const float* level = rig.Analyze(x, x, false, true);
    ASSERT_NE(level, nullptr);
    // (the detector's floor is 1e-15)
    for (int32_t i = 0; i < 128; ++i) ASSERT_NEAR(level[i], c.level, 1e-6) << c.threshold << " " << i;
    EXPECT_NEAR(rig.lfo.FollowerLevel, c.level, 1e-6);
  }
}

TEST(ZLFOAnalysis, WithoutBlendsTheLevelIsTheMeanPowerThroughTheDetector) {
  Rig rig;
  const std::vector<float> a(100, 0.6f), b(100, 0.2f);
  const float* level = rig.Analyze(a, b);
  EXPECT_NEAR(level[99], std::sqrt((0.36 + 0.04) / 2.0), 1e-6);
}

TEST(ZLFOAnalysis, PitchModulationReplacesOrLeavesTheLevel) {
  // Full pitch modulation: the level is the squared pitch value (its root after the
  // instant detector) once a pitch is detected.
  Rig rig;
  Set(rig.lfo.PitchModulation, 1.0);
  for (int32_t start = 0; start < 16 * kBlock; start += kBlock) {
    const std::vector<float> x = Sine(440.0, kBlock, start);
    rig.Analyze(x, x);
  }
  const double p = rig.lfo.Pitch.PitchValue;
  EXPECT_NEAR(p, (440.0 - 20.0) * 0.9998999834060669 / 19980.0 + 9.999999747378752e-05, 2e-4);
  EXPECT_NEAR(rig.lfo.FollowerLevel, p, 1e-6);

  // A pitch value below 0 (none detected yet, a bipolar value held) leaves the level.
  Rig held;
  Set(held.lfo.PitchModulation, 1.0);
  held.lfo.Pitch.PitchValue = -0.5;
  const std::vector<float> a(64, 0.6f), b(64, 0.2f);
  held.Analyze(a, b);
  EXPECT_NEAR(held.lfo.FollowerLevel, std::sqrt(0.2), 1e-6);
}

TEST(ZLFOAnalysis, HalfPitchModulationBlendsLogarithmically) {
  Rig rig;
  Set(rig.lfo.PitchModulation, 0.5);
  rig.lfo.Pitch.PitchValue = 0.1;  // held: the silence-to-tone start detects nothing yet
  const std::vector<float> a(64, 0.6f), b(64, 0.2f);
  rig.Analyze(a, b);
  // level^(1/2) * (p^2)^(1/2), then the detector's root.
  EXPECT_NEAR(rig.lfo.FollowerLevel, std::sqrt(std::sqrt(0.2) * 0.1), 1e-6);
}

TEST(ZLFOAnalysis, FullTransientModulationGivesTheSquaredTransientSignal) {
  Rig rig;
  Set(rig.lfo.TransientModulation, 1.0);
  rig.lfo.TransientMode = 1;
  ZLevelTransientDetector reference;
  reference.Setup(kRate);
  for (int32_t block = 0; block < 6; ++block) {
    std::vector<float> a(kBlock), power(kBlock), expected(kBlock);
    for (int32_t i = 0; i < kBlock; ++i) {
      a[size_t(i)] = (block * kBlock + i) < 1500 ? 0.01f : 0.8f;  // a step: a transient
      power[size_t(i)] = a[size_t(i)] * a[size_t(i)];
    }
    reference.Process(power.data(), expected.data(), kBlock, false);
    const float* level = rig.Analyze(a, a);
    for (int32_t i = 0; i < kBlock; ++i) {
      // floor, instant detector (root), square
      const double t = std::max(double(expected[size_t(i)]), 0.0001);
      ASSERT_NEAR(level[i], t, 1e-5 + 1e-5 * t) << block << " " << i;
    }
  }
}

TEST(ZLFOAnalysis, TransientDetectorCountsRisingAndFallingLevels) {
  // Steady long enough to fill both windows, then a fall.
  constexpr int32_t n = 14000, fall = 10000;
  ZLevelTransientDetector both, attack, enhanced;
  for (auto* d : {&both, &attack, &enhanced}) d->Setup(kRate);
  std::vector<float> x(n, 1.0f), a(n), b(n), c(n);
  for (int32_t i = fall; i < n; ++i) x[size_t(i)] = 0.1f;
  both.Process(x.data(), a.data(), n, false);
  attack.ProcessAttack(x.data(), b.data(), n, false);
  enhanced.Process(x.data(), c.data(), n, true);
  EXPECT_GT(b[10], 0.5f);                   // the rise from silence counts
  EXPECT_NEAR(a[fall - 100], 0.0f, 1e-6f);  // steady: nothing
  EXPECT_GT(a[fall + 100], 0.001f);         // the fall counts
  EXPECT_EQ(b[fall + 100], 0.0f);           // not for the attack-only variant
  EXPECT_FLOAT_EQ(c[fall + 100], a[fall + 100] * 0.1f);  // weighted by the level
  for (float t : a) ASSERT_LE(t, 1.0f);
}

TEST(ZLFOAnalysis, BandPassStagesFollowTheirFrequencies) {
  struct Case {
    double lo, hi;
    bool highPass, lowPass;
  } cases[] = {
      {20.0, 20000.0, false, false},  // the full band: both off
      {100.0, 5000.0, true, true},
      {20.5, 19999.5, false, false},  // within 1 Hz of the ends
      {100.0, 30000.0, true, false},  // above 0.499 of the rate
  };
  for (const Case& c : cases) {
    Rig rig;
    const std::vector<float> x(32, 0.25f);
    rig.Analyze(x, x, false, false, c.lo, c.hi);
    EXPECT_EQ(rig.lfo.Detector->HighPassActive, c.highPass) << c.lo;
    EXPECT_EQ(rig.lfo.Detector->LowPassActive, c.lowPass) << c.hi;
    EXPECT_EQ(rig.lfo.Detector->IsActive(), c.highPass || c.lowPass);
  }
  // A band-pass around 1 kHz takes most of a 50 Hz tone away.
  Rig open, narrow;
  float openLevel = 0.0f, narrowLevel = 0.0f;
  for (int32_t start = 0; start < 8 * kBlock; start += kBlock) {
    const std::vector<float> x = Sine(50.0, kBlock, start);
    openLevel = open.Analyze(x, x)[kBlock - 1];
    narrowLevel = narrow.Analyze(x, x, false, false, 800.0, 1200.0)[kBlock - 1];
  }
  EXPECT_LT(narrowLevel, 0.1f * std::max(openLevel, 0.01f));
}

TEST(ZLFOAnalysis, TheFollowersDelayLagsTheLevel) {
  Rig rig;
  Set(rig.lfo.Follower.Delay, 0.001);  // 44 samples
  rig.lfo.SetupDetector();
  std::vector<float> x(200, 0.0f);
  for (size_t i = 100; i < x.size(); ++i) x[i] = 1.0f;
  const float* level = rig.Analyze(x, x);
  EXPECT_LT(level[143], 1e-12f);
  EXPECT_FLOAT_EQ(level[144], 1.0f);
}

TEST(ZLFOAnalysis, BlocksLongerThanPreparedAreCut) {
  Rig rig;
  const std::vector<float> x(3 * kBlock, 0.5f);
  const float* level = rig.Analyze(x, x);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(rig.lfo.Detector->PreparedFrames(), kBlock);
  EXPECT_FLOAT_EQ(float(rig.lfo.FollowerLevel), 0.5f);
  EXPECT_EQ(rig.Analyze(std::vector<float>(), std::vector<float>()), nullptr);
}

TEST(ZLFOAnalysis, DetectorSetupGivesTheTransientDetectorItsWindow) {
  ZLFODetector d;
  d.Transient.Window = 0.2;
  d.Setup(kRate, 3, 256);
  EXPECT_EQ(d.Transient.Window, 0.05);
  EXPECT_DOUBLE_EQ(d.Transient.Gain, kRate / 44100.0);
  EXPECT_NEAR(d.Transient.Ceiling, 0.003914884068869563, 1e-15);
  EXPECT_EQ(d.Transient.Power.GetLength(), 2205);
  EXPECT_EQ(d.Transient.RMS.GetLength(), 2205);
  EXPECT_EQ(d.Channels.Count(), 3);
  EXPECT_TRUE(d.EnabledSideChain);
  EXPECT_EQ(d.AnalysisRate, kRate);
  EXPECT_GE(d.Level.Count(), 256);
  EXPECT_GE(d.FilterScratch.Count(), 3 * 256);
  // A rate below 1: no filter design and no transient set-up, buffers still sized.
  ZLFODetector idle;
  idle.Setup(0.5, 2, 64);
  EXPECT_EQ(idle.Transient.Power.GetLength(), 1);
  EXPECT_EQ(idle.AnalysisRate, 0.0);
  EXPECT_GE(idle.Level.Count(), 64);
}

TEST(ZLFOAnalysis, ChannelRecordsLiveInsideUpToTwoAndOnTheHeapAbove) {
  ZLFODetector d;
  d.ResizeChannels(2);
  const auto* inside = reinterpret_cast<const char*>(&d);
  const auto* first = reinterpret_cast<const char*>(d.Channels.Items());
  EXPECT_TRUE(first >= inside && first < inside + sizeof(ZLFODetector));
  d.Channels[1].LowPass.y1 = 3.0;
  d.ResizeChannels(5);
  EXPECT_FALSE(d.Channels.IsInline());
  EXPECT_EQ(d.Channels[1].LowPass.y1, 3.0);  // moved with their state
  EXPECT_EQ(d.Channels[4].LowPass.y1, 0.0);  // new ones zeroed
  d.ResizeChannels(0);
  EXPECT_EQ(d.Channels.Capacity(), 0);
}

TEST(ZLFOPitchTracking, WindowSizes) {
  struct Case {
    double rate;
    int32_t n, window;
  } cases[] = {{44100.0, 4096, 4096}, {96000.0, 4096, 8192}, {32000.0, 4096, 2048},
               {48000.0, 256, 256},   {192000.0, 16384, 65536}, {100.0, 1024, 2}, {10.0, 256, 0}};
  for (const Case& c : cases) EXPECT_EQ(ZLFOPitch::WindowSize(c.rate, c.n), c.window) << c.rate << " " << c.n;
}

// Tracks with a detected frequency forced into the detector (no audio).
// A block of `frames` without samples (no channel) moves only the auto-tune.
double Track(ZLFO& lfo, double hz, bool forModulation, int32_t frames = 0) {
  lfo.TrackPitch(nullptr, 0, forModulation);
  lfo.Pitch.PitchDetector->Core.DetectedFrequency = hz;
  return lfo.TrackPitch(nullptr, frames, forModulation);
}

TEST(ZLFOPitchTracking, MappingRangeAndShift) {
  Rig rig(ZLFO::kPitch);
  ZLFOPitch& pitch = rig.lfo.Pitch;
  Set(pitch.MinFrequency, 2.0);
  Set(pitch.MaxFrequency, 4.0);
  EXPECT_NEAR(Track(rig.lfo, 1000.0, false), 2.0 * (3.0 - 2.0) / 2.0 - 1.0, 1e-12);
  EXPECT_NEAR(Track(rig.lfo, 1000.0, true), (1000.0 - 100.0) * 0.9998999834060669 / 9900.0 + 9.999999747378752e-05,
              1e-12);
  EXPECT_EQ(Track(rig.lfo, 50000.0, true), 1.0);
  EXPECT_EQ(Track(rig.lfo, 30.0, false), -1.0);
  // A maximum not above the minimum maps over 20 Hz .. 20000 Hz.
  Set(pitch.MaxFrequency, 2.0);
  EXPECT_NEAR(Track(rig.lfo, 1000.0, false), 2.0 * (3.0 - std::log10(20.0)) / 3.0 - 1.0, 1e-12);
  EXPECT_NEAR(Track(rig.lfo, 1000.0, true), (1000.0 - 20.0) * 0.9998999834060669 / 19980.0 + 9.999999747378752e-05,
              1e-12);
  // +1 octave: 1000 Hz maps like 2000 Hz; -12 semitones + 1200 cents is no shift.
  const double twoK = Track(rig.lfo, 2000.0, false);
  pitch.Shift.ShiftOctaves.Value().Set(1);
  EXPECT_NEAR(Track(rig.lfo, 1000.0, false), twoK, 1e-12);
  pitch.Shift.ShiftOctaves.Value().Set(0);
  pitch.Shift.ShiftSemitones.Value().Set(-12);
  Set(pitch.Shift.ShiftCents, 100.0);
  const double down = Track(rig.lfo, 1000.0, false);
  pitch.Shift.ShiftSemitones.Value().Set(-11);
  Set(pitch.Shift.ShiftCents, 0.0);
  EXPECT_NEAR(Track(rig.lfo, 1000.0, false), down, 1e-12);
}

TEST(ZLFOPitchTracking, NoPitchKeepsThePreviousValue) {
  Rig rig(ZLFO::kPitch);
  rig.lfo.Pitch.PitchValue = 0.3;
  EXPECT_EQ(Track(rig.lfo, 19.9, false), 0.3);
  EXPECT_EQ(Track(rig.lfo, -1.0, true), 0.3);
  const std::vector<float> silence(kBlock, 0.0f);
  const float* channels[1] = {silence.data()};
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(rig.lfo.TrackPitch(channels, kBlock, false), 0.3);
}

TEST(ZLFOPitchTracking, DetectsATone) {
  Rig rig(ZLFO::kPitch);
  double v = 0.0;
  for (int32_t start = 0; start < 20 * kBlock; start += kBlock) {
    const std::vector<float> x = Sine(220.0, kBlock, start);
    const float* channels[1] = {x.data()};
    v = rig.lfo.TrackPitch(channels, kBlock, false);
  }
  EXPECT_NEAR(rig.lfo.Pitch.PitchDetector->Core.DetectedFrequency, 220.0, 3.0);
  EXPECT_NEAR(v, 2.0 * (std::log10(220.0) - std::log10(20.0)) / 3.0 - 1.0, 0.01);
}

TEST(ZLFOPitchTracking, FFTSizeSelectsItsWindow) {
  Rig rig(ZLFO::kPitch);
  for (int32_t e : {8, 12, 14}) {
    rig.lfo.Pitch.FFTSize.Value().Set(e);
    rig.lfo.TrackPitch(nullptr, 0, false);
    EXPECT_EQ(rig.lfo.Pitch.PitchDetector->FrameSize, ZLFOPitch::WindowSize(kRate, 1 << e));
    EXPECT_EQ(rig.lfo.Pitch.PitchDetector->Core.FrameSize, ZLFOPitch::WindowSize(kRate, 1 << e));
  }
}

TEST(ZLFOPitchTracking, AutoTunePullsTowardTheNearestNote) {
  Rig rig(ZLFO::kPitch);
  rig.lfo.Pitch.AutoTuneEnable = true;
  Set(rig.lfo.Pitch.AutoTuneSpeed, 1.0);
  Set(rig.lfo.Pitch.AutoTuneDepth, 1.0);
  const double exact = Track(rig.lfo, 440.0, false);
  double tuned = 0.0;
  for (int32_t i = 0; i < 50; ++i) tuned = Track(rig.lfo, 452.0, false, kBlock);  // 47 cents sharp
  EXPECT_NEAR(tuned, exact, 2e-3);
  rig.lfo.Pitch.AutoTuneEnable = false;
  EXPECT_GT(Track(rig.lfo, 452.0, false), exact + 1e-3);
}

TEST(ZLFOAnalysis, NoAllocationOnTheAudioThreadAfterSetup) {
  Rig rig;
  Set(rig.lfo.PitchModulation, 0.5);
  Set(rig.lfo.TransientModulation, 0.5);
  const std::vector<float> x = Sine(330.0, kBlock);
  const float* channels[2] = {x.data(), x.data()};
  const double bands[3][2] = {{20.0, 20000.0}, {200.0, 4000.0}, {50.0, 20000.0}};
  // Warm-up: the shared scratch pool serves each FFT size once.
  for (int32_t e = ZLFOPitch::kMinFFTSize; e <= ZLFOPitch::kMaxFFTSize; ++e) {
    rig.lfo.Pitch.FFTSize.Value().Set(e);
    for (int32_t i = 0; i < 40; ++i) rig.lfo.TrackPitch(channels, kBlock, true);
  }
  ZAllocationCounter counter;
  for (int32_t block = 0; block < 1000; ++block) {
    const int32_t frames = 1 + (block * 97) % kBlock;
    rig.lfo.Pitch.FFTSize.Value().Set(ZLFOPitch::kMinFFTSize + block % 7);
    const double* band = bands[block % 3];
    Set(rig.lfo.Pitch.Accuracy, 0.5 + 0.1 * (block % 3));
    rig.lfo.AnalyzeLevel(channels, frames, 2, false, block % 2 == 0, band[0], band[1], 0.7);
    rig.lfo.TrackPitch(channels, frames, false);
  }
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ZLFOSetup, ResetsPhaseLevelsEnvelopeAndSeeds) {
  Plugin plugin;
  plugin.SetSampleRate(48000.0);
  ZLFO lfo(&plugin);
  lfo.Mode = ZLFO::kPitch;
  lfo.LFOPhase = 7.5;
  lfo.FollowerLevel = lfo.EnvelopeLevel = 0.4;
  lfo.Envelope.GateCount = 3;
  lfo.Envelope.EnvelopeState.Released = true;
  lfo.FollowerDetectorChanged = lfo.EnvelopeDetectorChanged = true;
  lfo.Randomizer.RandomClock = 9.0;
  lfo.Setup();
  EXPECT_EQ(lfo.LFOPhase, 1.0);
  EXPECT_EQ(lfo.FollowerLevel, 0.0);
  EXPECT_EQ(lfo.EnvelopeLevel, 0.0);
  EXPECT_EQ(lfo.Envelope.GateCount, 0);
  EXPECT_FALSE(lfo.Envelope.EnvelopeState.Released);
  EXPECT_FALSE(lfo.FollowerDetectorChanged || lfo.EnvelopeDetectorChanged);
  EXPECT_EQ(lfo.Randomizer.RandomClock, 0.0);
  // The last two draws: the seed, then the note value (the generator's step reversed).
  const uint64_t last = ZRandom::GetState();
  const uint64_t previous = ((last - ZRandom::kIncrement) * 0xDFE05BCB1365ULL) & ZRandom::kMask;
  for (uint64_t s : lfo.Randomizer.RandomSeeds) EXPECT_EQ(s, uint64_t(previous >> 16));
  EXPECT_DOUBLE_EQ(lfo.Randomizer.RandomValue, double(uint32_t(last >> 16)) / 4294967296.0);
  ASSERT_NE(lfo.Detector, nullptr);
  EXPECT_EQ(lfo.Pitch.DetectorFor(12).FrameSize, 4096);  // the default size at 48 kHz
  EXPECT_EQ(lfo.Pitch.AutoTune.SampleRate, 48000.0);
}

} // namespace
