// The modulator object: construction values, the parameter set-up with and without an
// input bus, the detector rule, the detector-time flags, the retrigger hook, its
// lifecycle and presets, and its creation by the plug-in.
#include "plugin/modulation/ZLFO.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/module/ZSharedResources.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/modulation/testing/ZDestructionWitness.h"

#include "library/io/variant/ZVariant.h"
#include "library/modulation/ZPointArray.h"
#include "library/platform/ZReportSink.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <thread>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

ZString Text(const char* s) { return ZStringOfUtf8(s); }

class Plugin : public ZAudioPlugin {
public:
  // The input count is set here, before a test builds a ZLFO on the plug-in, because the
  // modulator's parameter set-up differs with and without an input bus.
  explicit Plugin(int32_t inputs = 1) : ZAudioPlugin(ZString("LFOTest")) { SetInputCount(inputs); }
};

// An id is what marks a parameter as registered; those that the set-up passes over keep an empty
// one.
bool Registered(const ZParameter& p) { return !p.GetId().IsEmpty(); }

TEST(ZLFO, FreshModulator) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  EXPECT_EQ(lfo.Mode, ZLFO::kShape);
  EXPECT_EQ(lfo.Detector, nullptr);
  // The retrigger test below relies on this start value to tell an untouched phase from a
  // restarted one.
  EXPECT_EQ(lfo.LFOPhase, 1.0);
  EXPECT_EQ(lfo.Frequency.Value().Get(), 1.0);
  EXPECT_EQ(lfo.Frequency.Value().GetMin(), 0.001);
  EXPECT_EQ(lfo.Frequency.Value().GetMax(), 100.0);
  EXPECT_EQ(lfo.TempoSync.Flags, 0x07);
  EXPECT_GT(lfo.TempoSync.RateFactor, 0.0);
  EXPECT_FALSE(lfo.Enabled.IsOn());
  EXPECT_FALSE(lfo.Suspended);
  // The shape refers to the generator inside the same object, so the addresses must match and not
  // just the contents.
  EXPECT_EQ(lfo.Shape.Generator, &lfo.Generator);
  // 0x0D selects bits 0, 2 and 3, which must be clear; the remaining bits are left unchecked.
  EXPECT_EQ(lfo.Shape.Options & 0x0D, 0);
  EXPECT_EQ(lfo.Frequency.GetHelpText(), Text("<name>Frequency</name> defines the modulation speed."));
}

TEST(ZLFO, WithoutAnInputBusOnlyTheGeneralParametersRegister) {
  Plugin plugin(0);
  ZLFO lfo(&plugin);
  // These parameters need audio to analyze, so a plug-in with zero inputs must leave them without
  // id and help text.
  const ZParameter* unregistered[] = {
      &lfo.Follower.LFOModulation, &lfo.Follower.LevelMin, &lfo.Follower.Attack, &lfo.Follower.BandPassQ,
      &lfo.Follower.PhaseShift,    &lfo.PitchModulation,   &lfo.TransientModulation, &lfo.Envelope.ThresholdOn,
      &lfo.Envelope.Attack,        &lfo.Envelope.BandPassMax, &lfo.Pitch.LFOModulation, &lfo.Pitch.FFTSize,
      &lfo.Pitch.PitchDetectionMode, &lfo.Pitch.Shift.ShiftCents};
  for (const ZParameter* p : unregistered) {
    // The check fails on a non-empty id, so the message then names the parameter that was
    // registered.
    EXPECT_FALSE(Registered(*p)) << Utf8Of(ZString(p->GetId()));
    EXPECT_TRUE(p->GetHelpText().IsEmpty());
  }
  // The range comes from construction and not from registration, so it is in place even for a
  // parameter without an id.
  EXPECT_EQ(lfo.Follower.LevelMin.Value().GetMax(), 24.0) << "constructed values stay";
  // Ids repeat between the kinds: "LFO modulation", "Phase" and "Interval size" occur under both
  // Envelope and Randomizer. The table therefore pairs an id with a member's address.
  const struct {
    const ZParameter* parameter;
    const char* id;
  } registered[] = {{&lfo.Enabled, "Enabled"},
                    {&lfo.Frequency, "Frequency"},
                    {&lfo.SideChain, "Side-chain"},
                    {&lfo.MIDIResetParameter, "MIDI reset parameter"},
                    {&lfo.Envelope.LFOModulation, "LFO modulation"},
                    {&lfo.Envelope.Trigger, "Trigger"},
                    {&lfo.Envelope.PhaseShift, "Phase"},
                    {&lfo.Envelope.IntervalSize, "Interval size"},
                    {&lfo.Randomizer.LFOModulation, "LFO modulation"},
                    {&lfo.Randomizer.Speed, "Speed"},
                    {&lfo.Randomizer.Smoothness, "Smoothness"},
                    {&lfo.Randomizer.PhaseShift, "Phase"},
                    {&lfo.Randomizer.IntervalSize, "Interval size"}};
  for (const auto& r : registered) {
    EXPECT_EQ(ZString(r.parameter->GetId()), Text(r.id));
    EXPECT_EQ(r.parameter->GetDisplayName(false), Text(r.id));
  }
  // With no audio to detect, the envelope has to start from MIDI; the test with an input bus
  // expects kTriggerAudio here.
  EXPECT_EQ(lfo.Envelope.TriggerSource, ZLFOEnvelope::kTriggerMIDI);
  EXPECT_FALSE(lfo.MIDIResetParameter.HasFlag(ZParameterBase::kHostExposed));
}

TEST(ZLFO, WithAnInputBusEveryKindIsSetUp) {
  Plugin plugin(2);
  ZLFO lfo(&plugin);
  EXPECT_EQ(lfo.Follower.LevelMin.Value().Get(), -50.0);
  EXPECT_EQ(lfo.Follower.LevelMax.Value().Get(), 0.0);
  EXPECT_EQ(lfo.Follower.BandPassMin.GetText(), Text("Off"));
  EXPECT_EQ(lfo.Follower.BandPassMax.GetText(), Text("Off"));
  EXPECT_EQ(lfo.Follower.FollowerMode, 2);
  EXPECT_EQ(lfo.Envelope.ADSR.Stored[ZADSRSettings::kAttack], 0.02);
  EXPECT_EQ(lfo.Envelope.ADSR.Stored[ZADSRSettings::kRelease], 0.2);
  EXPECT_EQ(lfo.Envelope.ADSR.Stored[ZADSRSettings::kSustain], 1.0);
  EXPECT_FALSE(lfo.Envelope.ADSR.ImmediateRelease);
  EXPECT_EQ(lfo.Envelope.ThresholdOn.Value().Get(), -40.0);
  EXPECT_EQ(lfo.Envelope.ThresholdOff.Value().Get(), -60.0);
  EXPECT_EQ(lfo.Envelope.TriggerSource, ZLFOEnvelope::kTriggerAudio);
  EXPECT_EQ(lfo.Pitch.FFTSize.GetText(), Text("4096"));
  EXPECT_EQ(lfo.Pitch.PitchDetectionMode.GetDisplayName(false), Text("PitchDetectionMode"));
  EXPECT_EQ(lfo.Pitch.PitchDetectionMode.GetOrderNumber(), 160500);
  EXPECT_EQ(lfo.Pitch.MinFrequencyRec.Value().ToText(), Text("50.00 Hz"));
  EXPECT_EQ(lfo.Pitch.MaxFrequencyRec.Value().ToText(), Text("1000 Hz"));
  EXPECT_EQ(ZString(lfo.PitchModulation.GetId()), Text("Pitch modulation"));
  // Just bit 0 is compared, so other option bits may change without breaking this test.
  EXPECT_EQ(lfo.PitchModulation.GetOptionBits() & 1, 1);

  ZSharedResources& shared = ZSharedResources::Instance();
  // Comparing with the shared resource lookup, and not with a literal, keeps these checks
  // independent of the wording of the texts.
  EXPECT_EQ(lfo.Follower.Attack.GetHelpText(), shared.GetText(Text("D_Attack")));
  EXPECT_EQ(lfo.Envelope.Release.GetHelpText(), shared.GetText(Text("D_Release")));
  EXPECT_EQ(lfo.Envelope.Hold.GetHelpText(), shared.GetText(Text("D_PeakHold")));
  EXPECT_EQ(lfo.SideChain.GetHelpText(),
            Text("<name>Side-chain input</name> makes the modulator analyze the side-chain input instead of the "
                 "regular input."));
  // A find result of 0 means that the help text starts with this phrase; what follows is not
  // checked.
  EXPECT_EQ(lfo.TransientModulation.GetHelpText().Find(Text("<name>Transient modulation</name> lets you detect")), 0);
}

TEST(ZLFO, SetupResetsTheKindKeepsTheDetectorAndDropsTheTargets) {
  Plugin plugin(1);
  ZLFO lfo(&plugin);
  lfo.Mode = ZLFO::kFollower;
  lfo.EnsureDetector();
  ASSERT_NE(lfo.Detector, nullptr);
  // The plain pointer remembers which object was made, so the comparison after the set-up shows
  // that the same detector is kept and its fields are reset in place.
  ZLFODetector* detector = lfo.Detector.get();
  detector->EnabledSideChain = true;
  detector->SideChainMinF = 300.0;
  // Names that match no parameter are enough here, because the test looks at the number of links
  // and not at what they drive.
  lfo.AddLink(Text("Nothing by this name"));
  lfo.AddLink(Text("Nor this"));
  // -10 differs from the set-up value of -50, so the last check can tell a reset value from one
  // left alone.
  lfo.Follower.LevelMin.Value().Set(-10.0);

  lfo.SetupParameters();
  EXPECT_EQ(lfo.Mode, ZLFO::kShape);
  EXPECT_EQ(lfo.Detector.get(), detector);
  EXPECT_FALSE(detector->EnabledSideChain);
  EXPECT_EQ(detector->SideChainMinF, 20.0);
  EXPECT_EQ(lfo.GetLinkCount(), 0);
  EXPECT_EQ(lfo.Follower.LevelMin.Value().Get(), -50.0);

  // Shape and Randomizer never create one.
  ZLFO shape(&plugin);
  // One modulator goes through both modes, so its detector must still be null after the second
  // call too.
  for (int32_t mode : {ZLFO::kShape, ZLFO::kRandomizer}) {
    shape.Mode = mode;
    shape.EnsureDetector();
    EXPECT_EQ(shape.Detector, nullptr);
  }
}

TEST(ZLFO, AMIDIResetLeavesTheSettingsAndTargets) {
  Plugin plugin(1);
  ZLFO lfo(&plugin);
  // The modulator joins the MIDI part so that the plug-in's ResetMIDI below can reach it.
  plugin.MIDIProcessor().AddChild(&lfo);
  lfo.AddLink(Text("Somewhere"));
  lfo.Mode = ZLFO::kFollower;
  lfo.Frequency.Value().Set(5.0);
  // The cast states which base's Reset is meant. This one runs the whole set-up, which drops the
  // links, in contrast to the MIDI reset tested next.
  static_cast<ZParameterList&>(lfo).Reset();
  EXPECT_EQ(lfo.GetLinkCount(), 0) << "the list's reset is the set-up";
  // The list's reset has just cleared this state, so it is built again before the MIDI reset is
  // tried.
  lfo.AddLink(Text("Somewhere"));
  lfo.Mode = ZLFO::kFollower;
  lfo.Frequency.Value().Set(5.0);
  plugin.ResetMIDI();
  // The modulator is declared after the plug-in and so is destroyed before it; it leaves the MIDI
  // part while both still exist.
  plugin.MIDIProcessor().RemoveChild(&lfo);
  EXPECT_EQ(lfo.GetLinkCount(), 1);
  EXPECT_EQ(lfo.Mode, ZLFO::kFollower);
  EXPECT_EQ(lfo.Frequency.Value().Get(), 5.0);
}

TEST(ZLFO, DetectorTimesRaiseTheirFlags) {
  Plugin plugin(1);
  ZLFO lfo(&plugin);
  // Delay belongs to the follower's detector times, so the follower's flag alone may rise.
  lfo.Follower.Delay.SetNormalized(0.5);
  EXPECT_TRUE(lfo.FollowerDetectorChanged);
  EXPECT_FALSE(lfo.EnvelopeDetectorChanged);
  // The flag is lowered by hand, otherwise the next step could not show that the envelope's Hold
  // leaves it alone.
  lfo.FollowerDetectorChanged = false;
  lfo.Envelope.Hold.SetNormalized(0.5);
  EXPECT_TRUE(lfo.EnvelopeDetectorChanged);
  EXPECT_FALSE(lfo.FollowerDetectorChanged);
  lfo.EnvelopeDetectorChanged = false;
  // PhaseShift sits in the same group as Delay but is not a detector time, so both flags must stay
  // down.
  lfo.Follower.PhaseShift.SetNormalized(0.5);
  EXPECT_FALSE(lfo.FollowerDetectorChanged);
  EXPECT_FALSE(lfo.EnvelopeDetectorChanged);
}

TEST(ZLFO, RetriggerHookFollowsEnabledAndSuspended) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  // A retrigger brings this value into LFOPhase. As 0.25 differs from the initial 1.0, both
  // outcomes, restarted and untouched, can be seen.
  lfo.phase = 0.25;
  lfo.Retrigger();
  EXPECT_EQ(lfo.LFOPhase, 1.0) << "off: nothing";
  lfo.Enabled.SetOn(true);
  lfo.Suspended = true;
  lfo.Retrigger();
  EXPECT_EQ(lfo.LFOPhase, 1.0) << "suspended: nothing";
  lfo.Suspended = false;
  lfo.Retrigger();
  EXPECT_EQ(lfo.LFOPhase, 0.25);

  // Through the plug-in's MIDI part: a note that passes the retrigger filter.
  lfo.LFOPhase = 3.5;
  // This is a separate member from the Enabled parameter that was switched on above.
  lfo.enabled = true;
  plugin.MIDIProcessor().AddChild(&lfo);
  // A MIDI note-on for the first channel, key 60, velocity 100. The velocity must not be zero,
  // since MIDI reads a note-on with velocity 0 as a note-off. The fourth byte is padding.
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  plugin.MIDIProcessor().ProcessMIDIEvent(0, noteOn);
  plugin.MIDIProcessor().RemoveChild(&lfo);
  EXPECT_EQ(lfo.LFOPhase, 0.25);
}

// Writes its own destruction into the log that the watched parameters use, so the detector's place
// in the order can be compared with theirs. The log is borrowed and must outlive the detector.
class WitnessDetector : public ZLFODetector {
public:
  explicit WitnessDetector(std::vector<std::string>* log) : log_(log) {}
  ~WitnessDetector() override { log_->push_back("Detector"); }

private:
  std::vector<std::string>* log_;
};

// Hooks one parameter of a member group to stand for the whole group, for example
// Follower.LFOModulation for Follower. The log fills while the modulator is being destroyed, so it
// has to outlive it. The detector is missing from the table because it is created separately and
// may be null.
void WatchMembers(ZLFO& lfo, std::vector<std::string>& log) {
  const struct {
    ZParameter* parameter;
    const char* name;
  } members[] = {{&lfo.Enabled, "Enabled"},
                 {&lfo.Shape.ShapeParameter, "Shape"},
                 {&lfo.Frequency, "Frequency"},
                 {&lfo.SideChain, "Side-chain"},
                 {&lfo.Follower.LFOModulation, "Follower"},
                 {&lfo.Envelope.LFOModulation, "Envelope"},
                 {&lfo.Randomizer.LFOModulation, "Randomizer"},
                 {&lfo.Pitch.LFOModulation, "Pitch"},
                 {&lfo.PitchModulation, "Pitch modulation"},
                 {&lfo.TransientModulation, "Transient modulation"},
                 {&lfo.TempoSync.Length, "TempoSync"},
                 {&lfo.MIDIResetParameter, "MIDI reset parameter"}};
  for (const auto& m : members) WatchDestruction(*m.parameter, log, m.name);
}

TEST(ZLFO, DestructionRunsInReverseOrder) {
  // C++ destroys members in reverse order of declaration, so this list read backwards is the
  // declaration order being protected. Moving a member in ZLFO changes it.
  const std::vector<std::string> withDetector = {
      "MIDI reset parameter", "TempoSync", "Detector", "Transient modulation", "Pitch modulation", "Pitch",
      "Randomizer", "Envelope", "Follower", "Side-chain", "Frequency", "Shape", "Enabled"};
  Plugin plugin;
  std::vector<std::string> log;
  {
    // The inner block ends the modulator's life, so the log is complete before it is compared.
    auto lfo = std::make_unique<ZLFO>(&plugin);
    WatchMembers(*lfo, log);
    // Setting the detector directly avoids EnsureDetector, which would create one that does not
    // log.
    lfo->Detector = std::make_unique<WitnessDetector>(&log);
  }
  EXPECT_EQ(log, withDetector);

  log.clear();
  {
    ZLFO lfo(&plugin);
    WatchMembers(lfo, log);
  }
  std::vector<std::string> without = withDetector;
  // Index 2 is "Detector", after "MIDI reset parameter" (0) and "TempoSync" (1). A modulator
  // without a detector must log the other twelve in the same order.
  without.erase(without.begin() + 2);
  EXPECT_EQ(log, without);
}

// A modulator whose construction fails after its own members were built.
class FailingLFO : public ZLFO {
public:
  // The comma expression runs WatchMembers once the ZLFO base is complete and then yields 0 for
  // watch_. After that, fail_ throws.
  FailingLFO(ZAudioPluginBase* owner, std::vector<std::string>* log)
      : ZLFO(owner), watch_((WatchMembers(*this, *log), 0)), fail_() {}

private:
  struct Fail {
    Fail() { throw std::runtime_error("member failed"); }
  };
  // Members are initialized in declaration order, so watch_ must stay above fail_. With the two
  // swapped, the exception would come before the parameters are watched and the log would stay
  // empty.
  int watch_;
  Fail fail_;
};

TEST(ZLFO, AFailingConstructionDestroysWhatWasBuilt) {
  Plugin plugin;
  std::vector<std::string> log;
  // The constructor of FailingLFO does not finish, so its own destructor does not run; the
  // language still destroys the finished ZLFO base, and that fills the log.
  EXPECT_THROW(FailingLFO(&plugin, &log), std::runtime_error);
  // Twelve is the number of entries in WatchMembers; no detector was made, so none is logged.
  EXPECT_EQ(log.size(), 12u);
  EXPECT_EQ(log.front(), "MIDI reset parameter");
  EXPECT_EQ(log.back(), "Enabled");
}

TEST(ZLFO, SavingStoresNothingWhenTheBaseSaveFails) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  lfo.AddLink(Text("Gain"));
  ZXMLNode preset(Text("preset"));
  // The two calls differ in the fourth argument alone. With false the save fails and must leave
  // the node without children; with true it adds one child, matching the single link.
  EXPECT_FALSE(lfo.SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(preset.GetChildCount(), 0);
  EXPECT_TRUE(lfo.SavePreset(preset, 0, nullptr, true, ZString()));
  EXPECT_EQ(preset.GetChildCount(), 1);
}

// Records reports and whether the plug-in's parameter lock was free while each was made.
class LockProbe final : public ZReportSink {
public:
  // Installs itself as the report sink and remembers the one before, which the destructor puts
  // back, so the probe's scope bounds its effect.
  explicit LockProbe(ZAudioPlugin& plugin) : plugin_(plugin), previous_(ZReportSink::Install(this)) {}
  ~LockProbe() override { ZReportSink::Install(previous_); }
  void Report(std::u16string_view text) override {
    bool free = false;
    // The lock is tried from another thread because a re-entrant lock could look free to the
    // thread that already holds it. join() makes sure that free is written before it is read.
    std::thread([&] {
      free = plugin_.ParameterLock().Lock(false, true, false);
      if (free) plugin_.ParameterLock().Unlock(true);
    }).join();
    if (!free) ++heldReports;
    // A string view need not end in a zero, so the text goes through a u16string whose c_str()
    // does.
    reports.push_back(Utf8Of(ZString(std::u16string(text).c_str())));
  }
  std::vector<std::string> reports;
  int heldReports = 0;

private:
  ZAudioPlugin& plugin_;
  ZReportSink* previous_;
};

// Brings together what the replacement log test needs: the logging flag, an open editor and one
// parameter, "Feedback Tone Damping", to which the missing name "damping" can be matched.
class EditorPlugin : public Plugin {
public:
  EditorPlugin() {
    damping.Init(this, Text("Feedback Tone Damping"), ZString(), ZString());
    SetHostingFlag(kReplacementLog, true);
    GetSharedContext().editorOpen.store(true);
    PrepareParameters();
  }
  bool HasEditorWindow() const override { return true; }
  ZParameterNumber damping;
};

// The node returned is already part of the parent's tree; callers use it to add attributes or
// children and do not release it.
ZXMLNode* AddLinkElement(ZXMLNode& parent, const char* name) {
  ZXMLNode* child = ZXMLNode::NewPooled(ZString("Parameter"));
  parent.AppendChild(child);
  child->SetAttribute("ParameterName", ZVariant::FromString(name));
  return child;
}

TEST(ZLFO, APresetWithMissingTargetsReportsItsLogOnceUnlocked) {
  EditorPlugin plugin;
  ZLFO lfo(&plugin);
  // Old text is planted in the log so that the test can show that loading starts with an empty
  // one.
  plugin.GetSharedContext().parameterTranslationLog = Text("stale   >>>>   old\n");
  ZXMLNode preset(Text("preset"));
  AddLinkElement(preset, "damping");
  ZAudioPlugin::ReplacementLogUnasked().store(true);
  LockProbe probe(plugin);
  const bool loaded = lfo.LoadPreset(preset, nullptr);
  // The switch is static and shared by all plug-ins, so it is lowered straight after loading,
  // before an ASSERT could leave the test early and carry it into other tests.
  ZAudioPlugin::ReplacementLogUnasked().store(false);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(lfo.GetLinkCount(), 1);
  std::vector<std::string> logs;
  for (const std::string& r : probe.reports) {
    // rfind with position 0 tests for a prefix, so unrelated reports are passed over.
    if (r.rfind("Parameter replacement log", 0) == 0) logs.push_back(r);
  }
  // ASSERT and not EXPECT, because the lines below read logs[0].
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("damping   >>>>   Feedback Tone Damping"), std::string::npos);
  EXPECT_EQ(logs[0].find("stale"), std::string::npos) << "the log starts empty";
  EXPECT_EQ(probe.heldReports, 0);
}

TEST(ZLFO, AnUnreadablePresetKeepsTheTargetsAndTheLocksFree) {
  Plugin plugin;
  ZLFO lfo(&plugin);
  lfo.AddLink(Text("Kept"));
  ZXMLNode preset(Text("preset"));
  ZXMLNode* bad = AddLinkElement(preset, "Gain");
  bad->SetAttribute("ShapeEnabled", ZVariant::FromString("1"));
  ZXMLNode* shape = bad->GetOrAddSubItem(ZString("Shape"));
  // The <= makes this one point more than kMaxStoredPoints, which is what makes the preset
  // unreadable.
  for (int32_t i = 0; i <= ZPointArray::kMaxStoredPoints; ++i) shape->AppendChild(ZXMLNode::NewPooled(ZString("Point")));
  ZReportRecorder quiet;
  EXPECT_FALSE(lfo.LoadPreset(preset, nullptr));
  EXPECT_EQ(lfo.GetLinkCount(), 1);
  bool free = false;
  // A lock left held by the failed load would show up in a second thread, while this thread might
  // be let through again.
  std::thread([&] {
    free = plugin.ParameterLock().Lock(false, true, false);
    if (free) plugin.ParameterLock().Unlock(true);
  }).join();
  EXPECT_TRUE(free);
}

TEST(ZLFO, PluginCreatesTheModulatorsItsDefinitionAsksFor) {
  struct Case {
    const char* mod;
    int32_t count;
  };
  // Without the "mod" attribute the plug-in must create no modulators; "3" must give three.
  for (const Case& c : {Case{"3", 3}, Case{nullptr, 0}}) {
    Plugin plugin;
    ZPluginDefinition definition;
    if (c.mod) definition.SetAttribute("mod", ZVariant::FromString(Text(c.mod)));
    plugin.SetPluginDefinition(&definition);
    plugin.SetSecondModulatorCount(2);
    plugin.SetupStructures();
    // The loop below indexes up to this count, so a wrong count has to stop the test here.
    ASSERT_EQ(plugin.GetLFOCount(), c.count);
    EXPECT_EQ(plugin.GetModulatorCount(), c.count);
    EXPECT_EQ(plugin.ModulationSources(ZAudioPlugin::kModulators).Count(), c.count);
    for (int32_t i = 0; i < c.count; ++i) {
      ZLFO* lfo = plugin.GetLFO(i);
      EXPECT_EQ(lfo->Index, i);
      // Of three modulators, indexes 0 and 1 have order base 0 and index 2 has kLateOrderBase.
      EXPECT_EQ(lfo->ParameterOrderBase, i >= 2 ? ZLFO::kLateOrderBase : 0);
      // The lists hold pointers to different bases of ZLFO. The casts give the address of the
      // matching base part, which may differ from the address of the object.
      EXPECT_EQ(plugin.MIDIProcessor().GetChild(i), static_cast<ZMIDIProcessorBase*>(lfo));
      EXPECT_EQ(plugin.ModulationSources(ZAudioPlugin::kModulators)[i], static_cast<ZModulationStructure*>(lfo));
      // An order base of 0 gives the set-up number 5; a base above 5 is used as it is.
      EXPECT_EQ(lfo->Shape.SetupNumber, std::max(lfo->ParameterOrderBase, 5));
    }
  }
}

} // namespace
