/*
 * Runs the envelope the way a voice does: settings go into Active, Update builds a template state
 * and its shape from them, Trigger starts a state, and each GetValue returns the level at the
 * current position and then moves on. Positions and stage ends are in samples, so 0.01 s at 48000
 * Hz is 480. The sample rate and the settings have to be in place before Update, which also makes
 * the tremolo generator. Some tests skip that path and fill a ZADSRState by hand over a small
 * curve, to check the step rules with round numbers.
 */
#include "library/modulation/ZADSR.h"

#include "library/modulation/ZSignalGenerator.h"

#include "library/platform/testing/ZAllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::pair<double, double>> Points(const ZPointArray& list) {
  std::vector<std::pair<double, double>> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.emplace_back(list[i].X, list[i].Y);
  return out;
}

// A state running along its own curve, for the step rules alone.
void Prepare(ZADSRState& s, ZPointArray& curve, std::initializer_list<std::pair<double, double>> points) {
  curve.Clear();
  for (const auto& [x, y] : points) curve.Append(new ZShapePoint(x, y, 0.0));
  curve.StepStamp();
  s.Evaluator.Build(curve, false, true);
  s.Released = s.ReleasePending = s.Finished = false;
  s.TremoloEnabled = false;
  // A scale of 1 leaves the release part of the curve as drawn, and a countdown of 1e50 samples
  // keeps a release from falling due by itself.
  s.ReleaseScale = 1.0;
  s.Countdown = 1e50;
}

struct Rate48k : testing::Test {
  Rate48k() {
    adsr.SetSampleRate(48000.0);
    adsr.Update();
  }
  ZADSR adsr;
};

TEST_F(Rate48k, DefaultsBuildTheStandardStages) {
  const ZADSRState& t = adsr.Template();
  EXPECT_EQ(t.DelayEnd, 0.0);
  // Attack and decay take 0.01 s each, so they end at 480 and 960. The release starts 50 ms later,
  // at 960 + 2400 = 3360, and lasts another 2400.
  EXPECT_DOUBLE_EQ(t.AttackEnd, 480.0);
  EXPECT_DOUBLE_EQ(t.HoldEnd, 480.0);
  EXPECT_DOUBLE_EQ(t.DecayEnd, 960.0);
  EXPECT_DOUBLE_EQ(t.ReleaseStart, 3360.0);
  EXPECT_DOUBLE_EQ(t.ReleaseEnd, 5760.0);
  const auto points = Points(adsr.Shape());
  ASSERT_EQ(points.size(), 5u);
  EXPECT_DOUBLE_EQ(points[1].first, 480.0);
  EXPECT_EQ(points[1].second, 1.0);
  EXPECT_EQ(points[2].second, 0.5);
  EXPECT_EQ(points[3].first, 3360.0 - 1e-10);
  EXPECT_EQ(points[4], (std::pair<double, double>{5760.0, 0.0}));
  EXPECT_EQ(adsr.Shape()[0].Flags, 0x80);

  // A release is scaled by the level reached divided by the curve's value at the release start.
  // With a silent sustain that would divide by zero, so the shape gets an extra point at 0.5 for
  // the release to fall from.
  adsr.Active[ZADSRSettings::kSustain] = 0.0;
  adsr.Update();
  EXPECT_EQ(adsr.Shape().Count(), 6);
  EXPECT_EQ(adsr.Shape()[4].Y, 0.5);
  // At full sustain the decay has nothing to fall to, and its point is left out.
  adsr.Active[ZADSRSettings::kSustain] = 1.0;
  adsr.Update();
  EXPECT_EQ(adsr.Shape().Count(), 4);
}

TEST_F(Rate48k, TempoGrid) {
  adsr.SetTempo(adsr.Template(), 120.0);
  struct Case {
    int32_t mode;
    double in, out;
  };
  // Times go up to the next grid length and not to the nearest. At 120 BPM a quarter note is 0.5
  // s, so in mode 1 a time of 0.6 becomes 1.0 although 0.5 is closer. Mode 0 returns its input,
  // and a time of 0 stays 0 even with a grid.
  for (const Case& c : {Case{7, 0.3, 0.5}, Case{1, 0.3, 0.5}, Case{1, 0.6, 1.0}, Case{3, 0.3, 1.0 / 3.0},
                        Case{5, 0.3, 0.375}, Case{2, 0.1, 1.0 / 6.0}, Case{2, 0.5, 2.0 / 3.0}, Case{2, 0.8, 1.0}, Case{0, 0.3, 0.3}, Case{4, 0.0, 0.0}}) {
    adsr.ADSRTempoSync = c.mode;
    EXPECT_NEAR(adsr.RoundToGrid(c.in), c.out, 1e-12) << c.mode << " " << c.in;
  }
}

TEST_F(Rate48k, DelayedStartsReturnZeroUntilThePositionReachesZero) {
  ZADSRState s;
  s.Reset();
  adsr.Trigger(s, 0.01);
  EXPECT_EQ(s.Position, -0.01);
  // The position goes from -0.01 to -0.006, -0.002 and 0.002. The third call still returns 0
  // because it starts below zero, and the curve is first read by the call after it.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(adsr.GetValue(s, 0.004), 0.0) << i;
  EXPECT_NEAR(s.Position, 0.002, 1e-15);
  const double curve = adsr.Shape().GetValue(0.002);
  EXPECT_DOUBLE_EQ(adsr.GetValue(s, 0.004), curve);
  EXPECT_GT(adsr.GetValue(s, 0.004), 0.0);
}

TEST_F(Rate48k, SustainHoldsItsValueWithoutTremolo) {
  ZADSRState s;
  s.Reset();
  adsr.Trigger(s, 0.0);
  // 1000 steps run past the decay end at 960, where the position then stays.
  for (int32_t i = 0; i < 1000; ++i) adsr.GetValue(s, 1.0);
  // Counting starts here, so the figure covers the steps in the sustain and not the set-up.
  ZAllocationCounter counter;
  for (int32_t i = 0; i < 100; ++i) EXPECT_DOUBLE_EQ(adsr.GetValue(s, 1.0), 0.5);
  EXPECT_EQ(s.Position, 960.0);
  EXPECT_EQ(counter.Count(), 0);
}

TEST_F(Rate48k, RetriggersAndReleases) {
  ZADSRState s;
  s.Reset();
  adsr.Trigger(s, 0.0);
  for (int32_t i = 0; i < 2000; ++i) adsr.GetValue(s, 1.0);
  // In the sustain an unshaped attack restarts where it reaches the sustain level.
  adsr.Trigger(s, 3.0);
  // The attack rises to 1 over 480 samples and passes the sustain level of 0.5 at 240. The delay
  // of 3 samples is dropped, since the envelope is already sounding.
  EXPECT_DOUBLE_EQ(s.Position, 240.0);
  // During the attack a retrigger carries on.
  adsr.GetValue(s, 10.0);
  adsr.Trigger(s, 3.0);
  EXPECT_DOUBLE_EQ(s.Position, 250.0);
  // A note-off in the attack releases at once from the level it reached.
  const double level = adsr.Shape().GetValue(250.0);
  // The call after the release returns the level reached, 250 / 480 or about 0.521, and puts the
  // position on the release start without stepping past it. The curve is 0.5 there, so the scale
  // becomes about 1.042 and the next value joins on without a jump.
  adsr.Release(s, 0.0, true);
  EXPECT_NEAR(adsr.GetValue(s, 1.0), level, 1e-12);
  EXPECT_TRUE(s.Released);
  EXPECT_EQ(s.Position, 3360.0);
  EXPECT_NEAR(s.ReleaseScale, level / adsr.Shape().GetValue(3360.0), 1e-12);
  EXPECT_NEAR(adsr.GetValue(s, 1.0), level, 1e-6);
  // A gate release waits for the decay end.
  adsr.Trigger(s, 0.0);
  adsr.Release(s, 0.0, false);
  EXPECT_DOUBLE_EQ(s.Countdown, 960.0 - s.Position);
}

TEST(ZADSR, AReleaseFromASilentCurvePointKeepsTheCurve) {
  ZADSR adsr;
  ZADSRState s;
  ZPointArray curve;
  curve.MaxX = 40;
  Prepare(s, curve, {{0, 0}, {10, 1}, {20, 0}, {40, 0}});
  s.DecayEnd = 15;
  // The curve is 0 at this release start, so no scale could bring it to the level reached. The
  // scale stays 1 and the output drops to the curve.
  s.ReleaseStart = 25;
  s.ReleaseEnd = 40;
  s.HoldEnd = 10;
  s.Position = 5;
  s.ReleasePending = true;
  // Less than one step of 1.0, so the release falls due within the first call, which still returns
  // the 0.5 at position 5.
  s.Countdown = 0.5;
  EXPECT_DOUBLE_EQ(adsr.GetValue(s, 1.0), 0.5);
  EXPECT_TRUE(s.Released);
  EXPECT_EQ(s.ReleaseScale, 1.0);
  EXPECT_EQ(adsr.GetValue(s, 1.0), 0.0);
}

TEST(ZADSR, TremoloFadesInOverTheSustainAndOutOverTheRelease) {
  ZADSR adsr;
  adsr.SetSampleRate(1000.0);
  adsr.Update();  // makes the tremolo generator
  adsr.TremoloInReleaseStage = true;
  ZADSRState s;
  ZPointArray curve;
  curve.MaxX = 100;
  Prepare(s, curve, {{0, 0}, {10, 0.8}, {50, 0.8}, {100, 0}});
  s.DecayEnd = 10;
  s.ReleaseStart = 50;
  s.ReleaseEnd = 100;
  s.TremoloEnabled = true;
  s.Depth = 0.5;
  s.PhaseStep = 0.01;
  s.FadeInStep = 0.25;
  s.FadeOutStep = 0.1;
  s.Fade = 0.0;
  s.FadingIn = true;
  s.Position = 10;
  for (int32_t i = 0; i < 3; ++i) adsr.GetValue(s, 1.0);
  EXPECT_DOUBLE_EQ(s.Fade, 0.75);
  adsr.GetValue(s, 1.0);
  EXPECT_EQ(s.Fade, 1.0);
  // The fade has moved four steps while the position is held at the decay end.
  EXPECT_EQ(s.Position, 10.0);
  // The dip follows the table at the phase, scaled by depth and fade.
  const double phase = s.Phase;
  const float* w = adsr.TremoloTable();
  const double p = phase * ZADSR::kTableSize;
  const int32_t i = int32_t(p);
  const double expected = 0.8 - 0.5 * (w[i] + (w[i + 1] - w[i]) * float(p - i));
  EXPECT_NEAR(adsr.GetValue(s, 1.0), expected, 1e-6);

  // Released with the fade-in over: the fade falls by the fade-out step to 0.
  s.FadingIn = false;
  s.ReleasePending = true;
  s.Countdown = 0.0;
  adsr.GetValue(s, 1.0);
  ASSERT_TRUE(s.Released);
  // The call that made the release did not fade, so five more give 1 - 5 x 0.1 = 0.5. Six further
  // steps would reach -0.1, and the fade stops at 0.
  for (int32_t k = 0; k < 5; ++k) adsr.GetValue(s, 1.0);
  EXPECT_NEAR(s.Fade, 0.5, 1e-12);
  for (int32_t k = 0; k < 6; ++k) adsr.GetValue(s, 1.0);
  EXPECT_EQ(s.Fade, 0.0);
}

TEST(ZADSR, TremoloTempoSyncAndFadeIn) {
  ZADSR adsr;
  adsr.SetSampleRate(1000.0);
  adsr.Active[ZADSRSettings::kTremolo] = 0.5;
  adsr.TempoSync = 16; // "1/4 T": 4 × 1.5 cycles per whole note
  adsr.TremoloRandomPhase = true;
  adsr.Update();
  adsr.SetTempo(adsr.Template(), 120.0);
  // A whole note lasts 2 s at 120 BPM, so 6 cycles in it are 3 per second. PhaseStep is in cycles
  // per sample, hence the factor of 1000.
  EXPECT_NEAR(adsr.Template().PhaseStep * 1000.0, 3.0, 1e-12);
  // The fade-in takes 20 samples, which is 20 ms at this rate.
  EXPECT_NEAR(adsr.Template().FadeInStep, 1.0 / 20.0, 1e-15);
  // With the sync off SetTempo goes back to the free rate, 6 cycles per second by default, with no
  // Update in between.
  adsr.TempoSync = 0;
  adsr.SetTempo(adsr.Template(), 120.0);
  EXPECT_NEAR(adsr.Template().PhaseStep * 1000.0, 6.0, 1e-9);
}

} // namespace

namespace {

// A custom attack scaled to the attack time, the release scaled to the release time
// after the 50 ms gap and to the level where the attack ends.
TEST(ZADSR, ACustomShapeScalesItsTwoEnvelopes) {
  ZADSR adsr;
  adsr.SetSampleRate(48000.0);
  adsr.CustomShape = true;
  adsr.Active[ZADSRSettings::kAttack] = 0.01;
  adsr.Active[ZADSRSettings::kRelease] = 0.05;
  adsr.Update();
  const ZADSRState& t = adsr.Template();
  EXPECT_EQ(t.DelayEnd, 0.0);
  EXPECT_EQ(t.AttackEnd, 480.0);
  // A custom shape has no decay stage, so the decay ends with the attack and the 50 ms gap counts
  // from there.
  EXPECT_EQ(t.DecayEnd, 480.0);
  EXPECT_EQ(t.ReleaseStart, 480.0 + 2400.0);
  EXPECT_EQ(t.ReleaseEnd, 2880.0 + 2400.0);
  const ZPointArray& shape = adsr.Shape();
  // Attack (0, 0), (240, 1), (480, 0.5); release from (2880, 0.5) to (5280, 0).
  ASSERT_EQ(shape.Count(), 5);
  EXPECT_EQ(shape[1].X, 240.0);
  EXPECT_EQ(shape[1].Y, 1.0);
  EXPECT_EQ(shape[2].X, 480.0);
  EXPECT_EQ(shape[2].Y, 0.5);
  EXPECT_EQ(shape[3].X, 2880.0);
  EXPECT_EQ(shape[3].Y, 0.5) << "the release starts at the attack's last level";
  EXPECT_EQ(shape[4].X, 5280.0);
  EXPECT_EQ(shape[4].Y, 0.0);
  EXPECT_EQ(shape.MaxX, 5280.0);
}

// The tremolo reads its generator's table: on the flat part of a "Rectangle" the dip is
// exactly depth x fade.
TEST(ZADSR, TheTremoloFollowsItsGenerator) {
  ZADSR adsr;
  adsr.SetSampleRate(1000.0);
  adsr.Active[ZADSRSettings::kTremolo] = 0.4;
  adsr.Active[ZADSRSettings::kSustain] = 0.8;
  adsr.Update();
  ZSignalGenerator& wave = *adsr.GetTremoloGenerator();
  // CopySettingsBlock has to come before Regenerate: it moves Settings into Active, which the
  // table is then made from.
  wave.Settings.Shape = double(ZSignalGenerator::kRectangle);
  wave.CopySettingsBlock();
  wave.Regenerate();
  ZADSRState s;
  adsr.Trigger(s, 0.0);
  double level = 0.0;
  while (s.Position < s.DecayEnd) level = adsr.GetValue(s, 1.0);
  s.Phase = 0.25;  // inside the rectangle's flat top
  s.Fade = 0.5;
  // A fade step of 0 and a position step of 0 keep the values set here in force for the one call
  // that is checked.
  s.FadeInStep = 0.0;
  level = adsr.GetValue(s, 0.0);
  EXPECT_EQ(level, 0.8 - 0.4 * 0.5);
  (void)level;
}

// The first trigger after set-up allocates nothing (the generator exists already).
TEST(ZADSR, TriggerAndValuesAllocateNothing) {
  ZADSR adsr;
  adsr.SetSampleRate(48000.0);
  adsr.Active[ZADSRSettings::kTremolo] = 0.5;
  adsr.Update();
  ZADSRState s;
  // A full pass through trigger, release and 6400 samples warms the state up, so the counter below
  // sees what a voice costs once it is in use.
  adsr.Trigger(s, 0.0);  // sizes the state's evaluator
  adsr.Release(s, 0.0, true);
  for (int32_t i = 0; i < 100; ++i) adsr.GetValue(s, 64.0);
  ZAllocationCounter allocations;
  adsr.Trigger(s, 3.0);
  for (int32_t i = 0; i < 200; ++i) adsr.GetValue(s, 32.0);
  adsr.Release(s, 0.0, true);
  for (int32_t i = 0; i < 200; ++i) adsr.GetValue(s, 32.0);
  EXPECT_EQ(allocations.Count(), 0);
}

} // namespace
