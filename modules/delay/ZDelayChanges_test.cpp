/*
 * Checks the delay's parameter handling without running a sample loop: the tests write parameters
 * through a rig, call the hook or update under test, then read the processing state, Delay or the
 * modulation status. For the sync tests the order matters: the tap's sync is updated and the tempo
 * handed over before a tap length is computed, and outside modulation that computation publishes
 * the total which "Set delay by sync" reads. The thread test runs these two steps against each
 * other.
 */
#include "modules/delay/ZDelay.h"

#include "library/modulation/ZParameterModulation.h"
#include "library/core/sync/ZScopedLock.h"
#include "modules/delay/testing/ZDelayTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

using State = ZDelay::ZProcessState;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ZDelayParametersChanged, BandPassHalvesFollowTheirFrequencies) {
  struct Case {
    double rate, min, max;
    bool high, low;
  };
  // The halves stay off close to their range ends: 20.5 Hz is still off and 21 Hz on, 19999.5 Hz
  // off and 19999 Hz on. Near half the sample rate the rows fit a limit of 0.998 of it: 0.998 *
  // 11025 = 11002.95, so 11002 switches the low-pass on and 11003 neither half. 15968 is 0.998 *
  // 16000 and still counts as on.
  const Case cases[] = {
      {48000.0, 20.0, 20000.0, false, false},  {48000.0, 21.0, 20000.0, true, false},
      {48000.0, 20.5, 20000.0, false, false},  {48000.0, 20.0, 19999.0, false, true},
      {48000.0, 20.0, 19999.5, false, false},  {32000.0, 20.0, 16000.0, false, false},
      {32000.0, 20.0, 15968.0, false, true},   {22050.0, 20.0, 11002.0, false, true},
      {22050.0, 20.0, 11003.0, false, false},  {22050.0, 11003.0, 20000.0, false, false},
      {48000.0, kNaN, kNaN, false, false},     {48000.0, kInfinity, -kInfinity, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min);
    SCOPED_TRACE(c.max);
    ZDelayTestRig rig(c.rate);
    // Written straight to the storage the hook reads, so that the NaN and infinite rows arrive as
    // they are.
    rig->MinFrequency.GetProcessingStorage().Write(c.min);
    rig->MaxFrequency.GetProcessingStorage().Write(c.max);
    // Feedback filtering is selected for each row, yet the state may report it only when at least
    // one half is on.
    rig->FilterMode.Value().Set(ZDelay::kFeedbackFilter);
    rig->ParametersChanged();
    const State& s = rig->ProcessState;
    EXPECT_EQ(s.HighPassActive, c.high ? 1 : 0);
    EXPECT_EQ(s.LowPassActive, c.low ? 1 : 0);
    EXPECT_EQ(s.FilterInFeedback, (c.high || c.low) ? 1 : 0);
  }
}

TEST(ZDelayParametersChanged, SectionsDesignedWithTheResonanceQ) {
  struct Case {
    double resonance;
    double q;
  };
  // Q runs linearly from 0.1 to 0.9 with the resonance: 0.1 + 0.8 * 0.25 = 0.3. The expected
  // numbers are float values widened to double, and the exact comparison below fails if Q is kept
  // in double precision.
  const Case cases[] = {{0.25, 0.30000001192092896}, {0.0, double(0.1f)}, {1.0, double(0.9f)}, {0.5, 0.5}};
  for (const Case& c : cases) {
    ZDelayTestRig rig(44100.0);
    ZDelayTestRig::Set(rig->Resonance, c.resonance);
    ZDelayTestRig::Set(rig->MinFrequency, 1000.0);
    ZDelayTestRig::Set(rig->MaxFrequency, 5000.0);
    rig->ParametersChanged();
    const State& s = rig->ProcessState;
    EXPECT_EQ(s.InputHighPass.Q, c.q) << c.resonance;
    EXPECT_EQ(s.InputHighPass.Type, ZBiquadFilter::kHighPass);
    EXPECT_EQ(s.InputHighPass.Frequency, 1000.0);
    EXPECT_EQ(s.InputLowPass.Q, c.q) << c.resonance;
    EXPECT_EQ(s.InputLowPass.Type, ZBiquadFilter::kLowPass);
    EXPECT_EQ(s.InputLowPass.Frequency, 5000.0);
    EXPECT_EQ(s.InputLowPass.SampleRate, 44100.0);
    EXPECT_EQ(s.FilterInFeedback, 0);  // Input filter
  }
}

TEST(ZDelayParametersChanged, UnderTheModulationFlagOnlySyncRatesChange) {
  // With this flag the hook returns right after the sync loop, so the filter, tap switch and
  // offset set below must not reach the state.
  ZDelayTestRig rig(48000.0, 2, ZAudioPlugin::kModulationFlag);
  ZDelay& d = *rig;
  ZDelayTestRig::Set(d.MinFrequency, 1000.0);
  d.Taps[1].Panel.SetOn(true);
  ZDelayTestRig::Set(d.Taps[0].LeftOffset, 0.01);
  d.TapSync[0].Length.Value().Set(3);
  d.ParametersChanged();
  EXPECT_EQ(d.TapSync[0].RateFactor, 1.0 / 16.0);
  EXPECT_EQ(d.ProcessState.HighPassActive, 0);
  EXPECT_EQ(d.ProcessState.TapOn[1], 0);
  EXPECT_EQ(d.ProcessState.OffsetLines[0][0].Length, 0);
}

// "Set delay by sync".
class ZDelaySetDelayBySync : public ::testing::Test {
protected:
  // Tap 1 synced to "1 / 2" of list B (factor 2) at 80 bpm: a 72000-sample cycle at 48 kHz,
  // of which the tap uses 36000.
  void Sync(ZDelay& d, double tempo) {
    d.TapSync[0].Panel.SetOn(true);
    d.TapSync[0].Length.Value().Set(8);
    // Setting Length alone does not bring the rate factor up to date; ParametersChanged would do
    // this, but the helper does not call it.
    d.TapSync[0].Update();
    ZPlaybackInfo transport;
    transport.tempo = tempo;
    d.UpdateTransport(transport);
  }
  // The tests rely on the rig's defaults of 48 kHz and a Delay of 0.1 s, which make an unsynced
  // tap 4800 samples long.
  ZDelayTestRig rig;
};

TEST_F(ZDelaySetDelayBySync, WritesTheSyncedLengthIntoDelay) {
  ZDelay& d = *rig;
  Sync(d, 80.0);
  // This call has to come before the switch: it publishes the total of 36000 samples. With a total
  // below 2, SetDelayFromSync returns without writing.
  EXPECT_EQ(d.UpdateTapLength(0), 36000);
  EXPECT_EQ(d.ProcessState.Lines[0][1].Length, 36000);
  d.Taps[0].SyncToDelay.SetValueNormalized(1.0);
  // The switch's handler runs from this queue, so Delay is unchanged until the pending events are
  // executed. Then 36000 / 48000 gives 0.75 s.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_DOUBLE_EQ(d.Taps[0].Delay.Value().Get(), 0.75);
  // Off: nothing.
  ZDelayTestRig::Set(d.Taps[0].Delay, 0.2);
  // Switching off may raise an event too, but the handler acts only on a switch that is on.
  d.Taps[0].SyncToDelay.SetValueNormalized(0.0);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(d.Taps[0].Delay.Value().Get(), 0.2);
}

TEST_F(ZDelaySetDelayBySync, ShuffleCountsBothLinesAndTheRangeHolds) {
  ZDelay& d = *rig;
  Sync(d, 80.0);
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 1.0);
  // The published total is only as new as the last length update, so Shuffle needs another one.
  // Both lines together then hold 72000 samples, or 1.5 s.
  d.UpdateTapLength(0);
  d.SetDelayFromSync(0);
  EXPECT_DOUBLE_EQ(d.Taps[0].Delay.Value().Get(), 1.5);
  // A 20 s cycle is held to 10 s of line.
  d.TapSync[0].Length.Value().Set(4);
  d.TapSync[0].Update();
  // Without Shuffle one line's length is the total again, and 480000 / 48000 is exactly 10.
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 0.0);
  EXPECT_EQ(d.UpdateTapLength(0), 480000);
  d.SetDelayFromSync(0);
  EXPECT_EQ(d.Taps[0].Delay.Value().Get(), 10.0);
}

TEST_F(ZDelaySetDelayBySync, NoTempoOrNoSyncChangesNothing) {
  ZDelay& d = *rig;
  // At tempo 0 the sync yields no length, so the tap falls back to Delay and a total of 0 is
  // published.
  Sync(d, 0.0);
  EXPECT_EQ(d.UpdateTapLength(0), 4800);  // Delay decides: 0.1 s
  d.SetDelayFromSync(0);
  EXPECT_EQ(d.Taps[0].Delay.Value().Get(), 0.1);
  Sync(d, 80.0);
  d.TapSync[0].Panel.SetOn(false);
  // With sync off the tempo of 80 no longer counts: the total published here is 0 again.
  d.UpdateTapLength(0);
  d.SetDelayFromSync(0);
  EXPECT_EQ(d.Taps[0].Delay.Value().Get(), 0.1);
}

TEST_F(ZDelaySetDelayBySync, UnderTheModulationFlagTheLengthIsComputedWithoutTheLines) {
  ZDelayTestRig modulated(48000.0, 2, ZAudioPlugin::kModulationFlag);
  ZDelay& d = *modulated;
  Sync(d, 80.0);
  d.UpdateModulationState(0);
  ZDelayTestRig::Set(d.Taps[0].Shuffle, 1.0);
  // No UpdateTapLength has run here. The length comes from the published tempo, and the shuffle
  // split of 36000 adds up to 72000 samples.
  d.SetDelayFromSync(0);
  EXPECT_DOUBLE_EQ(d.Taps[0].Delay.Value().Get(), 1.5);
  EXPECT_EQ(d.ProcessState.Lines[0][0].Length, 0);  // the lines are the processor's
  // Without a usable tempo nothing changes (the lines are not shortened to 1 either).
  ZDelayTestRig::Set(d.Taps[0].Delay, 0.3);
  Sync(d, 0.0);
  d.UpdateModulationState(0);
  d.SetDelayFromSync(0);
  EXPECT_EQ(d.Taps[0].Delay.Value().Get(), 0.3);
}

// Block after block the length follows Delay and the rate, also back to a value seen
// before, and a rate change with Delay unchanged.
TEST(ZDelayUpdateTapLength, FollowsDelayAndRateFromBlockToBlock) {
  struct Step {
    double rate, seconds;
    int32_t length;
  };
  // The repeated 0.1 s at 96 kHz catches a memo that compares only the time. Products are
  // truncated: 0.0123456 * 48000 = 592.59 gives 592, while 0.00002 * 44100 = 0.88 is below 2 and
  // gives 1.
  const Step steps[] = {{48000.0, 0.1, 4800},    {48000.0, 0.1, 4800},     {48000.0, 0.2, 9600},
                        {48000.0, 0.1, 4800},    {96000.0, 0.1, 9600},     {96000.0, 0.1, 9600},
                        {44100.0, 0.1, 4410},    {44100.0, 0.00002, 1},    {44100.0, 10.0, 441000},
                        {48000.0, 10.0, 480000}, {48000.0, 0.0123456, 592}};
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.seconds);
    if (d.GetSampleRate() != step.rate) {
      d.SetSampleRate(step.rate);
      d.ResetProcessing();
    }
    ZDelayTestRig::Set(d.Taps[0].Delay, step.seconds);
    EXPECT_EQ(d.UpdateTapLength(0), step.length);
    EXPECT_EQ(d.ProcessState.Lines[0][0].Length, step.length);
    EXPECT_EQ(d.ProcessState.Lines[0][1].Length, step.length);
  }
}

// The switch's thread against the audio thread: only atomics and the parameters meet.
TEST(ZDelaySetDelayBySyncThreads, SwitchThreadAndAudioThreadShareNoState) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  d.TapSync[0].Panel.SetOn(true);
  d.TapSync[0].Length.Value().Set(8);
  d.TapSync[0].Update();
  ZPlaybackInfo transport;
  transport.tempo = 80.0;
  d.UpdateTransport(transport);
  // The audio thread runs on until the switch has been pressed often after its first
  // block published the synced length: on a busy machine it may otherwise finish before
  // the switch's thread runs at all.
  std::atomic<int32_t> blocks{0}, presses{0};
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int32_t i = 0; i < 20000 || presses.load() < 1000; ++i) {
      // Blocks run under the parameter lock, which host-side changes only try.
      ZScopedLock hold(d.ParameterLock());
      d.UpdateTapLength(0);
      d.UpdateTapLength(1);
      blocks.store(i + 1);
    }
    done.store(true);
  });
  while (!done.load()) {
    // Read before the press, so a counted press surely started after a block had published its
    // total. Earlier presses may find 0 and write nothing.
    const bool published = blocks.load() > 0;
    d.SetDelayFromSync(0);
    if (published) presses.fetch_add(1);
  }
  audio.join();
  // Read after the join; at least 1000 presses saw the synced total of 36000 samples.
  EXPECT_DOUBLE_EQ(d.Taps[0].Delay.Value().Get(), 0.75);
}

TEST(ZDelayModulationState, ChangedFromTheToleranceOn) {
  ZDelayTestRig rig(48000.0, 2, ZAudioPlugin::kModulationFlag);
  ZDelay& d = *rig;
  // Takes the starting values as previous ones, so that the first case measures only its own move.
  d.UpdateModulationState(0);
  struct Case {
    double move;
    uint8_t changed;
  };
  // The tolerance lies between the two moves. The last row, without a move, shows that the changed
  // mark is cleared again.
  const Case cases[] = {{5e-11, 0}, {2e-10, 1}, {0.0, 0}};
  for (const Case& c : cases) {
    const double before = d.Taps[1].Gain.GetProcessing();
    d.Taps[1].Gain.GetProcessingStorage().Write(before + c.move);
    d.UpdateModulationState(0);
    // Taps start at place 5 with four parameters each, and Gain is the second: place 10 is the
    // second tap's Gain.
    const ZDelay::ZModulationStatus& status = d.GetModulationStatus(5 + 4 + 1);
    EXPECT_EQ(status.changed, c.changed) << c.move;
    EXPECT_EQ(status.modulated, 0);  // no source, no drift
    EXPECT_EQ(status.idle, 1);
    EXPECT_EQ(status.steady, c.changed ? 0 : 1);
    EXPECT_EQ(d.Taps[1].Gain.IsChanging(), c.changed != 0);
    // The previous value follows even a move too small to count as a change.
    EXPECT_EQ(d.Taps[1].Gain.GetPrevious(), before + c.move);
  }
  // A disabled block is never modulated; one with a slot is.
  d.Dry.GetModulation()->SetEnabled(false);
  d.Resonance.GetModulation()->SetSlotCount(1);
  d.UpdateModulationState(0);
  // Place 0 is Dry and place 3 Resonance.
  EXPECT_EQ(d.GetModulationStatus(0).modulated, 0);
  EXPECT_EQ(d.GetModulationStatus(0).idle, 1);
  EXPECT_EQ(d.GetModulationStatus(3).modulated, 1);
}

TEST(ZDelayModulationState, ParametersWithoutABlockKeepTheirStatus) {
  ZDelayTestRig rig;
  ZDelay& d = *rig;
  // A move of 0.5 from 0.4 is far beyond the tolerance, so only the absent modulation block can
  // keep the status unchanged.
  d.Taps[0].Feedback.GetProcessingStorage().Write(0.9);
  d.UpdateModulationState(0);
  EXPECT_EQ(d.GetModulationStatus(5).changed, 0);
  EXPECT_EQ(d.Taps[0].Feedback.GetPrevious(), 0.4);  // left to the block processor
}

} // namespace
