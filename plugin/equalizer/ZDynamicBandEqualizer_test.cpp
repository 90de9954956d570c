/*
 * Checks the band equaliser through a test rig: each test edits band parameters, applies them with
 * Prepare or a later Update, runs buffers that are overwritten with the result, and then reads
 * samples, stages, detector settings or GainStates. Steady-state tests compare the gain in dB with
 * closed forms, so their signals must last long enough for the detector to settle. The allocation
 * tests put a counter around the audio-thread calls alone; set-up and CompleteStorage must stay
 * outside it because they allocate.
 */
#include "plugin/equalizer/ZDynamicBandEqualizer.h"
#include "plugin/equalizer/testing/ZDynamicEqualizerTesting.h"

#include "library/core/sync/ZLockable.h"
#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Expected delays, window lengths and time coefficients are worked out from this value, so it has
// to match the rate the rig runs at.
constexpr double kRate = 48000.0;

using Engine = ZDynamicEqualizerRig;

std::vector<float> Constant(int32_t n, float v) { return std::vector<float>(size_t(n), v); }

// Starts at phase 0 on every call. At 1 kHz a period is 48 samples, so buffers of 4800, 9600 or
// 12000 samples hold whole periods and follow one another without a jump.
std::vector<float> Sine(int32_t n, double f, double amplitude) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * f * i / kRate));
  return x;
}

// Covers from up to but not including to; the range must not be empty, as its length is the
// divisor.
double Rms(const std::vector<float>& x, size_t from, size_t to) {
  double s = 0.0;
  for (size_t i = from; i < to; ++i) s += double(x[i]) * double(x[i]);
  return std::sqrt(s / double(to - from));
}

TEST(ZDynamicBandEqualizer, WhichBandsMakeDynamicStages) {
  struct Case {
    int32_t type;
    double gain, depth;
    bool enabled;
    int32_t stages;
    bool dynamic;
  };
  const Case cases[] = {
      {0, 0.0, 0.0, true, 0, false},     // a flat Peak without depth: nothing to do
      {0, 0.0, -6.0, true, 1, true},     // depth alone makes it dynamic
      {0, 0.0, -6.0, false, 0, false},   // dynamics off: flat again
      {0, 3.0, -6.0, false, 1, false},   // static band
      {12, 0.0, -6.0, true, 1, false},   // "LowPass" never has dynamics
      {0, 0.0, 5e-5, true, 1, false},    // depth below 1e-4: a stage, but static
  };
  for (const Case& c : cases) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Type = c.type;
    b.Gain = c.gain;
    b.Dynamics.Depth = c.depth;
    b.Dynamics.Enabled = c.enabled;
    e.Prepare();
    // Builds the band once more by hand, starting at slot 0, to get at the return value; the stage
    // count checked below still comes from Prepare.
    int32_t used = 0;
    b.CopyToProcessing();
    // The return value and the stage's Dynamic flag can differ: a depth of 5e-5 is not 0, so the
    // call reports dynamics, yet the stage it builds is static.
    EXPECT_EQ(e.eq.BuildBandStages(b, 1.0f, used), c.depth != 0.0 && c.enabled && c.type != 12) << c.type;
    EXPECT_EQ(e.eq.StageCount, c.stages) << c.type << " " << c.depth;
    if (c.stages > 0) {
      EXPECT_EQ(e.eq.BandStages[0]->Dynamic, c.dynamic);
    }
  }
  // The "LowPass" band's detector is left unconfigured.
  Engine e;
  e.Band(0).Enabled = true;
  e.Band(0).Type = 12;
  e.Band(0).Dynamics.Depth = -6.0;
  e.Prepare();
  // A rate of 0 shows that no settings were written for this stage, although the band asks for a
  // depth of -6 dB.
  EXPECT_EQ(e.eq.DetectorSettings[0].SampleRate, 0.0);
}

TEST(ZDynamicBandEqualizer, AutomaticTimesFollowTheBand) {
  struct Case {
    int32_t type;
    double hz;
    double attack;
  };
  // The expected attack is one period of the band frequency, doubled for types 4 and 6 and kept
  // between 1 and 25 ms: 100 Hz gives 10 ms or 20 ms, 10 kHz would give 0.1 ms and is raised to 1
  // ms, 30 Hz would give 33 ms and is held at 25 ms.
  const Case cases[] = {{0, 100.0, 0.01}, {6, 100.0, 0.02}, {0, 10000.0, 0.001}, {0, 30.0, 0.025}, {4, 1000.0, 0.002}};
  for (const Case& c : cases) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Type = c.type;
    // Band frequencies are stored as the base-10 logarithm of hertz, so 100 Hz is 2.0.
    b.Frequency = std::log10(c.hz);
    b.Dynamics.Depth = -6.0;
    e.Prepare();
    ASSERT_EQ(e.eq.StageCount, 1);
    const ZDynamicsDetectorSettings& s = e.eq.DetectorSettings[0];
    EXPECT_NEAR(s.Attack, c.attack, 1e-12) << c.type << " " << c.hz;
    // The detector's coefficient is the closed form of that time.
    EXPECT_NEAR(e.eq.Detectors[0]->AttackCoefficient, std::exp(-1.0 / (c.attack * kRate)), 1e-12);
    EXPECT_EQ(s.ReleaseTimeMode, 5);
    EXPECT_NEAR(s.Release, 5.0 * std::max(c.attack, 0.001), 1e-12);
    EXPECT_EQ(s.Threshold, 0.0);
  }
  Engine e;
  ZEqualizerBand& b = e.Band(0);
  b.Enabled = true;
  b.Dynamics.Depth = -6.0;
  b.Dynamics.Attack = 0.0005;
  e.Prepare();
  // An automatic release is five times the attack, but counts an attack below 1 ms as 1 ms: 0.5 ms
  // gives 5 ms and not 2.5 ms.
  EXPECT_NEAR(e.eq.DetectorSettings[0].Release, 0.005, 1e-15);
  EXPECT_EQ(e.eq.DetectorSettings[0].ReleaseTimeMode, 5);
  b.Dynamics.Release = 0.3;
  e.Update();
  // A release set by hand is taken as it is and changes the time mode from 5 to 0.
  EXPECT_EQ(e.eq.DetectorSettings[0].Release, 0.3);
  EXPECT_EQ(e.eq.DetectorSettings[0].ReleaseTimeMode, 0);
}

// Steady gain changes of a "Linear", entire-spectrum band at -24 dB depth driven by DC
// levels a0 and a1: the detector's envelope is the root of the linked level.
struct LinkCase {
  double link;
  bool grid;
  double expected0, expected1;  // linked levels of channels 0 and 1
};

// Unequal levels on the two channels make each weight visible. With a link of 0.5, channel 0 hears
// 1.5 * 0.04 + 0.5 * 0.01 = 0.065, whose root 0.255 times -24 gives about -6.12 dB. That stays
// well short of the depth, so the limit cannot hide a wrong weight.
TEST(ZDynamicBandEqualizer, ChannelLinkingWeighsThePowers) {
  const double p0 = 0.2 * 0.2, p1 = 0.1 * 0.1;
  const LinkCase cases[] = {
      {0.5, false, 1.5 * p0 + 0.5 * p1, 1.5 * p1 + 0.5 * p0},
      {0.0, false, 2.0 * p0, 2.0 * p1},
      {1.0, false, p0 + p1, p0 + p1},
      // A grid cell of 0.5 weighs the other channel by its square.
      {1.0, true, p0 + 0.25 * p1, p1 + p0},
  };
  for (const LinkCase& c : cases) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Dynamics.Depth = -24.0;
    b.Dynamics.ModeValue = ZBandDynamics::kEntireSpectrum;
    b.Dynamics.ShapeValue = ZBandDynamics::kLinear;
    b.Dynamics.LinkChannels = c.link;
    b.Dynamics.LinkGridEnabled = c.grid;
    // Times of 1 ms let the envelope settle long before the half second of input ends.
    b.Dynamics.Attack = 0.001;
    b.Dynamics.Release = 0.001;
    e.Prepare();
    // The cell is set after Prepare because the set-up is what sizes the grid. Row 0, column 1 is
    // what channel 0 hears of channel 1, so only channel 0 changes: 0.04 + 0.25 * 0.01 = 0.0425.
    if (c.grid) e.Band(0).Dynamics.LinkGrid[0][1] = 0.5f, e.Update();
    std::vector<std::vector<float>> x = {Constant(24000, 0.2f), Constant(24000, 0.1f)};
    e.Run(x);
    EXPECT_NEAR(e.eq.GainStates[0][0], -24.0 * std::sqrt(c.expected0), 2e-3) << c.link << c.grid;
    EXPECT_NEAR(e.eq.GainStates[0][1], -24.0 * std::sqrt(c.expected1), 2e-3) << c.link << c.grid;
  }
  // One channel hears its power twice.
  Engine mono(1, 1);
  ZEqualizerBand& b = mono.Band(0);
  b.Enabled = true;
  b.Dynamics.Attack = b.Dynamics.Release = 0.001;
  b.Dynamics.Depth = -24.0;
  b.Dynamics.ModeValue = ZBandDynamics::kEntireSpectrum;
  b.Dynamics.ShapeValue = ZBandDynamics::kLinear;
  mono.Prepare();
  std::vector<std::vector<float>> x = {Constant(24000, 0.2f)};
  mono.Run(x);
  EXPECT_NEAR(mono.eq.GainStates[0][0], -24.0 * std::sqrt(2.0 * p0), 2e-3);
}

TEST(ZDynamicBandEqualizer, ThresholdsBelowTheLimitDoNothing) {
  auto steady = [](double threshold) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Dynamics.Depth = -24.0;
    b.Dynamics.ModeValue = ZBandDynamics::kEntireSpectrum;
    b.Dynamics.ShapeValue = ZBandDynamics::kLinear;
    b.Dynamics.Threshold = threshold;
    e.Prepare();
    std::vector<std::vector<float>> x = {Constant(12000, 0.2f), Constant(12000, 0.2f)};
    e.Run(x);
    return e.eq.GainStates[0][0];
  };
  EXPECT_EQ(steady(0.002), steady(0.0));  // 0.002^2 = 4e-6 is not above 1e-5
  // Gain changes are negative here, so the smaller cut is the greater number.
  EXPECT_GT(steady(0.01), steady(0.0));   // 1e-4 is subtracted: a smaller change
}

// The band's steady gain at 1 kHz over a level staircase from -60 to 0 dBFS.
std::vector<double> Staircase(double depth) {
  Engine e;
  ZEqualizerBand& b = e.Band(0);
  b.Enabled = true;
  b.Dynamics.Depth = depth;
  e.Prepare();
  std::vector<double> gains;
  for (double dB = -60.0; dB <= 0.0; dB += 6.0) {
    const int32_t n = 12000;
    std::vector<float> in = Sine(n, 1000.0, std::pow(10.0, dB / 20.0));
    std::vector<std::vector<float>> x = {in, in};
    e.Run(x);
    gains.push_back(20.0 * std::log10(Rms(x[0], 9600, 12000) / Rms(in, 9600, 12000)));
  }
  return gains;
}

TEST(ZDynamicBandEqualizer, ALoudBandMovesTowardsItsDepthAndNeverBeyond) {
  const std::vector<double> down = Staircase(-6.0);
  EXPECT_GT(down.front(), -0.5);  // -60 dBFS: almost untouched
  // The levels rise from step to step, so with a negative depth the gains may only fall; the small
  // margin absorbs measurement error. For the positive depth below, the order and the bound are
  // mirrored.
  for (size_t i = 1; i < down.size(); ++i) EXPECT_LE(down[i], down[i - 1] + 1e-3) << i;
  for (double g : down) EXPECT_GE(g, -6.0 - 0.02);
  EXPECT_LT(down.back(), -5.5);  // full scale reaches the depth
  const std::vector<double> up = Staircase(6.0);
  for (size_t i = 1; i < up.size(); ++i) EXPECT_GE(up[i], up[i - 1] - 1e-3) << i;
  for (double g : up) EXPECT_LE(g, 6.0 + 0.02);
  EXPECT_GT(up.back(), 5.5);
}

TEST(ZDynamicBandEqualizer, AFilterUpdateKeepsTheAudibleGain) {
  // Both variants process the same two buffers and differ only in the update between them, so any
  // difference in the second buffer comes from rebuilding the stage.
  auto run = [](bool update) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Gain = 3.0;
    b.Dynamics.Depth = -9.0;
    e.Prepare();
    std::vector<float> in = Sine(9600, 1000.0, 0.5);
    std::vector<std::vector<float>> first = {in, in};
    e.Run(first);
    if (update) {
      e.Update();
      // The rebuilt stage starts its design at the gain the band had, not at +3 dB.
      EXPECT_NEAR(e.eq.BandStages[0]->Designs[0].Sections[0].Gain, e.eq.GainStates[0][0], 1e-9);
      // The static gain is +3 dB, so a gain below 0 proves that the dynamics had moved the band by
      // more than 3 dB. Restarting at the static gain would then be a clear jump.
      EXPECT_LT(e.eq.GainStates[0][0], 0.0);
    }
    std::vector<std::vector<float>> second = {in, in};
    e.Run(second);
    return second[0];
  };
  const std::vector<float> kept = run(false), updated = run(true);
  double worst = 0.0;
  for (size_t i = 0; i < kept.size(); ++i) worst = std::max(worst, std::fabs(double(kept[i]) - double(updated[i])));
  EXPECT_LT(worst, 1e-6);
}

// Direct form in double through every section of the static stages, in order.
std::vector<double> Reference(ZDynamicBandEqualizer& eq, const std::vector<float>& x) {
  std::vector<double> y(x.begin(), x.end());
  for (int32_t s = 0; s < eq.StageCount; ++s) {
    const ZBandFilterDesign& d = eq.BandStages[size_t(s)]->Designs[0];
    for (int32_t k = 0; k < d.SectionsInUse; ++k) {
      const ZBiquadFilter& f = d.Sections[size_t(k)];
      double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
      for (double& v : y) {
        const double out = f.B0 * v + f.B1 * x1 + f.B2 * x2 + f.C1 * y1 + f.C2 * y2;
        // The order matters: each older memory is saved before the newer one is overwritten, and v
        // is replaced last because x1 still needs the input.
        x2 = x1, x1 = v, y2 = y1, y1 = out, v = out;
      }
    }
  }
  return y;
}

TEST(ZDynamicBandEqualizer, WithoutDepthTheBandsAreTheirStaticSections) {
  Engine e(5);
  const int32_t types[5] = {0, 4, 7, 12, 2};
  const double gains[5] = {6.0, -4.0, 3.0, 0.0, 5.0};
  for (int32_t i = 0; i < 5; ++i) {
    ZEqualizerBand& b = e.Band(i);
    b.Enabled = true;
    b.Type = types[i];
    b.Gain = gains[i];
    b.Frequency = 2.0 + 0.5 * i;
    b.Width = 0.3 + 0.1 * i;
  }
  e.Prepare();
  // Type 12 has a gain of 0 but still gets its stage, because it filters without any gain; the
  // other four are kept by their gains.
  ASSERT_EQ(e.eq.StageCount, 5);
  std::vector<float> impulse(4096, 0.0f);
  impulse[0] = 1.0f;
  const std::vector<double> want = Reference(e.eq, impulse);
  std::vector<std::vector<float>> x = {impulse, impulse};
  e.Run(x, 100);
  double peak = 0.0, worst = 0.0;
  for (size_t i = 0; i < want.size(); ++i) {
    peak = std::max(peak, std::fabs(want[i]));
    worst = std::max(worst, std::fabs(want[i] - double(x[1][i])));
  }
  // The limit is relative to the largest sample of the expected response, so it does not depend on
  // the overall gain of the five bands.
  EXPECT_LT(worst, 1e-5 * peak);
}

TEST(ZDynamicBandEqualizer, HarmonicDetectorsCanListenAtTheFundamental) {
  for (bool byFundamental : {false, true}) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Gain = 6.0;
    b.HarmonicsDepth = 0.5;
    b.HarmonicsMaxCount = 3;
    b.Dynamics.Depth = -6.0;
    b.Dynamics.HarmonicsByFundamental = byFundamental;
    e.Prepare();
    // The fundamental and three harmonics.
    ASSERT_EQ(e.eq.StageCount, 4);
    for (int32_t s = 0; s < 4; ++s) {
      const ZDynamicEqualizerBandStage& st = *e.eq.BandStages[size_t(s)];
      // Each stage lies an octave above the one before: 1000, 2000, 4000 and 8000 Hz. Their depths
      // halve from -6 to -3, -1.5 and -0.75 dB, and the detector focus follows the stage unless it
      // is tied to the fundamental.
      const double harmonic = 1000.0 * std::exp2(s);
      EXPECT_NEAR(st.Designs[0].Sections[0].Frequency, harmonic, 1e-9);
      EXPECT_NEAR(st.FocusDesign.Sections[0].Frequency, byFundamental ? 1000.0 : harmonic, 1e-9);
      EXPECT_NEAR(st.Depth, -6.0 * std::pow(0.5, s), 1e-12);
    }
  }
}

TEST(ZDynamicBandEqualizer, AListenedBandIsHeardThroughItsFocus) {
  Engine e(2);
  for (int32_t i = 0; i < 2; ++i) {
    e.Band(i).Enabled = true;
    e.Band(i).Gain = 6.0;
    e.Band(i).HarmonicsDepth = 0.5;  // harmonics are not listened to
    e.Band(i).Dynamics.Depth = -6.0;
  }
  e.Band(1).Type = 12;  // "LowPass": heard through the high-pass of its order
  e.eq.AutoListenEnabled = true;
  e.eq.ListenedBand = 0;
  e.Prepare();
  // Two enabled bands with harmonics would need several stages; listening leaves just the chosen
  // band's fundamental.
  ASSERT_EQ(e.eq.StageCount, 1);
  const ZDynamicEqualizerBandStage& peak = *e.eq.BandStages[0];
  EXPECT_TRUE(peak.Listen);
  EXPECT_FALSE(peak.Dynamic);
  // Magnitude takes radians per sample. The expected value is the band's own 6 dB, about 1.995, at
  // its centre.
  EXPECT_NEAR(peak.Designs[0].Magnitude(2.0 * M_PI * 1000.0 / kRate), std::pow(10.0, 6.0 / 20.0), 0.005 * 2.0);
  e.eq.ListenedBand = 1;
  e.Update();
  ASSERT_EQ(e.eq.StageCount, 1);
  const ZBandFilterDesign& heard = e.eq.BandStages[0]->Designs[0];
  ASSERT_GT(heard.SectionsInUse, 0);
  EXPECT_EQ(heard.Sections[0].Type, ZBiquadFilter::kHighPass);
  // The frequency-listen band-pass replaces every band.
  e.eq.FrequencyListening = true;
  e.eq.ListenFrequency = 2000.0;
  e.eq.ListenWidth = 0.5;
  e.Update();
  ASSERT_EQ(e.eq.StageCount, 1);
  EXPECT_EQ(e.eq.BandStages[0]->Designs[0].Sections[0].Type, ZBiquadFilter::kBandPass);
  EXPECT_NEAR(e.eq.BandStages[0]->Designs[0].Magnitude(2.0 * M_PI * 2000.0 / kRate), 1.0, 1e-9);
}

TEST(ZDynamicBandEqualizer, TheDetectorDelayHoldsTheGainChangeBack) {
  auto firstBlock = [](double delay) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Dynamics.Depth = -12.0;
    b.Dynamics.ModeValue = ZBandDynamics::kEntireSpectrum;
    b.Dynamics.DetectorDelay = delay;
    e.Prepare();
    EXPECT_EQ(e.eq.BandStages[0]->DelaySamples, int32_t(delay * kRate));
    // 400 samples are fewer than the 480 of the longer delay, so the first run ends before any
    // signal leaves the line. The second run brings the total to 800, which lets 320 samples reach
    // the detector.
    std::vector<std::vector<float>> x = {Constant(400, 0.5f), Constant(400, 0.5f)};
    e.Run(x);
    const double early = e.eq.GainStates[0][0];
    std::vector<std::vector<float>> y = {Constant(400, 0.5f), Constant(400, 0.5f)};
    e.Run(y);
    // GainStates holds the extreme change of the last pass, so both values describe the end of
    // their run.
    return std::pair{early, e.eq.GainStates[0][0]};
  };
  const auto [direct, directLater] = firstBlock(0.0);
  const auto [delayed, delayedLater] = firstBlock(0.01);  // 480 samples
  EXPECT_LT(direct, -1.0);
  EXPECT_GT(delayed, -1e-3);  // the detector has heard nothing yet
  EXPECT_LT(delayedLater, -1.0);
  EXPECT_LT(directLater, -1.0);
}

TEST(ZDynamicBandEqualizer, FewerChannelsAfterASetUpProcessOnlyThoseSetUp) {
  Engine e;
  e.Band(0).Enabled = true;
  e.Band(0).Dynamics.Depth = -6.0;
  e.Band(0).Dynamics.LinkChannels = 0.5;
  e.Prepare();
  // The engine is set up again for one channel while the rig keeps two buffers and two records.
  // ProcessBlock must limit the bands to the channels set up, even though the second record is
  // still there.
  e.eq.SetSampleRate(kRate, 1);
  e.eq.UpdateFilters();
  std::vector<std::vector<float>> x = {ZTestNoise(600, 1), ZTestNoise(600, 2)};
  const std::vector<float> second = x[1];
  e.Run(x);
  EXPECT_EQ(x[1], second);  // the second channel only passes the (absent) cuts
}

TEST(ZDynamicBandEqualizer, ANotANumberInTheInputLeavesTheDynamicsWorking) {
  auto steady = [](bool broken) {
    Engine e;
    ZEqualizerBand& b = e.Band(0);
    b.Enabled = true;
    b.Dynamics.Depth = -6.0;
    // Transient share and detector delay are both on so that the broken samples meet every memory
    // on the detector path, not just the averages.
    b.Dynamics.Transient = 0.5;
    b.Dynamics.DetectorDelay = 0.001;
    b.Dynamics.ModeValue = ZBandDynamics::kEntireSpectrum;  // no focus section to catch it
    e.Prepare();
    std::vector<std::vector<float>> x = {Sine(4800, 1000.0, 0.5), Sine(4800, 1000.0, 0.5)};
    // The two faults differ: a NaN is broken from the start, while 1e30 is a valid float whose
    // square overflows to infinity.
    if (broken) x[0][100] = std::numeric_limits<float>::quiet_NaN(), x[1][200] = 1e30f;
    e.Run(x);
    // Only this second buffer has to be finite. Its half second gives the detector time to return
    // to the level of the undisturbed run.
    std::vector<std::vector<float>> y = {Sine(24000, 1000.0, 0.5), Sine(24000, 1000.0, 0.5)};
    e.Run(y);
    for (const auto& ch : y)
      for (float v : ch) EXPECT_TRUE(std::isfinite(v));
    return e.eq.GainStates[0][0];
  };
  const double clean = steady(false);
  EXPECT_LT(clean, -1.0);
  EXPECT_NEAR(steady(true), clean, 0.05);
}

TEST(ZDynamicBandEqualizer, ABusyLockLeavesTheUpdateForLater) {
  struct Busy : ZLockable {
    // An update that only tries the lock is refused, as if another thread held it.
    bool Lock(bool wait, bool, bool) override { return wait; }  // only a waiting lock gets it
    void Unlock(bool) override {}
  } busy;
  Engine e;
  e.Band(0).Enabled = true;
  e.Band(0).Gain = 4.0;
  e.Prepare();
  ASSERT_EQ(e.eq.StageCount, 1);
  e.eq.Lock = &busy;
  e.Band(0).Gain = 8.0;
  e.Update();
  // The flag has to stay set, otherwise the new gain would be lost instead of being picked up by
  // the next update.
  EXPECT_EQ(e.eq.Changed, 1);
  EXPECT_NEAR(e.eq.BandStages[0]->StaticGain, 4.0, 1e-12);  // the previous stage keeps sounding
  // Without a lock object the update goes ahead unconditionally.
  e.eq.Lock = nullptr;
  e.Update();
  EXPECT_EQ(e.eq.Changed, 0);
  EXPECT_NEAR(e.eq.BandStages[0]->StaticGain, 8.0, 1e-12);
}

TEST(ZDynamicBandEqualizer, SideBandPassOffReturnsTheInputAndLeavesTheScratch) {
  Engine e;
  e.Band(0).Enabled = true;
  e.Band(0).Dynamics.Depth = -6.0;
  e.Prepare();
  // The reference is kept across the updates below, which relies on an update refilling the stage
  // object in place and not replacing it.
  ZDynamicEqualizerBandStage& stage = *e.eq.BandStages[0];
  ASSERT_FALSE(stage.HighPassOn || stage.LowPassOn);
  const float marker = e.eq.SideScratch()[0];
  std::vector<float> in = ZTestNoise(64, 5);
  // Getting the same pointer back proves that no copy was made; the marker shows that the scratch
  // was not written either.
  EXPECT_EQ(e.eq.ApplySideBandPass(stage, *e.states[0]->Stages[0], in.data(), 64), in.data());
  EXPECT_EQ(e.eq.SideScratch()[0], marker);
  // The band-pass on: the corners and their depth compensation.
  e.Band(0).Dynamics.BandPassEnabled = true;
  e.Band(0).Dynamics.HighPass = 2.0;
  e.Band(0).Dynamics.LowPass = 4.3;
  e.Update();
  EXPECT_TRUE(stage.HighPassOn && stage.LowPassOn);
  EXPECT_NE(e.eq.ApplySideBandPass(stage, *e.states[0]->Stages[0], in.data(), 64), in.data());
  // These are the logarithms of 20 Hz and 20 kHz. Corners at the ends of the range switch both
  // filters off although BandPassEnabled is still true.
  e.Band(0).Dynamics.HighPass = 1.3010299956639813;
  e.Band(0).Dynamics.LowPass = 4.301029995663981;
  e.Update();
  EXPECT_FALSE(stage.HighPassOn || stage.LowPassOn);
}

TEST(ZDynamicBandEqualizer, SetUpDesignsTheBandsSoTheFirstUpdateAllocatesNothing) {
  Engine e(3);
  const int32_t types[3] = {2, 4, 0};        // band shelf and low shelf of high orders, a peak
  const double widths[3] = {0.0, 0.25, 0.8};  // 20 and 11 sections
  for (int32_t i = 0; i < 3; ++i) {
    ZEqualizerBand& b = e.Band(i);
    b.Enabled = true;
    b.Type = types[i];
    b.Width = widths[i];
    b.Gain = 3.0;
    b.HarmonicsDepth = 1.0;
    b.Dynamics.Depth = -6.0;
  }
  // Set up by hand and not through Prepare, so that the counted UpdateFilters is the first one
  // after the set-up.
  e.eq.SetSampleRate(e.rate, 2);
  for (auto& s : e.states) e.eq.PrepareChannelState(*s);
  // Created before the counter starts, as the buffers themselves allocate.
  std::vector<std::vector<float>> x = {ZTestNoise(512, 3), ZTestNoise(512, 4)};
  ZAllocationCounter counter;
  e.eq.UpdateFilters();
  e.Run(x);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(e.eq.BandStages[0]->Designs[0].SectionsInUse, 20);
  EXPECT_GT(e.eq.StageCount, 3);  // the peak's harmonics
}

TEST(ZDynamicBandEqualizer, ExtremeSettingsStayFiniteAndAllocateNothingOnceRunning) {
  Engine e(32);
  // The settings repeat with periods of 2, 3, 4, 5 and 10 bands, so the extremes meet in many
  // combinations. Frequencies run from about 20 Hz to 20.4 kHz, and the static gain and the depth
  // have opposite signs.
  for (int32_t i = 0; i < 32; ++i) {
    ZEqualizerBand& b = e.Band(i);
    b.Enabled = true;
    b.Type = i % 10;
    b.Gain = i % 2 ? 24.0 : -24.0;
    b.Frequency = 1.31 + 3.0 * i / 31.0;
    b.Width = (i % 3) / 2.0;
    b.HarmonicsDepth = 1.0;
    b.HarmonicsMaxCount = 16;
    b.Dynamics.Depth = i % 2 ? -24.0 : 24.0;
    b.Dynamics.Attack = i % 4 < 2 ? 0.0 : 1.0;
    b.Dynamics.Release = i % 4 < 2 ? 10.0 : 0.0;
    b.Dynamics.LinkChannels = (i % 3) / 2.0;
    b.Dynamics.Transient = i % 5 == 0 ? 1.0 : 0.0;
    b.Dynamics.LevelGain = i % 2 ? 24.0 : -24.0;
    b.Dynamics.ShapeValue = i % 3;
    b.Dynamics.ModeValue = i % 3;
  }
  e.Prepare();
  EXPECT_GT(e.eq.StageCount, 32);
  const std::vector<float> n0 = ZTestNoise(4096, 1), n1 = ZTestNoise(4096, 2);
  std::vector<std::vector<float>> x = {n0, n1};
  e.Run(x);
  for (const auto& ch : x)
    for (float v : ch) ASSERT_TRUE(std::isfinite(v));
  {
    // Counting starts after a first full run, so only later updates and blocks are held to zero
    // allocations.
    ZAllocationCounter counter;
    for (int32_t round = 0; round < 3; ++round) {
      e.Band(round).Gain = 1.0 + round;
      e.Band(round).Dynamics.Depth = -3.0;
      e.Update();
      // Copies into the existing buffers, so refilling the input cannot allocate while the counter
      // runs.
      std::copy(n0.begin(), n0.end(), x[0].begin());
      std::copy(n1.begin(), n1.end(), x[1].begin());
      e.Run(x);
    }
    EXPECT_EQ(counter.Count(), 0);
  }
  for (const auto& ch : x)
    for (float v : ch) ASSERT_TRUE(std::isfinite(v));
}

// Reads a gain shape at a single point; the output pointer comes first.
float At(const ZPointArrayEvaluator* curve, float x) {
  float y = 0.0f;
  curve->ProcessBlock(&y, &x, 1);
  return y;
}

// Changes made on the audio thread after the set-up, each an update and blocks that must
// not allocate: a design of the largest size, longer detector windows (completed off the
// audio thread afterwards), a gain shape loaded with a shift, a link grid.
TEST(ZDynamicBandEqualizer, ChangesAfterTheSetUpAllocateNothingOnTheAudioThread) {
  Engine e(2);
  for (int32_t i = 0; i < 2; ++i) {
    e.Band(i).Enabled = true;
    e.Band(i).Gain = 3.0;
    e.Band(i).Dynamics.Depth = -6.0;
  }
  e.Band(1).Frequency = 3.5;
  e.Prepare();
  std::vector<std::vector<float>> x = {ZTestNoise(1024, 1), ZTestNoise(1024, 2)};
  e.Run(x);
  ASSERT_EQ(e.eq.StageCount, 2);
  // Applies the pending parameter changes and runs three rounds under the counter. The buffers are
  // fed back each time, so their content is only checked for being finite. The count is compared
  // before those checks.
  auto quiet = [&](const char* what) {
    ZAllocationCounter counter;
    e.Update();
    for (int32_t round = 0; round < 3; ++round) e.Run(x);
    EXPECT_EQ(counter.Count(), 0) << what;
    for (const auto& ch : x)
      for (float v : ch) ASSERT_TRUE(std::isfinite(v)) << what;
  };
  // Held across CompleteStorage, which must therefore enlarge the windows inside the existing
  // record.
  ZDynamicStageChannelState& first = *e.states[0]->Stages[0];

  // The band shelf at an order between 9 and 10: 38 sections where the peak had one.
  e.Band(0).Type = 2;
  e.Band(0).Width = 0.001;
  quiet("largest design");
  EXPECT_EQ(e.eq.BandStages[0]->Designs[0].SectionsInUse, ZBandFilterDesign::kMaxSections);

  // Half a second of RMS and a third of peak hold: the windows keep their length until
  // the owner completes the storage.
  e.Band(0).Dynamics.RMSLength = 0.5;
  e.Band(0).Dynamics.PeakHold = 0.3;
  EXPECT_FALSE(e.eq.IsStoragePending());
  quiet("longer windows");
  EXPECT_TRUE(e.eq.IsStoragePending());
  // 96 samples are the 2 ms window in place since the set-up; the half second asked for does not
  // fit it yet.
  EXPECT_EQ(first.Detector.RMSWindow.GetLength(), 96);
  ZDynamicEqualizerChannelState* states[2] = {e.states[0].get(), e.states[1].get()};
  e.eq.CompleteStorage(states, 2);
  EXPECT_FALSE(e.eq.IsStoragePending());
  // CompleteStorage marks the filters changed, so this update is the one that takes up the full
  // window lengths.
  quiet("completed windows");
  EXPECT_EQ(first.Detector.RMSWindow.GetLength(), 24000);
  // 0.3 s is 14400 samples, and the hold window holds one more.
  EXPECT_EQ(first.Detector.HoldWindow.GetLength(), 14401);
  EXPECT_FALSE(e.eq.IsStoragePending());
  // Shorter again: no allocation either (the windows shrink on the owner's side).
  e.Band(0).Dynamics.RMSLength = 0.01;
  quiet("shorter window");
  e.eq.CompleteStorage(states, 2);
  quiet("completed shorter window");
  EXPECT_EQ(first.Detector.RMSWindow.GetLength(), 480);

  // A loaded band whose custom gain shape is shifted and scaled: built by the load.
  ZXMLNode point(ZString("point"));
  point.SetAttribute(ZHashedString("Dynamics.Depth"), ZVariant::FromString(ZString("-6")));
  point.SetAttribute(ZHashedString("Dynamics.GainShapeEnabled"), ZVariant::FromString(ZString("1")));
  point.SetAttribute(ZHashedString("Dynamics.GainShapeShift"), ZVariant::FromString(ZString("0.25")));
  point.SetAttribute(ZHashedString("Dynamics.GainShapeScale"), ZVariant::FromString(ZString("0.5")));
  e.Band(1).Dynamics.Store(ZXMLStoreContext{0, &point}, ZEqualizerBand::kDefaultWidth);
  quiet("loaded gain shape");
  ZDynamicEqualizerBandStage& second = *e.eq.BandStages[1];
  ASSERT_TRUE(second.GainShapeOn);
  // Shifted by 0.25 and scaled by 0.5, the curve gives 0.375 at 0.5.
  EXPECT_NEAR(At(second.GainShapeCurve, 0.5f), 0.5 * (0.5 + 0.25), 1e-6);
  EXPECT_FALSE(e.eq.IsStoragePending());
  // Edited in place without being prepared: the old curve sounds until the owner
  // completes the storage.
  e.Band(1).Dynamics.GainShapeScale = 2.0;
  quiet("edited gain shape");
  EXPECT_TRUE(e.eq.IsStoragePending());
  EXPECT_NEAR(At(second.GainShapeCurve, 0.5f), 0.375, 1e-6);
  e.eq.CompleteStorage(states, 2);
  quiet("prepared gain shape");
  // The curve may exceed 1, here 1.5; Evaluate still limits the resulting change to the depth.
  EXPECT_NEAR(At(second.GainShapeCurve, 0.5f), 2.0 * 0.75, 1e-6);

  // The link grid's first copy.
  e.Band(0).Dynamics.LinkGridEnabled = true;
  e.Band(0).Dynamics.LinkGrid[0][1] = 0.5f;
  quiet("link grid");
  EXPECT_EQ(e.eq.BandStages[0]->LinkGrid[0][1], 0.5f);
}

// The detector delay reaches its longest setting (a second) on every band after the
// set-up, for a band enabled later as well; a loaded one beyond is limited to it.
TEST(ZDynamicBandEqualizer, EveryBandsDetectorDelayReachesASecondAfterTheSetUp) {
  Engine e(3);
  // Channels detected apart, so both channels' lines are in use.
  e.Band(0).Enabled = true;
  e.Band(0).Dynamics.Depth = -6.0;
  e.Band(0).Dynamics.DetectorDelay = 0.001;
  e.Band(0).Dynamics.LinkChannels = 0.0;
  e.Band(2).Frequency = 3.7;
  e.Band(2).Dynamics.Depth = -6.0;
  e.Band(2).Dynamics.LinkChannels = 0.0;
  e.Prepare();
  std::vector<std::vector<float>> x = {Constant(512, 0.5f), Constant(512, 0.5f)};
  e.Run(x);
  ASSERT_EQ(e.eq.StageCount, 1);
  ZAllocationCounter counter;
  e.Band(0).Dynamics.DetectorDelay = 1.0;     // automation
  // Band 1 stays disabled, so this band takes stage slot 1, whose delay line must have been
  // reserved at the set-up for a stage that was not yet in use.
  e.Band(2).Enabled = true;                   // a stage that did not exist at the set-up
  e.Band(2).Dynamics.DetectorDelay = 0.25;
  e.Update();
  e.Run(x);
  EXPECT_EQ(counter.Count(), 0);
  ASSERT_EQ(e.eq.StageCount, 2);
  for (int32_t c = 0; c < 2; ++c) {
    // The line gets its length while a block is processed, so these checks only hold after the run
    // above: 1 s is 48000 samples and 0.25 s is 12000.
    EXPECT_EQ(e.states[size_t(c)]->Stages[0]->Delay.Length(), 48000) << c;
    EXPECT_EQ(e.states[size_t(c)]->Stages[1]->Delay.Length(), 12000) << c;
  }

  // Held back by the whole second: a second of input, and the detector has heard nothing.
  Engine held(1);
  held.Band(0).Enabled = true;
  held.Band(0).Dynamics.Depth = -12.0;
  held.Band(0).Dynamics.ModeValue = ZBandDynamics::kEntireSpectrum;
  held.Prepare();
  held.Band(0).Dynamics.DetectorDelay = 1.0;
  held.Update();
  // 47872 samples are 187 passes of 256 and end 128 samples short of the delay.
  std::vector<std::vector<float>> loud = {Constant(47872, 0.5f), Constant(47872, 0.5f)};
  held.Run(loud);
  EXPECT_GT(held.eq.GainStates[0][0], -1e-3);
  // 4800 further samples bring the total to 52672, so 4672 samples of signal have come out of the
  // line by the end.
  std::vector<std::vector<float>> more = {Constant(4800, 0.5f), Constant(4800, 0.5f)};
  held.Run(more);
  EXPECT_LT(held.eq.GainStates[0][0], -1.0);

  // Loaded beyond the parameter's range: a second.
  ZXMLNode point(ZString("point"));
  point.SetAttribute(ZHashedString("Dynamics.DetectorDelay"), ZVariant::FromString(ZString("5")));
  // Without a limit, 1e9 seconds at 48 kHz would be far more samples than a 32-bit count can hold.
  point.SetAttribute(ZHashedString("Dynamics.RMSLength"), ZVariant::FromString(ZString("1e9")));
  ZBandDynamics loaded;
  loaded.Store(ZXMLStoreContext{0, &point}, ZEqualizerBand::kDefaultWidth);
  EXPECT_EQ(loaded.DetectorDelay, 1.0);
  EXPECT_EQ(loaded.RMSLength, 1.0);
}

} // namespace
