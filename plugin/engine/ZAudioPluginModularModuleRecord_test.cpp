// The modular engine's module records: routing, banks, the stored settings and the MIDI
// trigger rules in front of the hosted module.
#include "library/core/math/ZRandom.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEventLock.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZXMLStoreTree.h"
#include "library/platform/ZClock.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginModularModuleRecord.h"
#include "plugin/engine/testing/ZEngineTestModules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

using Record = ZAudioPluginModular::ModuleRecord;

struct Engine {
  // The default of six channels gives rows 0 to 5, which the row and mask numbers in the tests
  // below rely on.
  explicit Engine(int32_t channels = 6) : engine(ZCreationContext{nullptr, ZString("Test"), ZString()}, true, false) {
    engine.SetModularChannelCount(channels);
    engine.SetSampleRate(48000.0);
  }
  // The body runs before the members are destroyed, so events still waiting in the GUI queue
  // execute while the engine they may refer to is alive.
  ~Engine() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  // Creates a record that enters itself in the engine: the record count is 1 after a single call.
  // The engine's teardown deletes it, so tests keep the plain pointer and never free it. The
  // unique name adds a number to the long name, as in "Crossover 1".
  Record* Add(const char* id) {
    const ZModuleInfo* info = engine.FindModuleInfo(ZString(id));
    return new Record(engine, *info, engine.MakeUniqueName(info->longName));
  }
  // Declared before the engine, so the test modules are in place when it is constructed and are
  // destroyed after it.
  ZEngineTestModules modules;
  ZAudioPluginModular engine;
};

TEST(ZModularModuleRecord, ConstructionFollowsTheCatalogueEntry) {
  Engine e;
  Record* cross = e.Add("Crossover");
  EXPECT_EQ(cross->GetShortName(), ZString("Cross"));
  EXPECT_EQ(cross->GetName(), ZString("Crossover"));
  EXPECT_EQ(cross->GetFullName(), ZString("Crossover 1"));
  EXPECT_EQ(cross->inputCount, 1);
  EXPECT_EQ(cross->outputCount, 2);
  EXPECT_EQ(cross->outputsUsed, -2);
  // The row list has six entries although this module has one input; entries without a row hold
  // -1.
  EXPECT_EQ(cross->inputRows.Count(), 6);
  EXPECT_EQ(cross->inputRows[5], -1);
  EXPECT_EQ(cross->outputRows[0], -1);
  EXPECT_EQ(cross->currentBank, 1);
  EXPECT_TRUE(cross->IsActive());
  EXPECT_EQ(e.engine.GetRecordCount(), 1);
  // The module's receiver sits behind the record, switched off until a graph build.
  ZMIDIProcessor& receiver = cross->GetModule()->MIDIProcessor();
  EXPECT_EQ(receiver.GetFilter(), static_cast<ZMIDIEventFilter*>(cross));
  EXPECT_FALSE(receiver.IsEnabled());
  ASSERT_EQ(e.engine.MIDIProcessor().GetChildCount(), 1);
  EXPECT_EQ(e.engine.MIDIProcessor().GetChild(0), &receiver);
}

// Each case routes a two-input module placed in row 3. With nothing set it reads its own row, mask
// 0x08. An unset second input adds no row, so {5, -1} gives 0x20, while -2 stands for the own row,
// so {5, -2} gives 0x28. Explicit rows 0 and 4 give 0x11.
TEST(ZModularModuleRecord, RoutingOfFixedInputs) {
  struct Case {
    int32_t first, second;
    uint64_t mask;
  } cases[] = {{-1, -1, 1u << 3}, {5, -1, 1u << 5}, {5, -2, (1u << 5) | (1u << 3)}, {0, 4, 1u | (1u << 4)}};
  for (const Case& c : cases) {
    Engine e;
    Record* ratio = e.Add("Ratio");  // two inputs
    ratio->inputRows[0] = c.first;
    ratio->inputRows[1] = c.second;
    ratio->inputSteal[1] = 1;
    ratio->UpdateRouting(3);
    EXPECT_EQ(ratio->maskIn, c.mask) << c.first << " " << c.second;
    // The steal mask is filled in every case, even where the second input names no row of its own.
    EXPECT_NE(ratio->maskInSteal, 0u);
    EXPECT_EQ(ratio->maskOut, 1u << 3);
  }
}

TEST(ZModularModuleRecord, OutputsWrapToRowZeroAndVariableInputsFollowTheMask) {
  Engine e;
  Record* cross = e.Add("Crossover");
  // Three outputs starting at row 5 of six take rows 5, 0 and 1, hence the mask 0x20 + 0x01 + 0x02
  // = 0x23. The module is given the new output count as well.
  cross->outputCount = 3;
  cross->UpdateRouting(5);
  EXPECT_EQ(cross->outputRows[0], 5);
  EXPECT_EQ(cross->outputRows[1], 0);
  EXPECT_EQ(cross->outputRows[2], 1);
  EXPECT_EQ(cross->maskOut, 0x23u);
  EXPECT_EQ(cross->GetModule()->GetOutputCount(), 3);

  Record* mixer = e.Add("Mixer");
  // For a module with a variable number of inputs the mask is the source and the input list the
  // result. Bits 0 and 2 become two inputs on rows 0 and 2; steal bit 2 belongs to row 2, which is
  // the second input, so inputSteal[1] is set and not inputSteal[2].
  mixer->maskIn = 0b101;
  mixer->maskInSteal = 0b100;
  mixer->UpdateRouting(1);
  EXPECT_EQ(mixer->inputCount, 2);
  EXPECT_EQ(mixer->inputRows[0], 0);
  EXPECT_EQ(mixer->inputRows[1], 2);
  EXPECT_EQ(mixer->inputSteal[0], 0);
  EXPECT_EQ(mixer->inputSteal[1], 1);
  EXPECT_EQ(mixer->GetModule()->GetInputCount(), 2);
}

// A stored bank count is held between 1 and 64, and the list of bank nodes follows it in both
// directions: missing banks are added, surplus ones removed.
TEST(ZModularModuleRecord, BankCountsAreLimitedAndSurplusBanksGo) {
  Engine e;
  Record* r = e.Add("Delay");
  struct Case {
    const char* stored;
    int32_t count;
  } cases[] = {{"0", 1}, {"-5", 1}, {"65", 64}, {"3", 3}};
  for (const Case& c : cases) {
    ZXMLNode node(ZString("Plugin"));
    node.SetAttribute("Name", ZVariant::FromString(ZString("Delay")));
    node.SetAttribute("BankCount", ZVariant::FromString(ZString(c.stored)));
    // Without the kSave flag Store reads from the node; with it, the same method writes to the
    // node.
    r->Store(ZXMLStoreContext{0, &node});
    EXPECT_EQ(r->bankCount, c.count) << c.stored;
    EXPECT_EQ(r->GetBankNodeCount(), c.count) << c.stored;
  }
  // Growing to five banks first makes the later load of "3" remove nodes that really exist.
  r->bankCount = 5;
  r->UpdateBanks(false);
  ASSERT_EQ(r->GetBankNodeCount(), 5);
  ZXMLNode three(ZString("Plugin"));
  three.SetAttribute("BankCount", ZVariant::FromString(ZString("3")));
  r->Store(ZXMLStoreContext{0, &three});
  EXPECT_EQ(r->GetBankNodeCount(), 3);
  // Bank2 was missing: the element gained an empty child while it was read.
  EXPECT_TRUE(three.HasSubItem(ZString("Bank2")));
  EXPECT_EQ(r->GetBankNode(2)->GetChildCount(), 0);
  // Banks count from 0, so three banks give the bank parameter a maximum of 2.
  EXPECT_EQ(r->Bank().Value().GetMax(), 2);
}

TEST(ZModularModuleRecord, AFreshRecordWritesCurrentBankOnlyUntilTheFirstBankUpdate) {
  Engine e;
  Record* r = e.Add("Delay");
  ZXMLNode first(ZString("Plugin"));
  r->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &first});
  // The attribute check comes first because GetCachedAttribute below refers to the attribute that
  // HasAttribute has just found.
  ASSERT_TRUE(first.HasAttribute("CurrentBank"));
  EXPECT_EQ(first.GetCachedAttribute().GetInt32(), 1);
  EXPECT_TRUE(first.HasSubItem(ZString("Bank0")));
  ZXMLNode second(ZString("Plugin"));
  r->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &second});
  // The first save also created Bank0 and so counts as a bank update; from then on the current
  // bank is no longer written.
  EXPECT_FALSE(second.HasAttribute("CurrentBank"));
  EXPECT_EQ(r->Bank().Value().GetMax(), 1);  // one or two banks: maximum 1
}

TEST(ZModularModuleRecord, BankUpdateRootOverridesTheLevel) {
  Engine e;
  Record* r = e.Add("Delay");
  ZXMLNode node(ZString("Plugin"));
  node.SetAttribute("BankUpdateLevel", ZVariant::FromString(ZString("3")));
  node.SetAttribute("BankUpdateRoot", ZVariant::FromString(ZString("1")));
  r->Store(ZXMLStoreContext{0, &node});
  // A set root flag wins over the stored level 3 and puts the largest 32-bit signed value in its
  // place.
  EXPECT_EQ(r->bankUpdateLevel, 2147483647);
}

// A multiparameter stand-in that counts its target updates.
struct CountingMultiparameter : ZModulationStructure {
  void ResolveTargets() override {}
  bool HasTarget(const ZParameterBase*) override { return false; }
  bool UpdateTargets(bool, bool) override {
    ++updates;
    return true;
  }
  // Lets a test mark one multiparameter as controlling others, the kind that a bank change must
  // leave alone.
  bool ControlsMultiParameters() const override { return controls; }
  int updates = 0;
  bool controls = false;
};

TEST(ZModularModuleRecord, ABankChangeLoadsTheBankAndReappliesTheListedMultiparameters) {
  Engine e;
  e.engine.SetMultiparameterCount(6);
  CountingMultiparameter mps[6];
  // The engine's list keeps plain pointers to these local objects. They are destroyed before the
  // engine, so the list has to be cleared at the end of the test.
  for (CountingMultiparameter& mp : mps) e.engine.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&mp);
  mps[4].controls = true;
  Record* r = e.Add("Delay");
  auto* module = static_cast<ZTestModule*>(r->GetModule());
  e.engine.PrepareParameters();
  r->bankCount = 3;
  r->UpdateBanks(false);
  // Level 7.5 is saved into bank 2's node and the live level is then set to 0, so finding 7.5
  // later proves that the bank was loaded.
  module->level.Value().Set(7.5);
  module->StoreLockAsState(ZXMLStoreContext{ZXMLStoreContext::kSave, r->GetBankNode(2)});
  module->level.Value().Set(0.0);
  // The list counts from 1. Entry 2 is mps[1] and is updated; the empty entry is skipped; entry 5
  // is mps[4], left out because it controls multiparameters; entry 9 lies beyond the six that
  // exist and is ignored.
  r->bankUpdateMultiParameters = ZString("2,,5,9");

  r->Bank().SetValueNormalized(1.0);  // bank 2
  // The bank parameter only requests the change; the load and the multiparameter updates are
  // checked after the GUI queue has run.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(r->currentBank, 2);
  EXPECT_EQ(module->level.Value().Get(), 7.5);
  EXPECT_EQ(mps[1].updates, 1);
  EXPECT_EQ(mps[4].updates, 0);  // it controls multiparameters itself
  for (int i : {0, 2, 3, 5}) EXPECT_EQ(mps[i].updates, 0) << i;
  e.engine.ModulationSources(ZAudioPlugin::kMultiparameterLists).Clear();
}

// Every stored field, written, as text XML, read back.
TEST(ZModularModuleRecord, StorageRoundTripKeepsEveryField) {
  // Most fields get values meant to differ from a new record's, so a key that is not written or
  // not read shows up as a mismatch after loading.
  Engine e;
  Record* r = e.Add("Mixer");
  r->SetFullName(ZString("My mixer"));
  r->Enabled().SetOn(false);
  r->mute = r->disableWhenBypassed = true;
  r->bankCount = 2;
  r->currentBank = 1;
  r->bankUpdateMultiParameters = ZString("1,3");
  r->bankUpdateLevel = 2;
  r->inputCount = 3;
  // 0x15 has bits 0, 2 and 4 set, the same rows that the three inputs below name one by one.
  r->maskIn = 0x15;
  r->maskInSteal = 0x4;
  r->inputRows[0] = 0;
  r->inputRows[1] = 2;
  r->inputRows[2] = 4;
  r->inputSteal[2] = 1;
  r->maskOut = 0x2;
  r->outputRows[0] = 1;
  r->feedbackChannel = 7;
  // 0.5, like the 0.75 and 0.25 further down, has an exact binary form, so the loaded value can be
  // compared for equality after its trip through text.
  r->feedbackGain = 0.5;
  r->midiInput = true;
  r->midiChannel = 3;
  r->noteMin = 20;
  r->noteMax = 100;
  r->GetModule()->SetSyncGroup(2);
  r->notes = ZString("Line one <and> \"two\"");
  r->triggerNoteOn = false;
  r->triggerNoteOff = true;
  r->triggerSustainOn = true;
  r->triggerSustainOff = true;
  r->triggerControllerOn = r->triggerControllerOff = true;
  r->triggerController = 11;
  r->triggerProbability = 0.75;
  r->velocityIncPerSec = 0.25;
  r->velocityOverride = true;
  r->velocityBy = Record::kVelocityLength;
  r->velocityMax = 100;
  // Sets the mark that the user has named this module; it is stored too and checked through
  // IsRenamed.
  r->Rename();

  ZXMLNode saved(ZString("Plugin"));
  r->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  ZMemoryStream text;
  saved.WriteTextXML(text, false, false);
  // The stream stands at its end after writing; without going back to the start, the load would
  // find nothing to read.
  text.Seek(0, 0);
  ZXMLNode loadedNode(ZString("Plugin"));
  loadedNode.Load(text);

  // Loading into a second engine keeps values that live in the first record or its engine from
  // hiding a field that was not stored.
  Engine other;
  Record* l = other.Add("Mixer");
  l->Store(ZXMLStoreContext{0, &loadedNode});
  EXPECT_EQ(l->GetFullName(), ZString("My mixer"));
  EXPECT_FALSE(l->IsActive());
  EXPECT_TRUE(l->mute);
  EXPECT_TRUE(l->disableWhenBypassed);
  EXPECT_EQ(l->bankCount, 2);
  EXPECT_EQ(l->currentBank, 1);
  EXPECT_EQ(l->bankUpdateMultiParameters, ZString("1,3"));
  EXPECT_EQ(l->bankUpdateLevel, 2);
  EXPECT_EQ(l->inputCount, 3);
  EXPECT_EQ(l->maskIn, 0x15u);
  EXPECT_EQ(l->maskInSteal, 0x4u);
  EXPECT_EQ(l->inputRows[2], 4);
  EXPECT_EQ(l->inputSteal[2], 1);
  EXPECT_EQ(l->maskOut, 0x2u);
  EXPECT_EQ(l->outputRows[0], 1);
  EXPECT_EQ(l->feedbackChannel, 7);
  EXPECT_EQ(l->feedbackGain, 0.5);
  EXPECT_TRUE(l->midiInput);
  EXPECT_EQ(l->midiChannel, 3);
  EXPECT_EQ(l->noteMin, 20);
  EXPECT_EQ(l->noteMax, 100);
  EXPECT_EQ(l->GetModule()->GetSyncGroup(), 2);
  EXPECT_EQ(l->notes, r->notes);
  EXPECT_FALSE(l->triggerNoteOn);
  EXPECT_TRUE(l->triggerNoteOff);
  EXPECT_TRUE(l->triggerControllerOn);
  EXPECT_TRUE(l->triggerControllerOff);
  EXPECT_EQ(l->triggerController, 11);
  EXPECT_EQ(l->triggerProbability, 0.75);
  EXPECT_EQ(l->velocityIncPerSec, 0.25);
  EXPECT_TRUE(l->velocityOverride);
  EXPECT_EQ(l->velocityBy, Record::kVelocityLength);
  EXPECT_EQ(l->velocityMax, 100);
  EXPECT_TRUE(l->IsRenamed());
  // The shared sustain keys: both pairs take the stored value.
  EXPECT_TRUE(l->triggerSustainOn);
  EXPECT_TRUE(l->voiceSustainOn);
  EXPECT_TRUE(l->triggerSustainOff);
  EXPECT_TRUE(l->voiceSustainOff);
}

TEST(ZModularModuleRecord, StorageRulesOfSingleKeys) {
  Engine e;
  Record* delay = e.Add("Delay");
  // A gain this close to 1 counts as the default, so no key is written for it.
  delay->feedbackGain = 1.00000000001;
  delay->inputCount = 1;
  ZXMLNode saved(ZString("Plugin"));
  delay->Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  EXPECT_FALSE(saved.HasAttribute("FeedbackGain"));
  EXPECT_FALSE(saved.HasAttribute("InputCount"));  // a fixed input count is never stored
  EXPECT_FALSE(saved.HasAttribute("Bypass"));       // read, never written
  EXPECT_TRUE(saved.HasAttribute("Name"));
  EXPECT_TRUE(saved.HasAttribute("FullName"));

  struct Case {
    const char* stored;
    int32_t by;
  } cases[] = {{"length", 2}, {"CONSTANT", 1}, {"Note-on velocity", 0}, {"Velocity", 0}, {"", 0}};
  // The names are compared without regard to case: "length" gives 2 and "CONSTANT" gives 1, while
  // the other names in the table give 0.
  for (const Case& c : cases) {
    ZXMLNode node(ZString("Plugin"));
    node.SetAttribute("TVOBy", ZVariant::FromString(ZString(c.stored)));
    node.SetAttribute("InputCount", ZVariant::FromString(ZString("5")));
    node.SetAttribute("Bypass", ZVariant::FromString(ZString("1")));
    // Reset to 2 before each load, so an expected 0 or 1 can only come from the load itself.
    delay->velocityBy = 2;
    delay->Store(ZXMLStoreContext{0, &node});
    EXPECT_EQ(delay->velocityBy, c.by) << c.stored;
    // The stored count of 5 is ignored, because this module's single input is fixed.
    EXPECT_EQ(delay->inputCount, 1);
    EXPECT_TRUE(delay->GetModule()->Bypass().IsOn());
  }
}

TEST(ZModularModuleRecord, LoadedIndexesOutsideTheEngineAreBroughtBackWithOneWarningEach) {
  Engine e;
  Record* mixer = e.Add("Mixer");
  ZXMLNode node(ZString("Plugin"));
  node.SetAttribute("FeedbackChannel", ZVariant::FromString(ZString("99")));
  node.SetAttribute("InputCount", ZVariant::FromString(ZString("100")));
  node.SetAttribute("InputIndex0", ZVariant::FromString(ZString("100000")));
  // The first index past the end: a six-channel engine has rows 0 to 5. It is treated like the far
  // larger 100000 above and becomes -1, no row.
  node.SetAttribute("InputIndex1", ZVariant::FromString(ZString("6")));
  node.SetAttribute("MIDIChannel", ZVariant::FromString(ZString("40")));
  // Created just before the load, so reports from building the engine and the record are not
  // counted.
  ZReportRecorder reports;
  mixer->Store(ZXMLStoreContext{0, &node});
  EXPECT_EQ(mixer->feedbackChannel, -1);
  // The input count is cut to the six available rows, whereas an invalid row or feedback channel
  // is dropped to -1; a MIDI channel that is too high stops at 16.
  EXPECT_EQ(mixer->inputCount, 6);
  EXPECT_EQ(mixer->inputRows[0], -1);
  EXPECT_EQ(mixer->inputRows[1], -1);
  EXPECT_EQ(mixer->midiChannel, 16);
  // Five values are brought back but four reports are expected, so not every correction reports on
  // its own.
  EXPECT_EQ(reports.Count(), 4u);
}

// ---- Trigger rules ----------------------------------------------------------------------

// A module that records the notes its own note handling receives; the MIDI it schedules
// for itself waits in its queue.
class NoteModule : public ZTestModule {
public:
  void ProcessMIDINote(ZMIDINoteEvent& event) override { notes.push_back(event); }
  std::vector<ZMIDINoteEvent> notes;
};

struct TriggerRig {
  TriggerRig() {
    // The factory is replaced before the record is added, since adding it creates the module. The
    // lambda keeps a pointer to that module, which the tests use to read its notes.
    e.modules.Set("Delay", [this](const ZCreationContext&) -> ZAudioPlugin* { return module = new NoteModule; });
    record = e.Add("Delay");
    // A new module's receiver is off until a graph is built. The rig builds none, so it switches
    // MIDI on by hand; otherwise no event would reach the record's filter.
    record->SetMIDIActive(true);
  }

  // Sends a note on channel 2 through the engine's own MIDI processor, so it passes the record's
  // filter before it can reach the module.
  void Note(int32_t note, bool on, double velocity) {
    ZMIDINoteEvent event;
    event.channel = 2;
    event.note = int8_t(note);
    event.kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
    event.value = velocity;
    event.offset = 17;
    e.engine.MIDIProcessor().ProcessNotePerform(event, true);
  }
  std::vector<ZMIDINoteEvent>& Notes() { return module->notes; }

  // The clock comes before the engine so that the fake time is in force when the engine is built
  // and lasts until it is gone.
  ZFakeClock clock;
  Engine e;
  NoteModule* module = nullptr;
  Record* record;
};

TEST(ZModularModuleRecord, CertainProbabilityDrawsNothingAndZeroDropsNotes) {
  TriggerRig rig;
  // A known generator state shows whether a random number was drawn: the default probability
  // leaves it at 12345, while probability 0 changes it and drops the note.
  ZRandom::SetState(12345);
  rig.Note(60, true, 0.5);
  EXPECT_EQ(ZRandom::GetState(), 12345u);
  EXPECT_EQ(rig.Notes().size(), 1u);
  rig.record->triggerProbability = 0.0;
  rig.Note(61, true, 0.5);
  EXPECT_NE(ZRandom::GetState(), 12345u);
  EXPECT_EQ(rig.Notes().size(), 1u);
}

// The note-off reaches the module as a second note-on whose velocity falls with the time the key
// was held: 0.5 after 5 seconds, and 0 after 15 seconds instead of a negative value. The 0.9 of
// the original note-on plays no part.
TEST(ZModularModuleRecord, NoteOffRetriggersWithTheVelocityOfItsLength) {
  struct Case {
    int64_t heldMs;
    double velocity;
  } cases[] = {{5000, 0.5}, {15000, 0.0}};
  for (const Case& c : cases) {
    TriggerRig rig;
      rig.record->triggerNoteOff = true;
    rig.record->velocityBy = Record::kVelocityLength;
    rig.Note(64, true, 0.9);
    rig.clock.Advance(c.heldMs);
    rig.Note(64, false, 0.0);
    ASSERT_EQ(rig.Notes().size(), 2u);
    const ZMIDINoteEvent& retrigger = rig.Notes()[1];
    EXPECT_EQ(retrigger.kind, ZMIDINoteEvent::kNoteOn);
    EXPECT_NEAR(retrigger.value, c.velocity, 1e-12);
    ZMIDIQueue& queue = rig.record->GetModule()->MIDIQueue();
    // The re-triggered note needs an end of its own, so a matching note-off waits in the module's
    // queue.
    ASSERT_EQ(queue.Count(), 1);
    // 0x80 is the note-off status and the low four bits are the channel, here 2.
    EXPECT_EQ(queue[0].bytes[0], 0x82);
    EXPECT_EQ(queue[0].bytes[1], 64);
    // Velocity 0.5 gives 63.5, which lround takes up to 64.
    EXPECT_EQ(queue[0].bytes[2], uint8_t(std::lround(c.velocity * 127)));
    EXPECT_EQ(queue[0].bytes[3], 1);
  }
}

TEST(ZModularModuleRecord, ControllerRulesSendANoteOnAndOffAtEachCrossing) {
  TriggerRig rig;
  rig.record->triggerController = 11;
  rig.record->triggerControllerOn = rig.record->triggerControllerOff = true;
  ZMIDIProcessor& engine = rig.e.engine.MIDIProcessor();
  // The step up to 0.7 is a crossing, 0.8 stays on the same side, and 0.2 crosses back. With both
  // rules on, each crossing sends two notes, four in all, and they keep the sample offset of the
  // controller event that caused them.
  engine.ProcessMIDIController(3, 0.0, 2, 11, 0.7);
  engine.ProcessMIDIController(4, 0.0, 2, 11, 0.8);  // no crossing
  engine.ProcessMIDIController(5, 0.0, 2, 11, 0.2);
  ASSERT_EQ(rig.Notes().size(), 4u);
  EXPECT_EQ(rig.Notes()[0].kind, ZMIDINoteEvent::kNoteOn);
  EXPECT_EQ(rig.Notes()[0].note, 60);
  EXPECT_EQ(rig.Notes()[0].value, 1.0);
  EXPECT_EQ(rig.Notes()[0].offset, 3);
  EXPECT_EQ(rig.Notes()[1].kind, ZMIDINoteEvent::kNoteOff);
  // Falling: the "on" rule sends the state (off), the "off" rule its opposite (on).
  EXPECT_EQ(rig.Notes()[2].kind, ZMIDINoteEvent::kNoteOff);
  EXPECT_EQ(rig.Notes()[3].kind, ZMIDINoteEvent::kNoteOn);
  EXPECT_EQ(rig.Notes()[3].offset, 5);
}

TEST(ZModularModuleRecord, BlockedNoteOnsAreStillRemembered) {
  TriggerRig rig;
  rig.record->triggerNoteOn = false;
  rig.record->triggerNoteOff = true;
  rig.Note(70, true, 0.6);
  EXPECT_TRUE(rig.Notes().empty());
  // The engine remembers the velocity although the record kept the note-on from the module. With
  // velocityBy left at its default, the later re-trigger uses this value and not the note's
  // length.
  EXPECT_FLOAT_EQ(rig.e.engine.GetNoteVelocity(70), 0.6f);
  // The remembered velocity re-triggers the note-off.
  rig.Note(70, false, 0.0);
  ASSERT_EQ(rig.Notes().size(), 1u);
  EXPECT_FLOAT_EQ(float(rig.Notes()[0].value), 0.6f);
}

// ---- Context forwarding and catalogue lookups --------------------------------------------

// A module that counts the context calls it receives.
class ContextModule : public ZTestModule {
public:
  bool TriggerModulationContext(const ZMIDINoteEvent&, ZModulationContextPart*) override {
    ++triggers;
    // The answer decides the mark on this module's context part, and the mark in turn decides
    // whether a later notification reaches the module.
    return accept;
  }
  void NotifyModulationContext2(const ZMIDINoteEvent&, ZModulationContextPart*) override { ++notifications; }
  int triggers = 0, notifications = 0;
  bool accept = true;
};

struct ContextRig {
  explicit ContextRig(int32_t records) {
    // The list fills in creation order, so modules[i] belongs to row i and to parts[i]. The lambda
    // and the pointer list both refer to this rig, so it must stay where it was built.
    e.modules.Set("Delay", [this](const ZCreationContext&) -> ZAudioPlugin* {
      modules.push_back(new ContextModule);
      return modules.back();
    });
    e.engine.SetSampleRate(48000.0);
    e.engine.PrepareParameters();
    e.engine.Setup();
    // One record per row at the first position: one work item each, in row order.
    for (int32_t i = 0; i < records; ++i) e.engine.CreateModule({i, 0}, *e.engine.FindModuleInfo(ZString("Delay")), false);
    e.engine.RebuildGraph(true);
    // Taken after the rebuild, because a context whose version differs from the engine's graph is
    // refused.
    context.graphVersion = e.engine.GetGraphVersion();
    context.count = records;
    for (int32_t i = 0; i < records; ++i) pointers.push_back(&parts[i]);
    context.parts = pointers.data();
  }
  Engine e;
  std::vector<ContextModule*> modules;
  // Room for four parts, so a rig must not be built with more than four records.
  ZModulationContextPart parts[4];
  std::vector<ZModulationContextPart*> pointers;
  ZModulationContext context;
  ZMIDINoteEvent note{0, 0.0, 0, 60, ZMIDINoteEvent::kNoteOn, 0.5};
};

TEST(ZAudioPluginModuleHostContext, TriggersAndNotificationsReachTheTakingModules) {
  ContextRig rig(2);
  rig.modules[1]->accept = false;
  // The result is true although the second module declines: a refusal only leaves that part
  // unmarked and does not make the whole call fail.
  EXPECT_TRUE(rig.e.engine.TriggerModulationContext(rig.note, &rig.context));
  EXPECT_TRUE(rig.parts[0].triggered);
  EXPECT_FALSE(rig.parts[1].triggered);
  rig.e.engine.NotifyModulationContext2(rig.note, &rig.context);
  EXPECT_EQ(rig.modules[0]->notifications, 1);
  EXPECT_EQ(rig.modules[1]->notifications, 0);

  // A bypassed module does not take the note.
  rig.modules[0]->Bypass().SetOn(true);
  EXPECT_TRUE(rig.e.engine.TriggerModulationContext(rig.note, &rig.context));
  // The mark left by the first trigger is cleared, so a module bypassed since then is not notified
  // on the strength of an old mark.
  EXPECT_FALSE(rig.parts[0].triggered);
}

TEST(ZAudioPluginModuleHostContext, AStaleContextTriggersAndNotifiesNothing) {
  ContextRig rig(2);
  rig.context.graphVersion -= 1;
  // Marked by hand, so the missing notification is due to the outdated version and not to an
  // unmarked part.
  rig.parts[0].triggered = true;
  EXPECT_FALSE(rig.e.engine.TriggerModulationContext(rig.note, &rig.context));
  rig.e.engine.NotifyModulationContext2(rig.note, &rig.context);
  EXPECT_EQ(rig.modules[0]->triggers, 0);
  EXPECT_EQ(rig.modules[0]->notifications, 0);

  // With no records there is nothing to trigger, and the call still succeeds; false is kept for a
  // context that could not be carried through.
  ContextRig empty(0);
  EXPECT_TRUE(empty.e.engine.TriggerModulationContext(empty.note, &empty.context));
}

TEST(ZAudioPluginModuleHostContextThreads, ABusyModuleStopsTheTriggerAndLaterPartsKeepTheirMark) {
  ContextRig rig(3);
  // Locks of its own: a module whose locks take the engine's cannot be busy for one whose
  // locks do (its holder holds the engine's too).
  rig.modules[1]->ReplaceLocks(std::make_unique<ZCriticalSection>(), std::make_unique<ZCriticalSection>());
  rig.parts[2].triggered = true;
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    ZLockable& lock = rig.modules[1]->ProcessingLock();
    lock.Lock(true, true, false);
    // Set only once the lock is held. The main thread waits for it, so the trigger is sure to meet
    // a busy module.
    held = true;
    while (!release) std::this_thread::yield();
    lock.Unlock(true);
  });
  while (!held) std::this_thread::yield();
  // Had the trigger reached this module, its refusal would have cleared the mark set above; the
  // mark that remains shows that the walk ended at the busy module before it.
  rig.modules[2]->accept = false;
  EXPECT_FALSE(rig.e.engine.TriggerModulationContext(rig.note, &rig.context));
  EXPECT_TRUE(rig.parts[0].triggered);
  EXPECT_TRUE(rig.parts[2].triggered);
  EXPECT_EQ(rig.modules[2]->triggers, 0);
  // A busy module is skipped by the notifications.
  rig.parts[1].triggered = true;
  rig.e.engine.NotifyModulationContext2(rig.note, &rig.context);
  EXPECT_EQ(rig.modules[1]->notifications, 0);
  EXPECT_EQ(rig.modules[0]->notifications, 1);
  // Must come before the join, as the holder keeps the lock and spins until it sees this flag.
  release = true;
  holder.join();
}

// A hosted module's state load (module table, then the engine's for its undo history) and
// the engine's table rebuild (engine table, then each module's) meet on two threads; both
// take the engine's table first, so neither waits on the other for good (ThreadSanitizer
// reports any inversion of the two).
TEST(ZModularModuleRecordThreads, ModuleLoadsAndEngineRebuildsTakeTheTablesInOneOrder) {
  // Two threads use the event queue: its lock is on while the framework runs.
  struct Running {
    // Tied to an object's lifetime so that the switch is undone even when an assertion leaves the
    // test early. It is declared before the engine, so it stays on while the engine's destructor
    // empties the queue.
    Running() { ZEventLock::SetFrameworkRunning(true); }
    ~Running() { ZEventLock::SetFrameworkRunning(false); }
  } running;
  Engine e;
  Record* r = e.Add("Delay");
  // Deferred requests reach a prepared engine only.
  e.engine.PrepareParameters();
  ZAudioPlugin& module = *r->GetModule();
  ZXMLStoreTree state("State");
  // One saved state serves all forty loads, so the loader thread repeats the same load while the
  // engine rebuilds.
  ASSERT_TRUE(module.StoreLock(state));
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int i = 0; i < 40; ++i) {
      module.StoreLock(ZXMLStoreContext{0, &state.root});
      // The loader only queues the clear and rebuild requests; the main thread runs them in its
      // loop, and that puts the two lock users on different threads.
      e.engine.ClearRequest().AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, &e.engine, 0});
      e.engine.RebuildRequest().AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, &e.engine, 0});
    }
    done = true;
  });
  while (!done) ZEventQueue::GUIQueue().ExecutePendingEvents();
  loader.join();
  // The loop above may end right after the last requests were queued, so one more pass runs what
  // is left before the table is checked.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_GT(e.engine.GetParameterCount(), 0);
}

TEST(ZAudioPluginModuleHostLookup, NamesIdsAndAliases) {
  Engine e;
  struct Case {
    const char* name;
    int32_t entry;  // 1-based; 0: none
  } cases[] = {{"Cross", 19},    {"crossover", 19},         {"Crossover", 19}, {"VolPan", 28},
               {"Volume & Panorama", 28}, {"VOLUME & PANORAMA", 28}, {"AutoEqLP", 0},   {"Nothing", 0}};
  for (const Case& c : cases) {
    const ZModuleInfo* found = e.engine.FindModuleInfoOrAlias(ZString(c.name));
    // The table counts from 1 to leave 0 for "not found": entry 19 is catalogue index 18.
    const ZModuleInfo* expected = c.entry ? &e.engine.GetCatalogueEntry(c.entry - 1) : nullptr;
    EXPECT_EQ(found, expected) << c.name;
  }
  // An alias chain that returns to its start ends without a loop.
  e.engine.ModuleAliases().Set(ZString("Xmod"), ZString("Ymod"));
  e.engine.ModuleAliases().Set(ZString("Ymod"), ZString("Xmod"));
  EXPECT_EQ(e.engine.FindModuleInfoOrAlias(ZString("Xmod")), nullptr);
  // An alias that leads to an entry finds it.
  e.engine.ModuleAliases().Set(ZString("OldDelay"), ZString("Delay"));
  EXPECT_EQ(e.engine.FindModuleInfoOrAlias(ZString("OldDelay")), e.engine.FindModuleInfo(ZString("Delay")));
}

} // namespace
