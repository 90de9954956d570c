// The chorus's voice set: sizes for the "Sinc" read, the depth, delay and rate
// distributions over the voices, the stereo placements and the filters' limits.
#include "modules/chorus/ZChorus.h"

#include "library/core/sync/ZEventQueue.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the queued GUI events when a test ends. Each test declares it first, so it is destroyed
// last, after the rigs.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZChorus>;

// A stereo rig at 48 kHz. Parameter changes reach the voice set only through Update, so the tests
// call it before they look at the set.
struct Stereo {
  Rig rig{1, 1, 2, 48000.0};
  ZChorusVoiceSet& set() { return rig->GetModuleLFOState(); }
  void Update() { rig->ParametersChanged(); }
};

TEST(ZChorusVoiceSet, TheSincReadSizesTheLinesAndTheDryRings) {
  PendingEvents pending;
  for (bool sinc : {false, true}) {
    Rig rig(1, 1, 2, 48000.0);
    rig->GetSharedOptions().sinc = sinc;
    rig.Layout(1, 1, 2);
    const ZChorusVoiceSet& set = rig->GetModuleLFOState();
    ASSERT_EQ(set.DelayLines.size(), 2u);
    const int32_t L = set.DelayLines[0].ring.GetLength();
    // The span 2 (24000 + 4800) + 64 and the margin.
    EXPECT_EQ(rig->GetSpan(), 57664);
    // Either margin ends at the same power of two: 57664 + 5 and 57664 + 39 both lie between 32768
    // and 65536.
    EXPECT_EQ(L, 65536);
    EXPECT_EQ(set.DelayLines[1].points, sinc ? 39 : 5);
    EXPECT_EQ(set.DelayLines[1].readOffset, L - (sinc ? 20 : 3));
    EXPECT_EQ(set.DryRings[0].GetLength(), sinc ? 18 : 1);
    EXPECT_EQ(rig->GetLatency(), sinc ? 18 : 0);
    EXPECT_EQ(rig->GetTailLength(), L + (sinc ? 18 : 1) + 2048);
  }
}

TEST(ZChorusVoiceSet, RangeVariabilitySpreadsTheDepthsOverTheVoices) {
  PendingEvents pending;
  Stereo s;
  s.rig->Voices.Value().Set(10);
  Rig::Set(s.rig->RangeVariability, 1.0);
  s.Update();
  // The widest depth, 4800 frames or 100 ms. Voice k gets k ninths of it, so voice 9 has all of
  // it, while voice 0 would get 0 and is held at 0.1.
  const double Nd = 4800.0;
  EXPECT_EQ(s.set().VoiceCount, 10);
  EXPECT_DOUBLE_EQ(s.set().Depth[0], 0.1);
  for (int32_t k = 1; k < 10; ++k) EXPECT_NEAR(s.set().Depth[k], k * Nd / 9.0, 1e-9) << k;
  Rig::Set(s.rig->RangeVariability, -1.0);
  s.Update();
  EXPECT_DOUBLE_EQ(s.set().Depth[0], Nd);
  for (int32_t k = 1; k < 9; ++k) EXPECT_NEAR(s.set().Depth[k], Nd - k * Nd / 9.0, 1e-9) << k;
  EXPECT_NEAR(s.set().Depth[9], 0.1, 1e-9);
  // Without variability every voice has the range: 10 ms of 48 kHz.
  Rig::Set(s.rig->RangeVariability, 0.0);
  s.Update();
  for (int32_t k = 0; k < 10; ++k) EXPECT_NEAR(s.set().Depth[k], 480.0, 1e-9);
}

TEST(ZChorusVoiceSet, WithoutRateVariabilityEveryVoiceRunsAtVoiceZerosRateAndPhase) {
  PendingEvents pending;
  Stereo s;
  s.rig->Voices.Value().Set(5);
  Rig::Set(s.rig->RateVariability, 0.0);
  Rig::Set(s.rig->Rate, 2.0);
  // Set before the update, so the check below shows the phase of voice 0 being copied to the other
  // voices.
  s.set().VoicePhase[0] = 0.3;
  s.Update();
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_DOUBLE_EQ(s.set().PhaseIncrement[k], 2.0 / 48000.0) << k;
    EXPECT_DOUBLE_EQ(s.set().VoicePhase[k], 0.3) << k;
  }
  // Rate variability 1: voice k runs e^(2.7726 T[10k div V]) times faster (voice 4 of 5:
  // T[8]).
  Rig::Set(s.rig->RateVariability, 1.0);
  s.Update();
  // Voice 4 of 5 looks up entry 10 * 4 / 5 = 8. The factor 2.7726 is ln 16, so an entry of 1 would
  // mean 16 times the rate; this entry gives about 9.38.
  EXPECT_NEAR(s.set().PhaseIncrement[4] / s.set().PhaseIncrement[0], std::exp(2.772588722239781 * 0.8072289156626506),
              1e-12);
}

TEST(ZChorusVoiceSet, PanoramaAlternatesAndShrinksAndHaasDelaysTheFirstVoicesLeft) {
  PendingEvents pending;
  Stereo s;
  s.rig->Voices.Value().Set(6);
  Rig::Set(s.rig->Spread, 0.8);
  s.rig->SpreadMode.Value().Set(ZChorus::kPanorama);
  s.Update();
  const double P = 0.8;
  // Each pair of voices has 0.9 times the spread of the pair before it: 0.8, then 0.72, then
  // 0.648, with the sign alternating inside a pair.
  const double amounts[6] = {P, -P, 0.9 * P, -0.9 * P, 0.81 * P, -0.81 * P};
  for (int32_t k = 0; k < 6; ++k) {
    const float p = float(amounts[k]);
    // A positive amount moves that share of the left line into the right output and leaves the
    // right line at full gain; a negative one does the mirror image.
    if (p >= 0.0f) {
      EXPECT_FLOAT_EQ(float(s.set().LL[k]), 1.0f - p) << k;
      EXPECT_FLOAT_EQ(float(s.set().LR[k]), p) << k;
      EXPECT_EQ(s.set().RR[k], 1.0);
    } else {
      EXPECT_FLOAT_EQ(float(s.set().RL[k]), -p) << k;
      EXPECT_FLOAT_EQ(float(s.set().RR[k]), 1.0f + p) << k;
      EXPECT_EQ(s.set().LL[k], 1.0);
    }
  }
  EXPECT_EQ(s.set().StereoPhaseStep, 0.0);

  Rig::Set(s.rig->Spread, 1.0);
  s.rig->SpreadMode.Value().Set(ZChorus::kHaas32);
  s.Update();
  // 32 ms of 48 kHz are 1536 frames. Even voices delay the left side and odd ones the right, and
  // the other side stays at length 1. Voice 2 has the 0.9 shrink: 1382.4, cut to 1382.
  EXPECT_EQ(s.set().SpreadRings[0][0].GetLength(), 1536);
  EXPECT_EQ(s.set().SpreadRings[0][1].GetLength(), 1);
  EXPECT_EQ(s.set().SpreadRings[1][1].GetLength(), 1536);
  EXPECT_EQ(s.set().SpreadRings[2][0].GetLength(), int32_t(0.9 * 1536));

  s.rig->SpreadMode.Value().Set(ZChorus::kPhase);
  s.Update();
  EXPECT_EQ(s.set().StereoPhaseStep, 0.5);
  // Leaving the Haas mode has to undo it: unit gains and rings of length 1 again.
  EXPECT_EQ(s.set().LL[1], 1.0);
  EXPECT_EQ(s.set().RR[1], 1.0);
  EXPECT_EQ(s.set().SpreadRings[0][0].GetLength(), 1);
}

TEST(ZChorusVoiceSet, OneOrThreeChannelsStepThePhaseBySpreadOverChannelsWithoutOffsets) {
  PendingEvents pending;
  for (int32_t channels : {1, 3}) {
    Rig rig(1, 1, channels, 48000.0);
    rig->Voices.Value().Set(4);
    Rig::Set(rig->Spread, 0.6);
    Rig::Set(rig->Delay, 0.01);
    rig->SpreadMode.Value().Set(ZChorus::kHaas2);
    rig->ParametersChanged();
    const ZChorusVoiceSet& set = rig->GetModuleLFOState();
    // The Haas mode chosen above has no effect here: one channel steps by 0.6, three by 0.2.
    EXPECT_DOUBLE_EQ(set.StereoPhaseStep, 0.6 / channels);
    for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(set.PhaseOffset[k], 0.0) << channels << " " << k;
  }
  // In stereo the delay is compensated in the phase.
  Stereo s;
  Rig::Set(s.rig->Delay, 0.01);
  Rig::Set(s.rig->Rate, 1.0);
  s.Update();
  // At 1 Hz a delay of 480 frames is 0.01 of a cycle, so the offset is 0.99. The delay itself is
  // stored as a negative read offset.
  EXPECT_NEAR(s.set().PhaseOffset[0], 1.0 - std::fmod(480.0 / 48000.0, 1.0), 1e-12);
  EXPECT_EQ(s.set().DelayOffset[0], -480.0);
}

TEST(ZChorusVoiceSet, TheBandLimitsSwitchOffAtTheirEnds) {
  PendingEvents pending;
  Stereo s;
  EXPECT_FALSE(s.rig->MinFilterOn);
  EXPECT_FALSE(s.rig->MaxFilterOn);
  // So close to the upper end still counts as the end, and the filter stays off.
  Rig::Set(s.rig->MaxFrequency, 20000.0 - 1e-11);
  Rig::Set(s.rig->MinFrequency, 100.0);
  s.Update();
  EXPECT_FALSE(s.rig->MaxFilterOn);
  EXPECT_TRUE(s.rig->MinFilterOn);
  Rig::Set(s.rig->MaxFrequency, 19999.0);
  s.Update();
  EXPECT_TRUE(s.rig->MaxFilterOn);
  EXPECT_EQ(s.rig->MaxFilter.Type, ZBiquadFilter::kLowPass);
  // Above 0.499 fs neither runs.
  Rig low(1, 1, 2, 22050.0);
  // The limit is 0.499 * 22050 = 11002.95 Hz, and both frequencies lie above it.
  Rig::Set(low->MaxFrequency, 15000.0);
  Rig::Set(low->MinFrequency, 12000.0);
  low->ParametersChanged();
  EXPECT_FALSE(low->MaxFilterOn);
  EXPECT_FALSE(low->MinFilterOn);
}

TEST(ZChorusVoiceSet, AtRateZeroDepthsAreATenthOfAFrameAndTheLimiterHasNoRelease) {
  PendingEvents pending;
  ZChorus chorus;
  chorus.PrepareParameters();
  chorus.SetSampleRate(0.0);
  chorus.ResetProcessing();
  chorus.ParametersChanged();
  // Without a sample rate the release coefficient is 0, so the envelope drops to its target at
  // once, and the depths rest on their floor of 0.1 frames.
  EXPECT_EQ(chorus.LimiterRelease, 0.0);
  EXPECT_EQ(chorus.GetMaxDepthFrames(), 0);
  EXPECT_DOUBLE_EQ(chorus.GetModuleLFOState().Depth[0], 0.1);
  EXPECT_DOUBLE_EQ(chorus.GetModuleLFOState().Depth[1], 0.1);
  // 48 kHz: a 10 ms release.
  chorus.SetSampleRate(48000.0);
  chorus.ResetProcessing();
  EXPECT_DOUBLE_EQ(chorus.LimiterRelease, std::exp(-100.0 / 48000.0));
}

TEST(ZChorusVoiceSet, ModulationBuffersGrowToPowersOfTwo) {
  ZAlignedArray<float> record;
  record.SetCapacity(5);
  record.SetCount(5);
  // Growing from 5 to 6 takes the capacity to 8. The later request for 4 frames changes nothing,
  // as the buffer is never shrunk.
  ZChorusVoiceSet::ModulationBuffer(record, 6);
  EXPECT_EQ(record.Capacity(), 8);
  EXPECT_EQ(record.Count(), 6);
  ZChorusVoiceSet::ModulationBuffer(record, 4);
  EXPECT_EQ(record.Count(), 6);
}

} // namespace
