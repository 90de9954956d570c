// The modulator's stored settings: the element's common keys, the kind elements, the
// limits on loaded numbers, and the plug-in's "LFOs" element with the targets.
#include "plugin/modulation/ZLFO.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZPointArray.h"
#include "plugin/core/testing/ZStateTestPlugin.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

// Checks what ZLFO reads from and writes to its XML element. Most tests fill an element by hand,
// load it into a loose ZLFO and compare fields, or save one and inspect the attributes and
// children. The later tests use Rig, whose plug-in owns its modulators, and go through StoreLock
// to cover the surrounding element and the targets. Saving and Loading select the direction of the
// same Store call, and Dump turns a tree into text so that two saves can be compared whole.
ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

class Plugin : public ZAudioPlugin {
public:
  // Without the arpeggiator the constructor ends after the input count and SetupStructures is not
  // called; the tests attach their own ZLFO to the plug-in instead.
  explicit Plugin(int32_t inputs, bool arpeggiator = false) : ZAudioPlugin(ZString("LFOStore")) {
    SetInputCount(inputs);
    if (!arpeggiator) return;
    SetCapability(kArpeggiator, true);
    SetupStructures();
  }
};

void SetText(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(key, ZVariant::FromString(ZString(text)));
}

void SetInt(ZXMLNode& node, const char* key, int32_t x) {
  ZVariant v;
  v.SetInt32(x);
  node.SetAttribute(key, v);
}

void SetDouble(ZXMLNode& node, const char* key, double x) {
  ZVariant v;
  v.SetDouble(x);
  node.SetAttribute(key, v);
}

// A set drops the order, so these checks do not depend on the sequence in which attributes are
// written.
std::set<std::string> AttributeNames(const ZXMLNode& node) {
  std::set<std::string> names;
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next) names.insert(Utf8Of(a->name.key));
  return names;
}

// Repeated names collapse into one entry here, so a test for duplicate children has to count them
// itself.
std::set<std::string> ChildNames(const ZXMLNode& node) {
  std::set<std::string> names;
  for (const ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) names.insert(Utf8Of(c->GetName()));
  return names;
}

std::string Text(ZXMLNode& node, const char* key) {
  // The lookup must come first, since GetCachedAttribute hands back what HasAttribute found. The
  // marker keeps a missing attribute apart from one with empty text.
  return node.HasAttribute(key) ? Utf8Of(node.GetCachedAttribute().ToString()) : std::string("(none)");
}

// The element as text: name, attributes in order, then the children, depth first.
std::string Dump(const ZXMLNode& node) {
  std::string out = "<" + Utf8Of(node.GetName());
  for (const ZXMLAttribute* a = node.GetAttributes().First(); a; a = a->next)
    out += " " + Utf8Of(a->name.key) + "=" + Utf8Of(a->value.ToString());
  out += ">";
  for (const ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) out += Dump(*c);
  // The closing mark keeps nesting readable: a parent a with child b gives <a><b></></>, while two
  // siblings give <a></><b></>.
  return out + "</>";
}

TEST(ZLFOStore, AnEmptyElementLoadsTheFormatDefaultsAndResetsTheKindBlocks) {
  // Two inputs give the plug-in a side-chain bus, so the switch found off below was reset by the
  // load and not refused for lack of a bus.
  Plugin plugin(2);
  ZLFO lfo(&plugin);
  // The settings are first moved off their defaults, so one that the load skipped would keep its
  // old value and fail below.
  lfo.Frequency.Value().Set(7.0);
  lfo.RestoreWhenDisabled = true;
  lfo.PhaseSyncGroup = 3;
  lfo.Mode = ZLFO::kRandomizer;
  lfo.SideChain.SetOn(true);
  lfo.ParameterRangesEnabled = true;
  lfo.Randomizer.Mode = ZLFORandomizer::kSteps;
  lfo.Randomizer.Speed.Value().Set(0.9);
  lfo.Envelope.ActionOff = 1;
  lfo.Follower.Maximize = true;
  lfo.Pitch.AutoTuneEnable = true;
  lfo.Suspended = true;

  ZXMLNode element(ZString("LFO0"));
  lfo.Store(Loading(element));

  EXPECT_EQ(lfo.Frequency.Value().Get(), 0.1) << "the format's default, not the set-up's 1";
  // A parameter has a stored value and a processing value. The load has to bring both into line,
  // or the modulator would run on at the old frequency.
  EXPECT_EQ(lfo.Frequency.GetNormalized(), lfo.Frequency.Value().GetNormalized()) << "processing sees it at once";
  EXPECT_FALSE(lfo.RestoreWhenDisabled);
  EXPECT_EQ(lfo.PhaseSyncGroup, 0);
  EXPECT_EQ(lfo.Mode, ZLFO::kShape);
  EXPECT_FALSE(lfo.SideChain.IsOn());
  EXPECT_FALSE(lfo.ParameterRangesEnabled.load()) << "ranges without stored targets";
  EXPECT_EQ(lfo.Randomizer.Mode, ZLFORandomizer::kSmooth);
  EXPECT_EQ(lfo.Randomizer.Speed.Value().Get(), lfo.Randomizer.Speed.Value().GetDefault());
  EXPECT_EQ(lfo.Envelope.ActionOff, ZLFOEnvelope::kStopSingle);
  EXPECT_FALSE(lfo.Follower.Maximize);
  EXPECT_FALSE(lfo.Pitch.AutoTuneEnable);
  EXPECT_FALSE(lfo.Suspended);
  EXPECT_EQ(element.FindSubItem(ZString("MIDIReset")), nullptr) << "no empty retrigger element is left behind";
}

TEST(ZLFOStore, TheKindIsReadByNameAndFromTheLegacyFollowerSwitch) {
  struct Case {
    const char* mode;        // null: no "Mode"
    int32_t legacyEnabled;   // -1: no "Envelope"/"Enabled"
    int32_t kind;
  };
  // Names match in any case, and empty or unknown ones give Shape. The text "Envelope" means the
  // follower; the envelope kind is written "MIDI Envelope". The old switch wins over the name when
  // present: "Random" with Enabled=0 loads as Shape, and Enabled=1 without a name loads as a
  // follower.
  for (const Case& c : {Case{"random", -1, ZLFO::kRandomizer}, Case{"PITCH", -1, ZLFO::kPitch},
                        Case{"Envelope", -1, ZLFO::kFollower}, Case{"", -1, ZLFO::kShape},
                        Case{"Wobble", -1, ZLFO::kShape}, Case{nullptr, 1, ZLFO::kFollower},
                        Case{"Random", 0, ZLFO::kShape}}) {
    Plugin plugin(1);
    ZLFO lfo(&plugin);
    // No case expects this kind, so a load that left the mode alone would fail in each of them.
    lfo.Mode = ZLFO::kEnvelope;
    ZXMLNode element(ZString("LFO0"));
    // A null leaves the attribute out, which is a different case from writing an empty text.
    if (c.mode) SetText(element, "Mode", c.mode);
    if (c.legacyEnabled >= 0) SetInt(*element.GetOrAddSubItem(ZString("Envelope")), "Enabled", c.legacyEnabled);
    lfo.Store(Loading(element));
    EXPECT_EQ(lfo.Mode, c.kind) << (c.mode ? c.mode : "(none)") << " " << c.legacyEnabled;
  }
}

TEST(ZLFOStore, AFreshModulatorWritesOnlyWhatDiffersFromTheFormat) {
  struct Case {
    int32_t inputs;
    std::set<std::string> children;
  };
  // Without an input no Envelope child is written. With one input the child appears even for a
  // Shape, though it stays empty.
  for (const Case& c : {Case{0, {"Signal", "Sync"}}, Case{1, {"Envelope", "Signal", "Sync"}}}) {
    Plugin plugin(c.inputs);
    ZLFO lfo(&plugin);
    ZXMLNode element(ZString("LFO0"));
    lfo.Store(Saving(element));
    EXPECT_EQ(AttributeNames(element), (std::set<std::string>{"Frequency", "Mode", "ParameterRangesEnabled"}));
    // A new modulator runs at 1 while the format's default is 0.1, so the frequency must be
    // written or a load would bring back 0.1.
    EXPECT_EQ(Text(element, "Frequency"), "1");
    EXPECT_EQ(Text(element, "Mode"), "Normal");
    EXPECT_EQ(Text(element, "ParameterRangesEnabled"), "0");
    EXPECT_EQ(ChildNames(element), c.children) << c.inputs;
    if (ZXMLNode* envelope = element.FindSubItem(ZString("Envelope"))) {
      EXPECT_EQ(envelope->GetAttributeCount(), 0);
      EXPECT_EQ(envelope->GetChildCount(), 0);
    }
  }
}

TEST(ZLFOStore, TheSignalElementIsTheGeneratorsStore) {
  Plugin plugin(0);
  ZLFO lfo(&plugin);
  ZXMLNode element(ZString("LFO0"));
  ZXMLNode* signal = element.GetOrAddSubItem(ZString("Signal"));
  SetInt(*signal, "Assignable", 0);
  SetDouble(*signal, "value", 13.0);
  SetInt(*signal, "STEPPRESET", 0);
  lfo.Store(Loading(element));
  EXPECT_FALSE(lfo.Generator.Assignable);
  EXPECT_EQ(lfo.Generator.Active.Shape, 13.0);
  // Reading the table and not only the shape number shows that the load recalculates the waveform.
  EXPECT_EQ(lfo.Generator.Table()[2048], 0.5f) << "regenerated: the saw";

  ZXMLNode saved(ZString("LFO0"));
  lfo.Store(Saving(saved));
  EXPECT_EQ(Dump(*saved.FindSubItem(ZString("Signal"))), "<Signal Assignable=0 value=13 STEPPRESET=0></>");

  // A fresh modulator loading what was saved holds the same generator.
  ZLFO copy(&plugin);
  copy.Store(Loading(saved));
  EXPECT_FALSE(copy.Generator.Assignable);
  // Whole tables are compared for exact equality, so the loaded generator must compute the same
  // floats and not merely close ones.
  EXPECT_EQ(std::vector<float>(copy.Generator.Table(), copy.Generator.Table() + 8192),
            std::vector<float>(lfo.Generator.Table(), lfo.Generator.Table() + 8192));

  // A missing switch loads as on.
  ZXMLNode fresh(ZString("LFO0"));
  // The same modulator is used again, so its switch is off and its shape is 13 before this load;
  // both must come from the defaults.
  lfo.Store(Loading(fresh));
  EXPECT_TRUE(lfo.Generator.Assignable);
  EXPECT_EQ(lfo.Generator.Active.Shape, 5.0);
}

TEST(ZLFOStore, FrequencyIsWrittenOnlyAwayFromTheFormatDefault) {
  Plugin plugin(0);
  ZLFO lfo(&plugin);
  // A difference of 5e-11 from 0.1 still counts as the default and 2e-10 does not, so the
  // tolerance lies between them. A value inside it comes back as exactly 0.1.
  for (const auto& [value, written] : {std::pair{0.1 + 5e-11, false}, std::pair{0.1 + 2e-10, true}}) {
    lfo.Frequency.Value().Set(value);
    ZXMLNode element(ZString("LFO0"));
    lfo.Store(Saving(element));
    EXPECT_EQ(element.HasAttribute("Frequency"), written) << value;
  }
}

TEST(ZLFOStore, LoadedNumbersAreHeldWithinTheirMeaning) {
  Plugin plugin(0);
  ZLFO lfo(&plugin);
  struct Case {
    double frequency;
    int32_t group;
    double expectedFrequency;
    int32_t expectedGroup;
  };
  // Numbers outside the range go to the nearest limit: 1000 becomes 100, group 99 becomes 4 and
  // group -7 becomes 0. NaN has no nearest limit, as it fails every ordered comparison, so it
  // takes the default 0.1. A frequency of 0 is raised to 0.001, while group 2 is in range and
  // stays.
  for (const Case& c : {Case{1000.0, 99, 100.0, 4}, Case{std::nan(""), -7, 0.1, 0}, Case{0.0, 2, 0.001, 2}}) {
    ZXMLNode element(ZString("LFO0"));
    SetDouble(element, "Frequency", c.frequency);
    SetInt(element, "PhaseSyncGroup", c.group);
    lfo.Store(Loading(element));
    EXPECT_EQ(lfo.Frequency.Value().Get(), c.expectedFrequency) << c.frequency;
    EXPECT_EQ(lfo.PhaseSyncGroup, c.expectedGroup) << c.group;
  }
}

TEST(ZLFOStore, SideChainOnlyWithASideChainBusAndArpResetOnlyWithAnArpeggiator) {
  struct Case {
    int32_t inputs;
    bool arpeggiator;
    bool sideChain;
    bool arpReset;
  };
  // The side-chain switch needs a second input and the arpeggiator reset needs the capability. The
  // middle case has only the bus, which shows that the two conditions are separate.
  for (const Case& c : {Case{1, false, false, false}, Case{2, false, true, false}, Case{2, true, true, true}}) {
    Plugin plugin(c.inputs, c.arpeggiator);
    ZLFO lfo(&plugin);
    ZXMLNode element(ZString("LFO0"));
    // Both settings are stored as on in each case, so only the plug-in's abilities decide what the
    // load accepts.
    SetInt(element, "SideChain", 1);
    SetInt(*element.GetOrAddSubItem(ZString("MIDIReset")), "ArpReset", 1);
    lfo.Store(Loading(element));
    EXPECT_EQ(lfo.SideChain.IsOn(), c.sideChain) << c.inputs;
    EXPECT_EQ(lfo.ArpReset, c.arpReset) << c.arpeggiator;

    ZXMLNode saved(ZString("LFO0"));
    lfo.Store(Saving(saved));
    // A refused setting is also absent from the next save, so it does not travel on into a plug-in
    // that would accept it.
    EXPECT_EQ(saved.HasAttribute("SideChain"), c.sideChain);
    EXPECT_EQ(saved.FindSubItem(ZString("MIDIReset")) != nullptr, c.arpReset);

    // With the retrigger at its defaults, the arpeggiator reset alone is still reset by a
    // load without the element.
    ZXMLNode bare(ZString("LFO0"));
    lfo.Store(Loading(bare));
    EXPECT_FALSE(lfo.ArpReset) << c.arpeggiator;
  }
}

TEST(ZLFOStore, RetriggerSettingsTravelInTheirElementAheadOfTheKindElements) {
  Plugin plugin(1);
  ZLFO lfo(&plugin);
  // This lower-case switch belongs to the retrigger settings and is stored inside MIDIReset. The
  // capitalised Enabled of the same object is a separate member.
  lfo.enabled = true;
  lfo.minVelocity = 0.25;
  lfo.highestNote = 90;
  lfo.singleShotReset = false;
  ZXMLNode saved(ZString("LFO0"));
  lfo.Store(Saving(saved));
  ASSERT_NE(saved.GetFirstChild(), nullptr);
  EXPECT_EQ(Utf8Of(saved.GetFirstChild()->GetName()), "MIDIReset");
  // Exactly the four changed settings appear; those still at their defaults leave no attribute.
  EXPECT_EQ(AttributeNames(*saved.GetFirstChild()),
            (std::set<std::string>{"Enabled", "MinVelocity", "MaxNote", "SingleShotReset"}));

  // Saving again into the same element writes into its retrigger element.
  lfo.highestNote = 100;
  lfo.Store(Saving(saved));
  int32_t count = 0;
  // Counts by hand because ChildNames would hide a second element of the same name.
  for (const ZXMLNode* c = saved.GetFirstChild(); c; c = c->GetNext()) count += c->GetName() == ZString("MIDIReset");
  EXPECT_EQ(count, 1);

  ZLFO copy(&plugin);
  copy.Store(Loading(saved));
  EXPECT_TRUE(copy.enabled);
  EXPECT_EQ(copy.minVelocity, 0.25);
  // The value of the second save, not the first one's 90, so saving into a used element overwrites
  // its attributes.
  EXPECT_EQ(copy.highestNote, 100);
  EXPECT_FALSE(copy.singleShotReset);

  // An element without one loads the defaults and gains none.
  ZXMLNode bare(ZString("LFO0"));
  copy.Store(Loading(bare));
  EXPECT_FALSE(copy.enabled);
  EXPECT_EQ(copy.minVelocity, 0.0);
  EXPECT_EQ(copy.highestNote, 127);
  EXPECT_TRUE(copy.singleShotReset);
  EXPECT_EQ(bare.FindSubItem(ZString("MIDIReset")), nullptr);
}

TEST(ZLFOStore, AFollowerWritesItsTransientKeysAndDetectorAShapeOnlyItsEnvelopeChild) {
  // Both kinds run with one input, so the Envelope child exists either way and only its contents
  // differ.
  for (int32_t kind : {int32_t(ZLFO::kFollower), int32_t(ZLFO::kShape)}) {
    Plugin plugin(1);
    ZLFO lfo(&plugin);
    lfo.Mode = kind;
    ZXMLNode element(ZString("LFO0"));
    lfo.Store(Saving(element));
    ZXMLNode* envelope = element.FindSubItem(ZString("Envelope"));
    ASSERT_NE(envelope, nullptr);
    const bool follower = kind == ZLFO::kFollower;
    EXPECT_EQ(element.HasAttribute("TransientMode"), follower);
    EXPECT_FALSE(element.HasAttribute("PitchModulation")) << "0 is not written";
    EXPECT_EQ(envelope->FindSubItem(ZString("Advanced")) != nullptr, follower);
    // The pointer stays null for a Shape, so code that reaches the detector has to check it or
    // call EnsureDetector first.
    EXPECT_EQ(lfo.Detector != nullptr, follower) << "a follower gets its detector";
  }
}

TEST(ZLFOStore, TheDetectorElementIsReadAsItsModesSay) {
  Plugin plugin(1);
  ZLFO lfo(&plugin);
  lfo.Mode = ZLFO::kFollower;
  lfo.EnsureDetector();
  // This reference is used across several loads below, so the test relies on a load filling the
  // existing detector and not replacing it.
  ZLFODetector& d = *lfo.Detector;

  // No "Advanced": the defaults.
  d.DetectorSettings.AttackMode = 7;
  d.SideChainMinF = 300.0;
  ZXMLNode element(ZString("LFO0"));
  SetText(element, "Mode", "Envelope");
  ZXMLNode* envelope = element.GetOrAddSubItem(ZString("Envelope"));
  lfo.Store(Loading(element));
  EXPECT_EQ(d.DetectorSettings.AttackMode, 3);
  EXPECT_EQ(d.SideChainMinF, 20.0);
  EXPECT_EQ(envelope->FindSubItem(ZString("Advanced")), nullptr) << "no child is created";

  // A custom attack shape counts only with a custom attack mode.
  ZXMLNode* advanced = envelope->GetOrAddSubItem(ZString("Advanced"));
  ZPointArray custom;
  custom.SetLine(0.0, 1.0);
  // Together with the two ends of the line this makes the three points that mode 6 must load.
  custom.Insert(new ZShapePoint(0.25, 0.75, 0.0));
  custom.Store(Saving(*advanced->GetOrAddSubItem(ZString("CustomAttackShape"))), true);
  // The expected count for mode 2 is read before the loop starts, from the shape the previous load
  // left. Mode 2 must keep that count although a custom shape is stored, and mode 6 must take the
  // three stored points.
  for (const auto& [mode, points] : {std::pair{2, d.Detector.AttackShape.Count()}, std::pair{6, 3}}) {
    SetText(*advanced, "AttackMode", ZDynamicsDetectorSettings::kCurveNames[mode]);
    lfo.Store(Loading(element));
    EXPECT_EQ(d.DetectorSettings.AttackMode, mode);
    EXPECT_EQ(d.Detector.AttackShape.Count(), points) << mode;
  }
}

// Element names as a file written elsewhere may spell them: another case, wide text. The
// first element of a name counts, as for every other settings element.
TEST(ZLFOStore, ChildElementsAreFoundWhateverTheCaseOfTheirNames) {
  const auto wide = [](const std::u16string& text) { return ZString(text.c_str()); };
  Plugin plugin(1);

  ZXMLNode random(ZString("LFO0"));
  SetText(random, "Mode", "Random");
  SetInt(*random.GetOrAddSubItem(wide(u"midireset")), "Enabled", 1);
  SetDouble(*random.GetOrAddSubItem(wide(u"RANDOM")), "Speed", 0.25);
  // GetOrAddSubItem would return the element already there, since it matches names in any case, so
  // the duplicate is built and appended directly.
  ZXMLNode* second = ZXMLNode::NewPooled(ZString("Random"));
  random.AppendChild(second);
  // A load that took the last element of the name would give 0.75 in place of the expected 0.25.
  SetDouble(*second, "Speed", 0.75);
  ZLFO lfo(&plugin);
  lfo.Store(Loading(random));
  EXPECT_TRUE(lfo.enabled);
  EXPECT_EQ(lfo.Randomizer.Speed.Value().Get(), 0.25);

  ZXMLNode follower(ZString("LFO0"));
  SetText(follower, "Mode", "Envelope");
  ZXMLNode* envelope = follower.GetOrAddSubItem(wide(u"ENVELOPE"));
  SetDouble(*envelope, "Attack", 0.3);
  SetText(*envelope->GetOrAddSubItem(ZString("advanced")), "AttackMode", ZDynamicsDetectorSettings::kCurveNames[2]);
  lfo.Store(Loading(follower));
  EXPECT_EQ(lfo.Mode, ZLFO::kFollower);
  EXPECT_EQ(lfo.Follower.Attack.Value().Get(), 0.3);
  // Nothing here called EnsureDetector, so the load itself must create the detector when the kind
  // becomes a follower.
  ASSERT_NE(lfo.Detector, nullptr);
  EXPECT_EQ(lfo.Detector->DetectorSettings.AttackMode, 2);
  EXPECT_EQ(follower.GetChildCount(), 3) << "the envelope element found, not added: Signal and Sync join it";
}

TEST(ZLFOStore, EnvelopeActionsAndTheBlocksOfOtherKinds) {
  Plugin plugin(1);
  ZLFO lfo(&plugin);
  struct Case {
    const char* actionOff;  // null: missing
    int32_t expected;
  };
  // A missing action and an empty one are different inputs: the first gives the default, the
  // second is read as a name and gives kStartSingle.
  for (const Case& c : {Case{nullptr, ZLFOEnvelope::kStopSingle}, Case{"", ZLFOEnvelope::kStartSingle},
                        Case{"start legato", 3}}) {
    ZXMLNode element(ZString("LFO0"));
    SetText(element, "Mode", "MIDI Envelope");
    ZXMLNode* midi = element.GetOrAddSubItem(ZString("MIDIEnvelope"));
    if (c.actionOff) SetText(*midi, "ActionOff", c.actionOff);
    lfo.Envelope.ActionOff = 2;
    lfo.Store(Loading(element));
    EXPECT_EQ(lfo.Envelope.ActionOff, c.expected) << (c.actionOff ? c.actionOff : "(none)");
  }

  // Loading another kind resets the actions but keeps the note range.
  lfo.Envelope.ActionOff = 1;
  lfo.Envelope.MIDINoteMax = 60;
  ZXMLNode random(ZString("LFO0"));
  SetText(random, "Mode", "Random");
  lfo.Store(Loading(random));
  EXPECT_EQ(lfo.Mode, ZLFO::kRandomizer);
  EXPECT_EQ(lfo.Envelope.ActionOff, ZLFOEnvelope::kStopSingle);
  EXPECT_EQ(lfo.Envelope.MIDINoteMax, 60);
}

TEST(ZLFOStore, PitchDefaultsAndIntegerLimits) {
  Plugin plugin(1);
  ZLFO lfo(&plugin);
  lfo.Pitch.MaxFrequencyRec.Value().Set(3.5);
  ZXMLNode element(ZString("LFO0"));
  SetText(element, "Mode", "Pitch");
  ZXMLNode* pitch = element.GetOrAddSubItem(ZString("Pitch"));
  // The three integers lie outside their ranges and end at the nearest limit: 30 at the largest
  // FFT size, -50 octaves at -10 and 25 semitones at 24.
  SetInt(*pitch, "FFTSize", 30);
  SetInt(*pitch, "ShiftOctaves", -50);
  SetInt(*pitch, "ShiftSemitones", 25);
  SetText(*pitch, "PitchDetectionMode", "spectrum");
  lfo.Store(Loading(element));
  // The frequency is held as a base-ten logarithm, so 20000 is stored as about 4.3.
  EXPECT_DOUBLE_EQ(lfo.Pitch.MaxFrequencyRec.Value().Get(), std::log10(20000.0)) << "not the initial 3";
  EXPECT_EQ(lfo.Pitch.FFTSize.Value().Get(), ZLFOPitch::kMaxFFTSize);
  EXPECT_EQ(lfo.Pitch.Shift.ShiftOctaves.Value().Get(), -10);
  EXPECT_EQ(lfo.Pitch.Shift.ShiftSemitones.Value().Get(), 24);
  EXPECT_EQ(lfo.Pitch.PitchDetectionMode.Value().Get(), 1);

  ZXMLNode envelope(ZString("LFO0"));
  SetText(envelope, "Mode", "MIDI Envelope");
  ZXMLNode* midi = envelope.GetOrAddSubItem(ZString("MIDIEnvelope"));
  SetInt(*midi, "MIDIChannel", 99);
  SetInt(*midi, "MIDINoteMin", -4);
  SetInt(*midi, "MIDINoteMax", 1000);
  // The same modulator is loaded again, so the Pitch block still holds the size set by the load
  // above, and the last check can show that it survives.
  lfo.Store(Loading(envelope));
  EXPECT_EQ(lfo.Envelope.MIDIChannel, 16);
  EXPECT_EQ(lfo.Envelope.MIDINoteMin, 0);
  EXPECT_EQ(lfo.Envelope.MIDINoteMax, 127);
  EXPECT_EQ(lfo.Pitch.FFTSize.Value().Get(), ZLFOPitch::kMaxFFTSize) << "another kind keeps the FFT size";
}

TEST(ZLFOStore, FeedbackChannelOnlyWithTheOptionAndWithinTheSlots) {
  for (bool option : {false, true}) {
    Plugin plugin(1);
    plugin.SetFeedbackToModulators(option);
    ZLFO lfo(&plugin);
    ZXMLNode element(ZString("LFO0"));
    // The element has no Mode and loads as a Shape, yet the channel is still read from its
    // Envelope child.
    SetInt(*element.GetOrAddSubItem(ZString("Envelope")), "FeedbackChannel", 99);
    lfo.Store(Loading(element));
    // With the option on, 99 is cut to the highest slot, 16; with it off the stored number is
    // ignored and the channel is 0.
    EXPECT_EQ(lfo.FeedbackChannel, option ? 16 : 0);
  }
}

// A plug-in with four modulators, a target "A" and "B", prepared at 48 kHz.
struct Rig {
  explicit Rig(int32_t inputs = 1) {
    plugin.SetInputCount(inputs);
    plugin.SetModulatorCount(4);
    plugin.Ready();
  }
  // These are the plug-in's own modulators, so StoreLock saves and loads them, unlike the loose
  // objects in the tests above.
  ZLFO& lfo(int32_t i) { return *plugin.GetLFO(i); }
  ZStateTestPlugin plugin;
};

std::string SavedModulators(ZStateTestPlugin& plugin) {
  ZXMLNode state(ZString("State"));
  EXPECT_TRUE(plugin.StoreLock(Saving(state)));
  ZXMLNode* lfos = state.FindSubItem(ZString("LFOs"));
  // An empty text means that the state has no LFOs element, which differs from an element without
  // children.
  return lfos ? Dump(*lfos) : std::string();
}

TEST(ZLFOStore, EachKindSurvivesSaveLoadAndSaveWithItsTargets) {
  for (int32_t kind = ZLFO::kShape; kind <= ZLFO::kPitch; ++kind) {
    Rig source;
    // Modulator 1 is used and 0 left alone, so the test also shows that the number in the
    // element's name picks the modulator.
    ZLFO& lfo = source.lfo(1);
    lfo.Mode = kind;
    lfo.Frequency.Value().Set(3.5);
    lfo.PhaseSyncGroup = 2;
    lfo.TempoSync.Panel.SetOn(true);
    lfo.Follower.Attack.Value().Set(0.3);
    lfo.Follower.Attack.SyncProcessing();
    lfo.Envelope.ActionOn = 2;
    lfo.Envelope.ADSR.Stored[ZADSRSettings::kDecay] = 0.4;
    lfo.Randomizer.SyncToLFO = true;
    lfo.Pitch.Shift.ShiftSemitones.Value().GetStorage().Write(-5);
    lfo.Enabled.SetOn(true);
    // A modulator is written only when it has an enabled target, so without this link there would
    // be no LFO1 element to compare.
    lfo.AddLink(ZString("A"));
    lfo.ParameterRangesEnabled = true;
    // The set-up a load ends with gives the detector its times from the kind's block.
    source.plugin.Setup();
    const std::string first = SavedModulators(source.plugin);
    ASSERT_NE(first.find("<LFO1"), std::string::npos) << kind;
    EXPECT_EQ(first.find("<LFO0"), std::string::npos) << "a modulator without targets is not saved";

    // The helper returns only text, so the state is saved again into a tree that can be loaded.
    ZXMLNode state(ZString("State"));
    ASSERT_TRUE(source.plugin.StoreLock(Saving(state)));
    Rig copy;
    ASSERT_TRUE(copy.plugin.StoreLock(Loading(state)));
    EXPECT_EQ(copy.lfo(1).Mode, kind);
    EXPECT_EQ(copy.lfo(1).GetLinkCount(), 1);
    EXPECT_TRUE(copy.lfo(1).Enabled.IsOn());
    // Comparing the whole text covers the settings not checked one by one: a value lost or changed
    // by the load would alter the second save.
    EXPECT_EQ(SavedModulators(copy.plugin), first) << kind;
  }
}

TEST(ZLFOStore, ThePluginElementCarriesTheSwitchAndResetsModulatorsWithoutElement) {
  Rig rig;
  rig.plugin.SetModulatorsEnabled(false);
  // The switch at off is enough to write the element, even with no modulator to store. When on it
  // is left out, as the last check of this test shows.
  EXPECT_EQ(SavedModulators(rig.plugin), "<LFOs Enabled=0></>");

  rig.lfo(2).Frequency.Value().Set(9.0);
  rig.lfo(2).AddLink(ZString("B"));
  ZXMLNode state(ZString("State"));
  ASSERT_TRUE(rig.plugin.StoreLock(Loading(state)));
  EXPECT_TRUE(rig.plugin.AreModulatorsEnabled());
  // A modulator without an element goes back to the set-up's 1. Loading it from an empty element
  // would give the format's 0.1 instead.
  EXPECT_EQ(rig.lfo(2).Frequency.Value().Get(), 1.0) << "the parameter set-up";
  EXPECT_EQ(rig.lfo(2).GetLinkCount(), 0);
  EXPECT_EQ(SavedModulators(rig.plugin), "") << "an empty element is removed";
}

} // namespace
