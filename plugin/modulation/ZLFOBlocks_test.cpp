// The modulator's kind blocks on their own: what construction leaves, what their set-ups
// register, with which ranges, defaults and texts.
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/modulation/ZLFODetector.h"
#include "plugin/modulation/ZLFOEnvelope.h"
#include "plugin/modulation/ZLFOFollower.h"
#include "plugin/modulation/ZLFOPitch.h"
#include "plugin/modulation/ZLFORandomizer.h"

#include <gtest/gtest.h>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }

ZLFOHelpTexts Help() {
  ZLFOHelpTexts help;
  help.Attack = Text("attack help");
  help.Release = Text("release help");
  help.PeakHold = Text("hold help");
  help.RMSLength = Text("rms help");
  return help;
}

TEST(ZLFOBlocks, FollowerBeforeAndAfterItsSetup) {
  ZLFOFollower follower;
  EXPECT_TRUE(follower.LevelMin.GetId().IsEmpty());
  EXPECT_EQ(follower.FollowerMode, 2);
  EXPECT_EQ(follower.LevelMinLine.GetItemValue(), &follower.LevelMin.Value());
  EXPECT_EQ(follower.LevelMaxLine.Label, Text("Level Max"));
  EXPECT_EQ(follower.LevelMaxLine.Marker, 0xFF);

  follower.SetupParameters(Help());
  EXPECT_EQ(follower.LevelMin.Value().Get(), -50.0);
  EXPECT_EQ(follower.LevelMax.Value().Get(), 0.0);
  EXPECT_EQ(follower.LevelMax.Value().GetOrigin(), 1.0);
  EXPECT_EQ(follower.BandPassMin.GetText(), Text("Off"));
  EXPECT_EQ(follower.BandPassMax.GetText(), Text("Off"));
  EXPECT_EQ(follower.BandPassMin.GetDisplayName(true), Text("Min"));
  EXPECT_EQ(follower.FollowerMode, 2);
  EXPECT_EQ(ZString(follower.RMSLength.GetId()), Text("RMS length"));
  EXPECT_EQ(follower.Attack.GetHelpText(), Text("attack help"));
  EXPECT_EQ(follower.Hold.GetHelpText(), Text("hold help"));
  EXPECT_TRUE(follower.Delay.HasFlag(ZParameterBase::kImmediate));
  EXPECT_EQ(follower.Delay.GetOptionBits() & 1, 1);
  EXPECT_EQ(follower.Attack.GetOptionBits() & 1, 0);
  EXPECT_DOUBLE_EQ(follower.BandPassQ.Value().Get(), 0.7071067811865476);
  EXPECT_EQ(follower.BandPassQ.Value().GetMin(), 0.05);
  EXPECT_EQ(follower.IntervalSize.Value().GetMax(), 2.0);
  EXPECT_EQ(follower.Threshold.Value().Get(), 0.025);
  EXPECT_TRUE(follower.Threshold.GetHelpText().Find(Text("<name>Maximize</name>")) == 0);
}

TEST(ZLFOBlocks, EnvelopeWithAndWithoutAnInputBus) {
  ZLFOEnvelope midiOnly;
  EXPECT_EQ(midiOnly.MIDINoteMin, 0);
  EXPECT_EQ(midiOnly.MIDINoteMax, 127);
  EXPECT_EQ(midiOnly.MIDIChannel, 0);
  midiOnly.SetupParameters(Help(), false);
  EXPECT_EQ(midiOnly.TriggerSource, ZLFOEnvelope::kTriggerMIDI);
  EXPECT_TRUE(midiOnly.ThresholdOn.GetId().IsEmpty());
  EXPECT_TRUE(midiOnly.Hold.GetHelpText().IsEmpty());
  EXPECT_EQ(ZString(midiOnly.Trigger.GetId()), Text("Trigger"));
  EXPECT_EQ(ZString(midiOnly.PhaseShift.GetId()), Text("Phase"));
  EXPECT_EQ(midiOnly.ADSR.Stored[ZADSRSettings::kAttack], 0.02);
  EXPECT_EQ(midiOnly.ADSR.Stored[ZADSRSettings::kRelease], 0.2);
  EXPECT_EQ(midiOnly.ADSR.Stored[ZADSRSettings::kSustain], 1.0);
  EXPECT_FALSE(midiOnly.ADSR.ImmediateRelease);

  ZLFOEnvelope audio;
  audio.SetupParameters(Help(), true);
  EXPECT_EQ(audio.TriggerSource, ZLFOEnvelope::kTriggerAudio);
  EXPECT_EQ(audio.ThresholdOn.Value().Get(), -40.0);
  EXPECT_EQ(audio.ThresholdOff.Value().Get(), -60.0);
  EXPECT_EQ(ZString(audio.Hold.GetId()), Text("Detector Hold"));
  EXPECT_EQ(audio.Hold.GetHelpText(), Text("hold help"));
  EXPECT_EQ(audio.Attack.GetDisplayName(true), Text("Attack"));
  EXPECT_EQ(audio.ThresholdOffLine.Label, Text("Off"));
}

TEST(ZLFOBlocks, RandomizerSpeedSpansTenTimesTheTempo) {
  ZLFORandomizer randomizer;
  randomizer.SetupParameters();
  EXPECT_EQ(randomizer.Speed.Value().GetMin(), -10.0);
  EXPECT_EQ(randomizer.Speed.Value().GetMax(), 10.0);
  EXPECT_EQ(randomizer.Speed.NormalizedToText(0.0), Text("-1000.0%"));
  EXPECT_EQ(randomizer.Smoothness.Value().Get(), 1.0);
  EXPECT_EQ(ZString(randomizer.IntervalSize.GetId()), Text("Interval size"));
}

TEST(ZLFOBlocks, PitchSetup) {
  ZLFOPitch pitch;
  EXPECT_EQ(pitch.PitchDetector, nullptr);
  EXPECT_EQ(pitch.Shift.ShiftOctaves.Value().GetFormat(), Text("{+0}"));
  pitch.SetupParameters();
  EXPECT_EQ(pitch.FFTSize.GetText(), Text("4096"));
  EXPECT_EQ(pitch.FFTSize.NormalizedToText(0.0), Text("256"));
  EXPECT_EQ(pitch.FFTSize.NormalizedToText(1.0), Text("16384"));
  EXPECT_TRUE(pitch.FFTSize.HasFlag(ZParameterBase::kImmediate));
  EXPECT_EQ(pitch.FFTSize.GetIntOptions() & 7, 2);
  EXPECT_EQ(pitch.PitchDetectionMode.GetDisplayName(false), Text("PitchDetectionMode"));
  EXPECT_EQ(ZString(pitch.PitchDetectionMode.GetId()), Text("Pitch detection mode"));
  EXPECT_EQ(pitch.PitchDetectionMode.GetOrderNumber(), 160500);
  EXPECT_EQ(pitch.PitchDetectionMode.GetText(), Text("Robust"));
  EXPECT_EQ(pitch.MinFrequency.Value().ToText(), Text("20.00 Hz"));
  EXPECT_NEAR(pitch.MinFrequencyRec.Value().Get(), 1.6989700043360187, 1e-15);
  EXPECT_EQ(pitch.MaxFrequencyRec.Value().ToText(), Text("1000 Hz"));
  EXPECT_EQ(pitch.Shift.ShiftOctaves.Value().GetMin(), -10);
  EXPECT_EQ(pitch.Shift.ShiftSemitones.Value().GetMax(), 24);
  EXPECT_EQ(pitch.Shift.ShiftCents.Value().GetFormat(), Text("{+0.1}"));
}

TEST(ZLFOBlocks, DetectorStartsAtItsDefaults) {
  ZLFODetector detector;
  EXPECT_EQ(detector.Smoothing, 0.01);
  EXPECT_FALSE(detector.EnabledSideChain);
  EXPECT_EQ(detector.Counters[0], 0);
}

} // namespace
