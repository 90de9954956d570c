/*
 * Checks the equaliser apart from the rotary module: a plain plug-in acts as owner, tests write
 * parameter values, and Update turns them into the engine fields that are then read directly.
 * Update has to run before those fields are compared, because writing a parameter does not by
 * itself recompute them. The channel states are resized by hand through SetChannelCount, and audio
 * goes through Process both in place and into a separate buffer.
 */
#include "modules/rotary/ZRotaryEqualizer.h"

#include "library/dsp/testing/ZDspTestSignals.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Fixture {
  // Declared before eq so that it is built first and destroyed last; eq holds a pointer to it.
  ZAudioPlugin owner{ZString("Owner")};
  ZRotaryEqualizer eq;
  Fixture() {
    eq.owner = &owner;
    eq.SetupDryWet();
    eq.SetupShift();
    eq.SetSampleRate(48000.0, 2);
  }
  // Sets the value in semitones and syncs it to the processing side; the caller still has to run
  // Update.
  void SetShift(double semitones) {
    eq.shift.Value().Set(semitones);
    eq.shift.SyncProcessing();
  }
};

TEST(ZRotaryEqualizerTest, ParametersAreRegisteredWithTheOwner) {
  Fixture f;
  EXPECT_EQ(ZString(f.eq.dryWet.GetId()), ZString("Depth"));
  EXPECT_EQ(ZString(f.eq.shift.GetId()), ZString("Shift"));
  EXPECT_EQ(f.eq.dryWet.Value().Get(), 1.0);
  EXPECT_EQ(f.eq.shift.Value().GetMin(), -24.0);
  EXPECT_EQ(f.eq.shift.Value().GetMax(), 24.0);
  EXPECT_EQ(f.eq.shift.GetOrderNumber(), 150200);
  EXPECT_EQ(f.eq.shift.GetOwner(), static_cast<ZParameterGroup*>(&f.owner));
  EXPECT_EQ(f.eq.dryWet.GetOwner(), static_cast<ZParameterGroup*>(&f.owner));
}

TEST(ZRotaryEqualizerTest, UpdateFeedsShiftAndWetShareIntoTheEngine) {
  Fixture f;
  // The factor is 2^(shift/12), so -24 gives 2^-2 = 0.25. The 7-semitone case is rounded through
  // float because the engine's ratio carries float precision.
  struct Case {
    double shift, factor;
  } cases[] = {{12.0, 2.0}, {-24.0, 0.25}, {0.0, 1.0}, {7.0, double(float(std::pow(2.0, 7.0 / 12.0)))}};
  for (const Case& c : cases) {
    f.SetShift(c.shift);
    f.eq.Update();
    EXPECT_NEAR(f.eq.FrequencyRatio, c.factor, 1e-7) << c.shift;
    EXPECT_EQ(f.eq.FrequencyRatio, double(float(f.eq.FrequencyRatio)));  // float precision
  }
  f.eq.dryWet.Value().Set(0.0);
  f.eq.dryWet.SyncProcessing();
  f.eq.Update();
  EXPECT_EQ(f.eq.WetShare, 0.0f);
  EXPECT_EQ(f.eq.ThirdInput, 0.0f);
  EXPECT_EQ(f.eq.Lock, &f.owner.ProcessingLock());
}

TEST(ZRotaryEqualizerTest, ParameterChangesMarkTheEngineChanged) {
  Fixture f;
  f.eq.Update();
  EXPECT_EQ(f.eq.Changed, 0);
  // This path must raise Changed by itself; the following Update consumes the mark and puts it
  // back to 0.
  f.eq.dryWet.SetNormalized(0.5);  // automation
  EXPECT_EQ(f.eq.Changed, 1);
  f.eq.Update();
  EXPECT_EQ(f.eq.WetShare, 0.5f);
  EXPECT_EQ(f.eq.Changed, 0);
}

TEST(ZRotaryEqualizerTest, ChannelStatesFollowTheCount) {
  Fixture f;
  ZEqualizerChannelStates& s = f.eq.channelStates;
  ASSERT_EQ(s.Count(), 2);
  ZDynamicEqualizerChannelState* first = s.equalizerStates[0];
  ZDynamicEqualizerChannelState* second = s.equalizerStates[1];
  // Dirties one filter memory and one saturator memory, so that the reset by an unchanged channel
  // count becomes visible.
  first->highPass[3].x1 = 5.0;
  s.saturatorStates[1].LastIntegral = 3.0;
  s.SetChannelCount(f.eq, 2);
  EXPECT_EQ(s.equalizerStates[0], first);  // kept, reset
  EXPECT_EQ(s.equalizerStates[1], second);
  EXPECT_EQ(first->highPass[3].x1, 0.0);
  EXPECT_EQ(s.saturatorStates.Count(), 2);
  EXPECT_EQ(s.saturatorStates[1].LastIntegral, 0.0);
  s.SetChannelCount(f.eq, 1);
  EXPECT_EQ(s.Count(), 1);
  EXPECT_EQ(s.equalizerStates[0], first);
  EXPECT_EQ(s.saturatorStates.Count(), 1);
  s.SetChannelCount(f.eq, 5);
  EXPECT_EQ(s.Count(), 5);
  EXPECT_EQ(s.saturatorStates.Count(), 5);
  // Growing from 1 to 5 entries leaves room for 8, while a count of 0 below gives the storage
  // back.
  EXPECT_EQ(s.saturatorStates.Capacity(), 8);
  s.SetChannelCount(f.eq, 0);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.saturatorStates.Count(), 0);
  EXPECT_EQ(s.saturatorStates.Capacity(), 0);
}

TEST(ZRotaryEqualizerTest, AnEngineWithoutStagesCopiesOrRunsItsGlobalFilters) {
  Fixture f;
  f.eq.Update();
  const std::vector<float> input = ZTestNoise(512, 3);
  std::vector<float> l = input, r = input, separate(512);
  float* io[2] = {l.data(), r.data()};
  // Input and output share buffers here, so the samples must come through untouched.
  f.eq.Process(io, nullptr, io, 512, 2, nullptr);
  EXPECT_EQ(l, input);
  float* in[1] = {const_cast<float*>(input.data())};
  float* out[1] = {separate.data()};
  f.eq.Process(in, nullptr, out, 512, 1, nullptr);
  EXPECT_EQ(separate, input);
  // A high-pass at 1 kHz: the output is the cascade's, channel by channel.
  f.eq.HighPassActive = true;
  f.eq.HighPassCascade.Count = 2;
  for (int32_t s = 0; s < 2; ++s) f.eq.HighPassCascade.Stages[s].Setup(ZBiquadFilter::kHighPass, 1000.0, 48000.0, 0.7, 0.0);
  f.eq.Process(in, nullptr, out, 512, 1, nullptr);
  // The reference chain runs in double and Process writes float, hence the 1e-5 tolerance.
  std::vector<double> expected(input.begin(), input.end());
  ZCrossoverSplit chain;
  chain.SectionCount = 2;
  chain.Sections[0] = f.eq.HighPassCascade.Stages[0];
  chain.Sections[1] = f.eq.HighPassCascade.Stages[1];
  ZTestFilterChain(chain, expected);
  for (size_t k = 0; k < 512; ++k) ASSERT_NEAR(separate[k], expected[k], 1e-5) << k;
  // Created just before the call so that the vectors set up above are not counted.
  ZAllocationCounter counter;
  f.eq.Process(io, nullptr, io, 512, 2, nullptr);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
