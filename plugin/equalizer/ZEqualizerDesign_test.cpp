/*
 * Checks which filter sections an equaliser designs from its bands, cuts and listening modes. Each
 * case sets fields on a ZEqualizerRig, calls Update and then inspects the cut cascades or the
 * first StagesInUse stages. Where a rig is used again, the fields set earlier stay in force, so
 * the order of the steps within a test matters. Expected numbers come from the design formulas
 * worked out by hand, or from a section set up directly with the same values.
 */
#include "plugin/equalizer/ZEqualizer.h"

#include "library/dsp/equalizer/ZCutFilterDesign.h"
#include "library/core/sync/ZLockable.h"
#include "plugin/equalizer/testing/ZEqualizerTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ZEqualizerDesign, CutSlopesFromTheOrderTable) {
  // Setting 3 makes two sections and setting 11 makes ten, each with its own Q.
  const double q3[] = {1.3065629649, 0.5411961001};
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(CutSectionQ(3, i), q3[i]);
  const double q11[] = {6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216,
                        0.6575434999, 0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(CutSectionQ(11, i), q11[i]);

  // k is the setting of the cut: 1 gives a single section of the 6 types, 2 to 11 give k - 1
  // sections, and 0 an active cut with none.
  struct Case {
    bool highPass;
    double hz, rate;
    int32_t k;
    bool active;
    int32_t sections;
    int32_t type;
  } cases[] = {
      {true, 21.0, 48000, 3, true, 2, ZBiquadFilter::kHighPass},      // exactly 21 Hz is in
      {true, 20.99, 48000, 3, false, 0, 0},                            // below it the cut is off
      {false, 19999.0, 48000, 2, true, 1, ZBiquadFilter::kLowPass},   // exactly 19999 Hz is in
      {false, 19999.5, 48000, 2, false, 0, 0},
      {true, 16000.0, 32000, 4, false, 0, 0},                          // above 0.499 x rate: off
      {true, 100.0, 48000, 1, true, 1, ZBiquadFilter::kHighPass6},
      {false, 5000.0, 48000, 1, true, 1, ZBiquadFilter::kLowPass6},
      {true, 100.0, 48000, 11, true, 10, ZBiquadFilter::kHighPass},
      {true, 100.0, 48000, 0, true, 0, 0},                             // active, no section
  };
  for (const Case& c : cases) {
    // A new rig per case, so the cut that is not set must stay off.
    ZEqualizerRig rig(1, c.rate);
    if (c.highPass) rig.SetHighPass(c.hz, c.k);
    else rig.SetLowPass(c.hz, c.k);
    rig.Update();
    const bool active = c.highPass ? rig.eq.HighPassActive : rig.eq.LowPassActive;
    const ZFilterCascade10& cascade = c.highPass ? rig.eq.HighPassCascade : rig.eq.LowPassCascade;
    EXPECT_EQ(active, c.active) << c.hz << " " << c.k;
    EXPECT_FALSE(c.highPass ? rig.eq.LowPassActive : rig.eq.HighPassActive);
    // An inactive cut is not designed, so its cascade has nothing to compare.
    if (!c.active) continue;
    ASSERT_EQ(cascade.Count, c.sections) << c.hz << " " << c.k;
    for (int32_t i = 0; i < c.sections; ++i) {
      EXPECT_EQ(cascade[i].Type, c.type);
      // The frequency goes through log10 and back, hence the relative tolerance.
      EXPECT_NEAR(cascade[i].Frequency, c.hz, 1e-9 * c.hz);
      EXPECT_EQ(cascade[i].Q, c.k == 1 ? 0.7071067811865476 : CutSectionQ(c.k, i));
    }
  }
}

struct StageView {
  int32_t type;
  double hz, gain, q;
};

// Copies just the stages in use; records behind them may be left from an earlier update.
std::vector<StageView> Stages(const ZEqualizer& eq) {
  std::vector<StageView> out;
  for (int32_t i = 0; i < eq.StagesInUse; ++i) {
    const ZBiquadFilter& s = eq.Stages[i].Section;
    out.push_back({s.Type, s.Frequency, s.Gain, s.Q});
  }
  return out;
}

TEST(ZEqualizerDesign, BandFrequencyGainAndWidth) {
  {
    ZEqualizerRig rig(1);
    rig.Update();
    const auto s = Stages(rig.eq);
    ASSERT_EQ(s.size(), 1u);  // the default band: one 0 dB peak at 1 kHz
    EXPECT_EQ(s[0].type, ZBiquadFilter::kPeak);
    EXPECT_EQ(s[0].gain, 0.0);
    EXPECT_NEAR(s[0].hz, 1000.0, 1e-9);
    EXPECT_NEAR(s[0].q, 0.7071067811865, 1e-12);
    EXPECT_EQ(rig.eq.Stages[0].Band, &rig.Band(0));
  }
  struct Case {
    const char* what;
    // Inputs first, then the expected stage. Curve -0.5 at 12 dB: 1.25 - 0.75 + 0.25 - 0.03125 =
    // 0.71875, times 24 is 17.25 dB. In the last row 25 Hz x 0.5 = 12.5 Hz is raised to 20 Hz.
    double width, gain, curve, frequency, ratio, rate;
    double hz, dB, q;
  } cases[] = {
      {"width 0", 0.0, 0, 0, 3, 1, 48000, 1000, 0, 20.0},
      {"width 1", 1.0, 0, 0, 3, 1, 48000, 1000, 0, 0.05},
      {"curve 0.5", 1.0, 12, 0.5, 3, 1, 48000, 1000, 6.75, 0.05},
      {"curve -0.5", 1.0, 12, -0.5, 3, 1, 48000, 1000, 17.25, 0.05},
      {"curve -0.5 below", 1.0, -12, -0.5, 3, 1, 48000, 1000, -17.25, 0.05},
      {"24 dB kept", 1.0, 24, 0.5, 3, 1, 48000, 1000, 24, 0.05},
      {"24 dB kept", 1.0, 24, -0.5, 3, 1, 48000, 1000, 24, 0.05},
      {"ratio below 20 Hz", 1.0, 0, 0, std::log10(25.0), 0.5, 48000, 20, 0, 0.05},
  };
  for (const Case& c : cases) {
    ZEqualizerRig rig(1, c.rate);
    ZEqualizerBand& b = rig.Band(0);
    b.Width = c.width;
    b.Gain = c.gain;
    b.Frequency = c.frequency;
    rig.eq.GainCurve = float(c.curve);
    rig.eq.FrequencyRatio = c.ratio;
    rig.Update();
    const auto s = Stages(rig.eq);
    ASSERT_EQ(s.size(), 1u) << c.what;
    EXPECT_NEAR(s[0].hz, c.hz, 1e-9) << c.what;
    EXPECT_NEAR(s[0].gain, c.dB, 1e-6) << c.what;  // the curve is a float
    EXPECT_NEAR(s[0].q, c.q, 1e-12) << c.what;
  }
  // At 32 kHz the top band frequency is designed at r/2 - 1 = 15999 Hz.
  ZEqualizerRig top(1, 32000.0);
  top.Band(0).Frequency = std::log10(20000.0);
  top.Update();
  ZBiquadFilter expected;
  expected.Setup(ZBiquadFilter::kPeak, 15999.0, 32000.0, ZEqualizerBand::QOfWidth(ZEqualizerBand::kDefaultWidth), 0.0);
  ASSERT_EQ(top.eq.StagesInUse, 1);
  // Exact equality holds because the limit replaces the computed frequency by 15999 itself.
  EXPECT_EQ(top.eq.Stages[0].Section.B0, expected.B0);
  EXPECT_EQ(top.eq.Stages[0].Section.C1, expected.C1);
}

TEST(ZEqualizerDesign, OrderedTypesRepeatTheirSection) {
  ZEqualizerRig rig(1);
  ZEqualizerBand& b = rig.Band(0);
  b.Type = ZBiquadFilter::kLowPass;
  // Three extra copies on top of the basic section make four stages.
  b.Order = 3;
  rig.Update();
  auto s = Stages(rig.eq);
  ASSERT_EQ(s.size(), 4u);
  for (const StageView& v : s) {
    EXPECT_EQ(v.type, ZBiquadFilter::kLowPass);
    EXPECT_EQ(v.q, s[0].q);
    EXPECT_EQ(v.hz, s[0].hz);
  }
  // Takes out the second extra copy; the other three sections stay.
  b.HarmonicSwitches[1] = false;
  rig.Update();
  EXPECT_EQ(rig.eq.StagesInUse, 3);
  // Values outside 0 .. 10 make nothing.
  for (int32_t type : {11, 12, -1}) {
    b.Type = type;
    rig.Update();
    EXPECT_EQ(rig.eq.StagesInUse, 0) << type;
    // Listening goes through its own type switch, so the same numbers are tried there too.
    rig.eq.ListenedBand = 0;
    rig.eq.ListenActive = true;
    rig.Update();
    EXPECT_EQ(rig.eq.StagesInUse, 0) << type;
    // Back to normal, so that the next type is first tried without listening.
    rig.eq.ListenActive = false;
  }
}

TEST(ZEqualizerDesign, HarmonicSeries) {
  ZEqualizerRig rig(1);
  ZEqualizerBand& b = rig.Band(0);
  // The gain must not be 0, or the series would end before its first harmonic.
  b.Gain = 12.0;
  b.HarmonicsDepth = 0.5;
  rig.Update();
  auto s = Stages(rig.eq);
  ASSERT_EQ(s.size(), 5u);  // 32 kHz is at or above 24 kHz
  for (size_t k = 0; k < s.size(); ++k) {
    EXPECT_NEAR(s[k].hz, 1000.0 * double(1 << k), 1e-6) << k;
    // Halving is exact in binary, so the gains can be compared for equality.
    EXPECT_EQ(s[k].gain, 12.0 / double(1 << k)) << k;
    EXPECT_EQ(s[k].q, s[0].q);
  }
  // Now the harmonics lie at 2, 3, 4 kHz and so on. Even the fourteenth, at 14 kHz, is below half
  // the rate, so the gain limit ends the series instead.
  b.HarmonicsLinear = true;
  rig.Update();
  s = Stages(rig.eq);
  // Gains 12 x 0.5^(k-1) stay at 0.001 dB or more up to k = 14.
  ASSERT_EQ(s.size(), 14u);
  double q = s[0].q;
  for (size_t k = 1; k < s.size(); ++k) {
    q = 0.9 * q + 2.0;
    EXPECT_NEAR(s[k].hz, 1000.0 * double(k + 1), 1e-6) << k;
    EXPECT_NEAR(s[k].q, q, 1e-12) << k;
  }
  // A switched-off harmonic still advances the series.
  b.HarmonicsLinear = false;
  b.HarmonicSwitches[0] = false;
  rig.Update();
  s = Stages(rig.eq);
  // 2 kHz is missing while 4, 8 and 16 kHz keep their places and gains.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[1].hz, 4000.0, 1e-6);
  // Semitone steps other than the octave.
  b.HarmonicSwitches[0] = true;
  b.HarmonicsSemitones = 7.0;
  // Two harmonics besides the basic section, hence three stages.
  b.HarmonicsMaxCount = 2;
  rig.Update();
  s = Stages(rig.eq);
  ASSERT_EQ(s.size(), 3u);
  // Two steps of 7 semitones make 14, about 2245 Hz.
  EXPECT_NEAR(s[2].hz, 1000.0 * std::exp2(14.0 / 12.0), 1e-6);
}

TEST(ZEqualizerDesign, ParallelHarmonicsFoldAndStayBelowHalfTheRate) {
  // At 48 kHz a partial at 30 kHz folds into 32 .. 64 Hz.
  ZEqualizerRig rig(1);
  rig.eq.Parallel = true;
  // Folding needs both Parallel and a MixMode other than 0; with either missing the series would
  // end at 24 kHz.
  rig.eq.MixMode = 1;
  ZEqualizerBand& b = rig.Band(0);
  b.Frequency = std::log10(15000.0);
  b.Gain = 12.0;
  b.HarmonicsDepth = 0.9;
  b.HarmonicsMaxCount = 2;
  rig.Update();
  auto s = Stages(rig.eq);
  ASSERT_EQ(s.size(), 3u);
  // About 58.6 Hz: 30000 / 16384 = 1.831, times 32.
  const double folded = std::exp2(5.0 + (std::log2(30000.0) - std::floor(std::log2(30000.0))));
  EXPECT_NEAR(s[1].hz, folded, 1e-9);
  // The second harmonic doubles the folded frequency, not the 30 kHz before it.
  EXPECT_NEAR(s[2].hz, 2.0 * folded, 1e-9);
  // At 32 kHz a partial between 16 and 22.05 kHz is not folded: the series ends there.
  ZEqualizerRig low(1, 32000.0);
  low.eq.Parallel = true;
  low.eq.MixMode = 2;
  ZEqualizerBand& l = low.Band(0);
  l.Frequency = std::log10(5000.0);
  l.Gain = 12.0;
  l.HarmonicsDepth = 0.9;
  low.Update();
  s = Stages(low.eq);
  // 5 and 10 kHz remain; the next one, 20 kHz, falls into that gap.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[1].hz, 10000.0, 1e-6);
}

TEST(ZEqualizerDesign, ListeningToABand) {
  ZEqualizerRig rig(3);
  // Set so that the test can see listening switch the cut off.
  rig.SetHighPass(100.0, 3);
  // Bands at 100, about 316 and 1000 Hz.
  for (int32_t i = 0; i < 3; ++i) rig.Band(i).Frequency = 2.0 + 0.5 * i;
  rig.Band(1).Type = ZBiquadFilter::kHighPass;
  // Order 2 means three sections, and the complement has to repeat as often.
  rig.Band(1).Order = 2;
  rig.eq.ListenActive = true;
  rig.eq.ListenedBand = 1;
  rig.Update();
  auto s = Stages(rig.eq);
  ASSERT_EQ(s.size(), 3u);  // only the listened band, as its complement
  for (const StageView& v : s) {
    EXPECT_EQ(v.type, ZBiquadFilter::kLowPass);
    EXPECT_NEAR(v.hz, std::pow(10.0, 2.5), 1e-9);
  }
  EXPECT_FALSE(rig.eq.HighPassActive);

  // A 0 dB peak: 20 log10 2 with unity taken away.
  rig.Band(2).Type = ZBiquadFilter::kPeak;
  rig.eq.ListenedBand = 7;  // limited to the last band
  rig.eq.ListenActive = false;
  // Listening must also work through this flag, with ListenActive off.
  rig.eq.AutoListenEnabled = true;
  rig.Update();
  ASSERT_EQ(rig.eq.StagesInUse, 1);
  const ZBiquadFilter& heard = rig.eq.Stages[0].Section;
  EXPECT_NEAR(heard.Gain, 6.0206, 1e-4);
  ZBiquadFilter plain;
  plain.Setup(ZBiquadFilter::kPeak, std::pow(10.0, 3.0), 48000.0, heard.Q, 20.0 * std::log10(2.0));
  // B0, B1 and B2 must match a plain peak of 6.02 dB from which 1 was subtracted.
  EXPECT_EQ(heard.B0, plain.B0 - 1.0);
  EXPECT_EQ(heard.B1, plain.B1 + plain.C1);
  EXPECT_EQ(heard.B2, plain.B2 + plain.C2);
  EXPECT_EQ(rig.eq.Stages[0].Band, &rig.Band(2));
}

TEST(ZEqualizerDesign, FrequencyListeningMakesOneBandPass) {
  ZEqualizerRig rig(2);
  // Gives the frequency listening below a cut to switch off.
  rig.SetLowPass(5000.0, 3);
  rig.Update();
  ASSERT_EQ(rig.eq.StagesInUse, 2);
  rig.eq.FrequencyListening = true;
  rig.eq.ListenWidth = 0.5;
  // 500 Hz is used as it is; 30 kHz is limited to 0.499 x 48000 = 23952 Hz.
  for (double hz : {500.0, 30000.0}) {
    rig.eq.ListenFrequency = hz;
    rig.Update();
    ASSERT_EQ(rig.eq.StagesInUse, 1);
    const ZEqualizerStage& stage = rig.eq.Stages[0];
    EXPECT_EQ(stage.Section.Type, ZBiquadFilter::kBandPass);
    EXPECT_EQ(stage.Section.Frequency, std::min(hz, 0.499 * 48000.0));
    EXPECT_EQ(stage.Section.Q, 20.0 - 19.95 * std::pow(0.5, 0.25));
    EXPECT_EQ(stage.Band, nullptr);  // the record was a band's stage before
    EXPECT_TRUE(stage.ActiveOnChannel[0] && stage.ActiveOnChannel[1]);
    EXPECT_FALSE(rig.eq.LowPassActive);
  }
}

TEST(ZEqualizerDesign, WhatDesignsNothing) {
  ZEqualizerRig rig(2);
  rig.Band(1).Gain = 6.0;
  rig.Update();
  ASSERT_EQ(rig.eq.StagesInUse, 2);
  // Disabled, muted and non-finite bands make no stage; a gain scale of 1e-10 none at all.
  rig.Band(0).Enabled = false;
  rig.Band(1).Mute = true;
  rig.Update();
  EXPECT_EQ(rig.eq.StagesInUse, 0);
  rig.Band(0).Enabled = true;
  rig.Band(1).Mute = false;
  rig.Band(1).Frequency = std::nan("");
  rig.Update();
  // Band 0 still sounds; the band with the NaN frequency adds nothing.
  EXPECT_EQ(rig.eq.StagesInUse, 1);
  rig.Band(1).Frequency = 3.0;
  // The design compares WetShare less 1e-10 with 0, so this exact value is the largest that yields
  // no stage.
  rig.eq.WetShare = 1e-10f;
  rig.Update();
  EXPECT_EQ(rig.eq.StagesInUse, 0);
  // Below a rate of 1 the band update changes nothing.
  rig.eq.WetShare = 1.0f;
  rig.Update();
  rig.eq.SetSampleRate(0.0, 2);
  // Lowered first, so that an update that ran would show by raising it again.
  rig.eq.DisplayChanged = false;
  // With a valid rate this would drop one stage; the count of 2 below proves that the update
  // returned early.
  rig.Band(0).Enabled = false;
  rig.Update();
  EXPECT_EQ(rig.eq.StagesInUse, 2);
  EXPECT_FALSE(rig.eq.DisplayChanged);
  // More than 32 bands are never designed.
  ZEqualizerRig many(40);
  many.Update();
  EXPECT_EQ(many.eq.StagesInUse, 32);
}

TEST(ZEqualizerDesign, ABusyLockLeavesTheUpdateForLater) {
  struct Busy : ZLockable {
    // Refuses a caller that will not wait and admits one that will, so the test also shows that
    // the update does not wait.
    bool Lock(bool wait, bool, bool) override { return wait; }
    void Unlock(bool) override {}
  } busy;
  ZEqualizerRig rig(1);
  rig.eq.Lock = &busy;
  rig.Update();
  EXPECT_EQ(rig.eq.StagesInUse, 0);
  // The request is kept for a later update.
  EXPECT_EQ(rig.eq.Changed, 1);
  // Without a lock the update goes ahead as if it were free.
  rig.eq.Lock = nullptr;
  rig.Update();
  EXPECT_EQ(rig.eq.StagesInUse, 1);
}

} // namespace
