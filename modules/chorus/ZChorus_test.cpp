// The chorus module: its parameters, the choice of member per block, the block finish
// (voice phases, level compensation), the override's ramp and jump smoothing in the
// voices' modulation, the voice path's sub-blocks, the multiband chorus, hostile numbers
// and blocks without allocation.
#include "modules/chorus/ZChorus.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "modules/chorus/ZMultiBandChorus.h"
#include "modules/modulation/testing/ZModuleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

// Flushes the GUI queue once the rig declared after it is gone, so events queued by one test do
// not reach the next.
struct PendingEvents {
  ~PendingEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

using Rig = ZModuleTestRig<ZChorus>;

// Looks the parameters up by display name and pins the id and help text of each. The ids are what
// settings are stored under, so a changed id would cut a parameter off from its stored value.
TEST(ZChorus, ParametersAreStoredUnderTheirIdsWithTheirHelpTexts) {
  PendingEvents pending;
  Rig rig;
  // The id is not derived from the display name: Dry/Wet has the id "Depth", and upper and lower
  // case differ from row to row.
  const struct {
    const char* name;
    const char* id;
    const char* help;
  } kRows[] = {
      {"Dry/Wet", "Depth", "<name>Dry/Wet</name> defines how powerful the effect is. Please note that it also affects the amount of dry signal."},
      {"Rate", "rate", "<name>Rate</name> defines the speed of the low frequency oscillator. This is available only when synchronization to host is disabled."},
      {"Range", "Range", "<name>Range</name> defines frequency delay line size."},
      {"Delay", "Delay", "<name>Delay</name> defines chorus voice predelay."},
      {"Voices", "Voices", "<name>Voices</name> determines number of voices to be generated."},
      {"Saturation", "Saturation", "<name>Saturation</name> defines amount of saturation applied to the chorus signal."},
      {"Spread", "Spread", "<name>Spread</name> defines amount of panorama-based stereo-spread."},
      {"Spread mode", "spreadmode", "<name>Spread mode</name> defines the way chorus voices are used to provide stereizing effect. Default <value>panorama</value> mode pans each voice into the stereo somewhere. <value>Phase</value> mode moves each voice channel in time. <value>Haas</value> modes move provide combination of both, based on the well-known Haas-delays, which is considered more natural for moving audio in stereo.Please note that panorama and Haas modes are used effectively only for stereo outputs (not surround)."},
      {"Feedback", "Feedback", "<name>Feedback</name> determines how much of the signal is returned to the input after the delay time. The feedback line is equipped with a limiter to prevent infinite feedback, but you can still experience loud output when using high feedback values."},
      {"Feedback delay", "FeedbackDelay", "<name>Feedback delay</name> controls the delay in the feedback path."},
      {"Gain", "gain", "<name>Output gain</name> defines output gain."},
      {"Depth variability", "DepthVariability", "<name>Depth variability</name> determines how the depth is varying between voices. The more nonzero the value is, the more chaotic and analog the sound is."},
      {"Rate variability", "RateVariability", "<name>Rate variability</name> determines how the rate is varying between voices. The more nonzero the value is, the more chaotic and analog the sound is."},
      {"Range variability", "RangeVariability", "<name>Range variability</name> determines how the range is varying between voices. The more nonzero the value is, the more chaotic and analog the sound is."},
      {"Delay variability", "DelayVariability", "<name>Delay variability</name> determines how the delay is varying between voices. The more nonzero the value is, the more chaotic and analog the sound is."},
      {"Min frequency", "MinFreq", "<name>Min frequency</name> defines minimal chorus signal frequency."},
      {"Max frequency", "MaxFreq", "<name>Max frequency</name> defines maximal chorus signal frequency."},
      {"Tremolo", "Tremolo", "<name>Tremolo</name> defines how powerful additional tremolo effect is. It affects which part of the chorus signal is passed."},
      {"Voice tremolo", "VoiceTremolo", "<name>Voice tremolo</name> defines how powerful additional tremolo effect is. It affects single voices as opposed to normal tremolo."},
      {"Tremolo phase", "TremoloPhase", "<name>Tremolo phase</name> defines phase offset of the tremolo generator compared with the chorus shape generator."},
  };
  std::map<std::string, ZParameterBase*> byName;
  const ZParameterGroup& own = *rig;
  for (int32_t i = 0; i < own.GetParameterCount(); ++i) {
    ZParameterBase* p = own.GetParameter(i);
    byName[Utf8Of(p->GetDisplayName(false))] = p;
  }
  for (const auto& row : kRows) {
    // The check has to come before the lookup, as operator[] would insert a null pointer for a
    // missing name and the next lines would use it.
    ASSERT_TRUE(byName.count(row.name)) << row.name;
    ZParameterBase* p = byName[row.name];
    EXPECT_EQ(p->GetId(), ZString(row.id)) << row.name;
    EXPECT_EQ(p->GetHelpText(), ZString(row.help)) << row.name;
  }
  EXPECT_TRUE(Utf8Of(byName["LFO override"]->GetHelpText()).starts_with(
      "<name>LFO override</name> lets you override the LFO and control the modulation value directly."));
  EXPECT_EQ(rig->Gain.Value().Get(), -6.0);
  EXPECT_EQ(rig->Saturation.Value().GetDefault(), 0.1);
  EXPECT_EQ(rig->Rate.Value().GetMax(), 100.0);
  // Dry/wet runs up to 2.0 for fully wet. At 1.5 the wet part is already full and the dry part has
  // fallen to 2.0 - 1.5, or 50%.
  rig->DryWet.Value().Set(1.5);
  EXPECT_EQ(rig->DryWet.GetText(), ZString("100% wet, 50% dry"));
}

// Covers three hosts: a module with the modulation flag, a hosted module with the narrow option,
// and the band cores inside the multiband chorus. They differ in whether the output gain exists
// and in ranges and defaults.
TEST(ZChorus, TheGainAndTheRateRangeDependOnTheHost) {
  PendingEvents pending;
  Rig modulated(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  EXPECT_FALSE(modulated->HasOutputGain());
  // Without an owner the parameter belongs to no group of this module, although the member object
  // itself still exists.
  EXPECT_EQ(modulated->Gain.GetOwner(), nullptr);
  EXPECT_EQ(modulated->LFOOverride.GetOwner(), nullptr);
  EXPECT_NE(modulated->Spread.GetModulation(), nullptr);
  EXPECT_EQ(modulated->Voices.GetModulation(), nullptr);
  // A hosted module without a plug-in above it that offers the wide range: 20 Hz.
  ZChorus narrow;
  // The flag and the option are set before PrepareParameters, so that the range and defaults
  // checked below can depend on them.
  narrow.SetPluginFlag(ZAudioPlugin::kHostedModuleFlag, true);
  narrow.NarrowOption = true;
  narrow.PrepareParameters();
  EXPECT_EQ(narrow.Rate.Value().GetMax(), 20.0);
  EXPECT_EQ(narrow.Saturation.Value().GetDefault(), 0.0);
  EXPECT_TRUE(narrow.HasOutputGain());
  ZMultiBandChorus mb;
  mb.PrepareParameters();
  ASSERT_EQ(mb.GetBandPluginCount(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    // The cast also proves that the band core is a ZChorus and not some other module.
    auto* core = dynamic_cast<ZChorus*>(mb.GetBandPlugin(i));
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->HasOutputGain()) << i;
  }
  EXPECT_EQ(mb.tempGain.Value().Get(), -6.0);
  EXPECT_EQ(mb.tempGain.Value().GetDefault(), -6.0);
  EXPECT_EQ(mb.GetNameField(1), ZString("ZMultiBandChorus"));
  // The three cases are -6 inside the range, a maximum below it and a minimum above it. For -3 to
  // 3, min(-6, 3) is -6 and max(-6, -3) gives -3.
  EXPECT_EQ(ZMultiBandChorus::TemporaryGainStart(-24.0, 24.0), -6.0);
  EXPECT_EQ(ZMultiBandChorus::TemporaryGainStart(-24.0, -12.0), -12.0);
  EXPECT_EQ(ZMultiBandChorus::TemporaryGainStart(-3.0, 3.0), -3.0);
}

// Follows the member index through settled, moving and combined settings. An option counts as
// active when its value is nonzero at either end of the block, so a parameter on its way to 0
// still gets its processing.
TEST(ZChorus, OneMemberPerBlockByTheSixOptions) {
  PendingEvents pending;
  Rig rig;
  Rig::Set(rig->Saturation, 0.0);
  rig.Run(256);
  EXPECT_EQ(rig->GetLastMember(), 0);
  // Saturation moved to 0: saturation for this block, none the next.
  Rig::Set(rig->Saturation, 0.3);
  rig.Run(256);
  // Automate leaves the previous value at 0.3, so this block runs from 0.3 to 0.0 and still needs
  // saturation. In the next block both ends are 0 and the option goes.
  Rig::Automate(rig->Saturation, 0.0);
  rig.Run(256);
  EXPECT_EQ(rig->GetLastMember(), ZChorus::kSaturationOption);
  rig.Run(256);
  EXPECT_EQ(rig->GetLastMember(), 0);
  Rig::Automate(rig->DryWet, 0.5);
  rig.Run(256);
  // The expected index holds the ramp bit alone, since saturation has settled at 0 by now.
  EXPECT_EQ(rig->GetLastMember(), ZChorus::kDryWetRampOption);
  // Set moves a parameter without a ramp, and dry/wet has reached its target, so the ramp bit is
  // gone from the index expected below.
  Rig::Set(rig->Tremolo, 0.5);
  Rig::Set(rig->VoiceTremolo, -0.2);
  Rig::Set(rig->Feedback, 0.3);
  rig.Run(256);
  EXPECT_EQ(rig->GetLastMember(),
            ZChorus::kTremoloOption | ZChorus::kVoiceTremoloOption | ZChorus::kFeedbackOption);
}

// Only the size of the feedback counts, not its sign.
TEST(ZChorus, NegativeFeedbackFeedsBackAsMuchAsPositive) {
  PendingEvents pending;
  Rig plus, minus;
  Rig::Set(plus->Feedback, 0.5);
  Rig::Set(minus->Feedback, -0.5);
  for (Rig* rig : {&plus, &minus}) rig->Generate(0, 0, [](int32_t k) { return std::sin(0.01 * k); });
  for (int32_t b = 0; b < 4; ++b) {
    plus.Run(512);
    minus.Run(512);
    // Exact equality is asked for, so the sign must not even change the rounding. Four blocks in a
    // row let a difference in the feedback path come round again.
    for (int32_t k = 0; k < 512; ++k) ASSERT_EQ(plus.Out(0, 0)[k], minus.Out(0, 0)[k]);
  }
}

// Separates the level compensation from the voice routine. One rig runs a complete block, the
// other calls the member directly, and the two outputs may differ by the level factor alone.
TEST(ZChorus, FullyWetTenVoicesComeOutSixDecibelsDown) {
  PendingEvents pending;
  // Ten voices at full wet give -6 dB, and 10^(-6/20) is 0.5011872.
  EXPECT_NEAR(ZChorus::LevelFactor(2.0, 10), 0.5011872, 1e-7);
  Rig block, member;
  for (Rig* rig : {&block, &member}) {
    rig->operator->()->Voices.Value().Set(10);
    Rig::Set((*rig)->DryWet, 2.0);
    Rig::Set((*rig)->Saturation, 0.0);
    // At 0 dB the output gain has no part in the ratio of the two outputs.
    Rig::Set((*rig)->Gain, 0.0);
    (*rig)->ParametersChanged();
    rig->Generate(0, 0, [](int32_t k) { return std::sin(0.013 * k); });
    rig->Generate(0, 1, [](int32_t k) { return std::cos(0.017 * k); });
  }
  block.Run(512);
  // Stops here if another member ran, because the direct call below uses entry 0.
  ASSERT_EQ(block->GetLastMember(), 0);
  ZChorusPairs pairs;
  pairs.dryWet = 2.0;
  ZChorus::kProcessVoices[0](*member, member->GetModuleLFOState(), pairs, 0, member.ins.data(), member.outs.data(), 512);
  const float level = float(ZChorus::LevelFactor(2.0, 10));
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t k = 0; k < 512; ++k) ASSERT_EQ(block.Out(0, c)[k], member.Out(0, c)[k] * level) << c << " " << k;
  // The voices moved on by the block.
  const ZChorusVoiceSet& set = block->GetModuleLFOState();
  // The phase began at 0, so after the block it is 512 increments, wrapped below 1. An increment
  // of 0.005 would make 2.56 and leave 0.56.
  EXPECT_NEAR(set.VoicePhase[3], std::fmod(512 * set.PhaseIncrement[3], 1.0), 1e-12);
}

// With a moving override, the voices ignore their own phases and offsets: four voices on two
// channels must show the same line.
TEST(ZChorus, AMovingOverrideIsOneStraightRampForEveryVoiceAndChannel) {
  PendingEvents pending;
  Rig rig;
  rig->Voices.Value().Set(4);
  rig->ParametersChanged();
  // The first block settles the override at -0.5, which becomes the start of the ramp in the
  // second.
  Rig::Set(rig->LFOOverride, -0.5);
  rig.Run(100);
  Rig::Automate(rig->LFOOverride, 0.5);
  rig.Run(100);
  const ZChorusVoiceSet& set = rig->GetModuleLFOState();
  for (int32_t v = 0; v < 4; ++v)
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i : {0, 37, 99}) EXPECT_NEAR(set.Modulation[v][size_t(c)][i], -0.5 + i * 0.01, 1e-6) << v << c << i;
}

// Forces a jump in the modulation and compares its first frame with and without smoothing of shape
// changes.
TEST(ZChorus, AShapeChangeGlidesFromThePreviousContinuation) {
  PendingEvents pending;
  for (bool smoothing : {true, false}) {
    Rig rig(1, 1, 2, 1000.0);
    rig->Generator.InterpolateShapeChanges = smoothing;
    rig->Voices.Value().Set(1);
    Rig::Set(rig->Rate, 2.0);
    rig->ParametersChanged();
    rig.Run(100);
    ZChorusVoiceSet& set = rig->GetModuleLFOState();
    const float* m = set.Modulation[0][0].Items();
    // Extends the last two frames in a straight line to where the next would have been; 0.50 and
    // 0.52 would give 0.54. It must be read before the second run, which overwrites the buffer
    // that m points to.
    const double continuation = 2.0 * m[99] - m[98];
    // The voice jumps half a cycle and the shape is rebuilt.
    set.VoicePhase[0] += 0.5;
    // Both the jump and this request come between the two blocks, so the second block starts with
    // the new shape.
    rig->Generator.RegenerateRequest = 1;
    rig.Run(100);
    // The run has already moved the phase on by 100 frames, so those increments are taken off to
    // get back to the start of the block. Wrapping does not matter, as the sine repeats for each
    // whole cycle.
    const double table = std::sin(2.0 * M_PI * (set.VoicePhase[0] - 100 * set.PhaseIncrement[0] + set.PhaseOffset[0]));
    if (smoothing) {
      // The first smoothed frame covers a thousandth of the gap: from 0.5 towards -0.5 it would be
      // 0.499. Without smoothing the value jumps straight to the new shape.
      EXPECT_NEAR(m[0], continuation + (table - continuation) / 1000.0, 1e-4);
    } else {
      EXPECT_NEAR(m[0], table, 1e-5);
    }
  }
}

// Updating the voices costs time, so the modulated path does it per sub-block only while a
// parameter that shapes the voices is moving. The update count is cumulative, hence the difference
// taken around each run.
TEST(ZChorus, TheVoicePathUpdatesTheVoicesPerSubBlockOnlyForVoiceCurves) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  rig->GetSharedContext().maxLFOBlockSize = 32;
  rig.RunModulated(256);
  int32_t before = rig->GetVoiceUpdateCount();
  Rig::Automate(rig->DryWet, 0.5);
  rig.RunModulated(256);
  // In this path a dry/wet curve does not select the ramp member, and since it leaves the voices
  // as they are, one update per block is enough.
  EXPECT_EQ(rig->GetLastMember() & ZChorus::kDryWetRampOption, 0);
  EXPECT_EQ(rig->GetVoiceUpdateCount() - before, 1);
  before = rig->GetVoiceUpdateCount();
  Rig::Automate(rig->Delay, 0.02);
  rig.RunModulated(256);
  // A delay curve changes the voices, so 256 frames in sub-blocks of 32 need 8 updates.
  EXPECT_EQ(rig->GetVoiceUpdateCount() - before, 256 / 32);
  before = rig->GetVoiceUpdateCount();
  rig.RunModulated(256);
  // The curve has ended, so the count must drop back to one update per block.
  EXPECT_EQ(rig->GetVoiceUpdateCount() - before, 1);
}

// Checks that extreme or invalid settings give no infinite or NaN samples, for one to eight
// channels. The same module goes through all three passes, so state left behind by one pass is
// carried into the next.
TEST(ZChorus, HostileNumbersAndChannelCountsGiveFiniteOutput) {
  PendingEvents pending;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int32_t channels = 1; channels <= 8; ++channels) {
    Rig rig(1, 1, channels, 44100.0);
    ZChorus& m = *rig;
    for (int32_t c = 0; c < channels; ++c) rig.Generate(0, c, [c](int32_t k) { return std::sin(0.02 * k + c); });
    for (int32_t pass = 0; pass < 3; ++pass) {
      // The ends of every range, then numbers that are not numbers.
      const ZParameterGroup& own = m;
      for (int32_t i = 0; i < own.GetParameterCount(); ++i) {
        // Parameters that are not numeric have no minimum or maximum to test and are skipped.
        auto* p = dynamic_cast<ZValueParameter*>(own.GetParameter(i));
        if (!p) continue;
        const ZValue& v = *static_cast<ZValue*>(p->GetValue());
        // Writes into the processing storage directly instead of through Value().Set, so the NaN
        // of the third pass reaches the processing code as it is.
        p->GetProcessingStorage().Write(pass == 0 ? v.GetMin() : pass == 1 ? v.GetMax() : nan);
      }
      // Voices and spread mode are set through their values: ten voices in Haas32 mode for the
      // maximum pass, one voice in phase mode for the other two.
      m.Voices.Value().Set(pass == 1 ? 10 : 1);
      m.SpreadMode.Value().Set(pass == 1 ? ZChorus::kHaas32 : ZChorus::kPhase);
      m.ParametersChanged();
      // Several blocks are run per pass, since a bad number in a delay line or filter may surface
      // later than the block that caused it.
      for (int32_t b = 0; b < 3; ++b) {
        rig.Run(1024);
        for (int32_t c = 0; c < channels; ++c)
          for (int32_t k = 0; k < 1024; k += 7) ASSERT_TRUE(std::isfinite(rig.Out(0, c)[k])) << channels << pass << c << k;
      }
    }
  }
}

// The null pointer stands for the second input only; both outputs exist. The test requires the
// block to run and the first channel to stay finite.
TEST(ZChorus, AStereoPairWithAChannelMissingRunsTheOtherAlone) {
  PendingEvents pending;
  Rig rig;
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.01 * k); });
  // As a multiband base may hand over a band: the second input missing.
  float* ins[2] = {rig.In(0, 0), nullptr};
  float* outs[2] = {rig.Out(0, 0), rig.Out(0, 1)};
  // One short and one long block, in case the block length decides how the frames are divided up.
  for (int32_t n : {64, 4000}) {
    rig->ProcessBasicPlugin(ins, outs, n);
    for (int32_t k = 0; k < n; k += 13) ASSERT_TRUE(std::isfinite(rig.Out(0, 0)[k]));
  }
}

// Allocating on the audio thread can block it, so buffers have to be in place after the first
// blocks.
TEST(ZChorus, BlocksAllocateNothingAfterWarmUp) {
  PendingEvents pending;
  Rig rig(1, 1, 2, 48000.0, ZAudioPlugin::kModulationFlag);
  rig->Voices.Value().Set(10);
  rig->SpreadMode.Value().Set(5);
  Rig::Set(rig->Feedback, 0.4);
  rig.Generate(0, 0, [](int32_t k) { return std::sin(0.01 * k); });
  // Both paths are warmed up, the plain and the modulated one, because each may prepare buffers of
  // its own.
  rig.Run(512);
  rig.RunModulated(512);
  // Created after the warm-up, so that the allocations made there do not count.
  ZAllocationCounter counter;
  Rig::Automate(rig->Delay, 0.3);
  Rig::Automate(rig->FeedbackDelay, 0.9);
  Rig::Automate(rig->Spread, 0.3);
  // Three parameters that shape the voices move at once, with ten voices and feedback on, in
  // blocks of kFrames and not the 512 of the warm-up.
  rig.RunModulated(Rig::kFrames);
  Rig::Automate(rig->DryWet, 0.2);
  rig.Run(Rig::kFrames);
  EXPECT_EQ(counter.Count(), 0);
}

} // namespace
