// The plug-in's controller settings in its state: the switches, the two lists, presets
// that leave the MIDI controllers alone, the registration limit, failures reported. And a
// MIDI-learned controller moving its target inside a block: the block neither waits for
// the table lock nor reports; the GUI side reports the edit to the host and undo, once.
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZUndoHistory.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// The context keeps a pointer to the caller's node, so the node must outlive it. The flag kSave
// selects writing; a zero flag word, as in Loading, selects reading.
ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

// A successful lookup also leaves the attribute cached in the node, so a caller may read its value
// through GetCachedAttribute straight afterwards, before another lookup.
bool Has(ZXMLNode& node, const char* key) { return node.HasAttribute(ZHashedString(key)); }

TEST(ZAudioPluginControllers, DefaultsWriteNothingButAFreshPluginWritesControllersOff) {
  ZMIDITestPlugin plugin(4);
  plugin.Ready();
  ZXMLNode fresh(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(fresh)));
  // The store's default for this switch is true, and a fresh plug-in holds false, so the key has
  // to be written. The next check reads the attribute this lookup has just cached.
  ASSERT_TRUE(Has(fresh, "ControllersEnabled"));
  EXPECT_FALSE(fresh.GetCachedAttribute().GetBool());

  // Now the switch equals its default and no controller has a parameter name, so neither the key
  // nor an entry in either list has a reason to exist.
  plugin.ControllersEnabled = true;
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  EXPECT_FALSE(Has(state, "ControllersEnabled"));
  EXPECT_FALSE(Has(state, "NoteControllersEnabled"));
  EXPECT_EQ(state.FindSubItem(ZString("Controllers")), nullptr);
  EXPECT_EQ(state.FindSubItem(ZString("NoteControllers")), nullptr);

  // That state (no key) loads with the controllers enabled.
  ZMIDITestPlugin other(4);
  other.Ready();
  // Checked before the load, so that the true below can only come from the missing key's default
  // and not from the plug-in's starting value.
  EXPECT_FALSE(other.ControllersEnabled);
  ASSERT_TRUE(other.StoreLock(Loading(state)));
  EXPECT_TRUE(other.ControllersEnabled);
}

TEST(ZAudioPluginControllers, ListsRoundTripAndUnnamedControllersHaveNoElement) {
  ZMIDITestPlugin plugin(4);
  plugin.Ready();
  plugin.ControllersEnabled = true;
  plugin.NoteControllersEnabled = true;
  plugin.SingleChannel = false;
  // The arguments are the slot, the index into the plug-in's targets and the source, as the checks
  // after the load show: slot 2, targets[1], source 11.
  plugin.Assign(2, 1, 11).RangeMode = 0;
  plugin.AssignNote(3, 2, ZMIDINoteController::kVelocity);
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  ZXMLNode* controllers = state.FindSubItem(ZString("Controllers"));
  ASSERT_NE(controllers, nullptr);
  EXPECT_NE(controllers->FindSubItem(ZString("Controller2")), nullptr);
  EXPECT_EQ(controllers->FindSubItem(ZString("Controller0")), nullptr);
  // Saving skips the three slots whose ParameterName is empty. SingleChannel is false here, so it
  // is stored in this element too, but as an attribute, which does not count as a child.
  EXPECT_EQ(controllers->GetChildCount(), 1);
  ZXMLNode* notes = state.FindSubItem(ZString("NoteControllers"));
  ASSERT_NE(notes, nullptr);
  EXPECT_NE(notes->FindSubItem(ZString("NoteController3")), nullptr);

  ZMIDITestPlugin other(4);
  other.Ready();
  other.Assign(0, 0, 1);  // no element for it: reset by the load
  ASSERT_TRUE(other.StoreLock(Loading(state)));
  EXPECT_TRUE(other.NoteControllersEnabled);
  EXPECT_FALSE(other.SingleChannel);
  EXPECT_FALSE(other.Controller(0).Enabled.IsOn());
  EXPECT_TRUE(other.Controller(0).ParameterName.IsEmpty());
  EXPECT_TRUE(other.Controller(2).Enabled.IsOn());
  EXPECT_EQ(other.Controller(2).Controller.Value().Get(), 11);
  EXPECT_EQ(other.Controller(2).RangeMode, 0);
  // The target is expected in the loading plug-in's own array: a load has to find the parameter
  // again there, since a pointer from the saving plug-in would mean nothing.
  EXPECT_EQ(other.Controller(2).GetTarget(), &other.targets[1]);
  EXPECT_EQ(other.NoteController(3).Mode, ZMIDINoteController::kVelocity);
  EXPECT_EQ(other.NoteController(3).GetTarget(), &other.targets[2]);
}

TEST(ZAudioPluginControllers, PresetsLeaveTheMIDIControllersAloneWhenAsked) {
  ZMIDITestPlugin source(2);
  source.Ready();
  source.ControllersEnabled = true;
  source.SingleChannel = false;
  source.DoNotLoadFromPresets = true;
  source.Assign(0, 1, 20);
  source.AssignNote(1, 1, ZMIDINoteController::kKey);
  ZXMLNode tree(ZString("Statesettings"));
  ASSERT_TRUE(source.StoreLock(Saving(tree)));

  // Both passes load the same tree and differ only in the tree's flag, so each difference in the
  // results comes from the preset rule.
  for (bool preset : {true, false}) {
    ZMIDITestPlugin plugin(2);
    plugin.Ready();
    // The loading plug-in's own setting decides. StoreControllers tests it before it would open
    // the Controllers element, so the value saved in the tree has no say in a preset load.
    plugin.DoNotLoadFromPresets = true;
    plugin.Assign(1, 3, 5);
    tree.SetFlags(preset ? ZXMLNode::kPresetTree : 0);
    ASSERT_TRUE(plugin.StoreLock(Loading(tree)));
    // Note controllers load from presets as from states.
    EXPECT_EQ(plugin.NoteController(1).Mode, ZMIDINoteController::kKey) << preset;
    if (preset) {
      // The tree has no key for this switch because the source held the default, true. Had the
      // preset load read it, the default would have turned the switch on.
      EXPECT_FALSE(plugin.ControllersEnabled);
      EXPECT_TRUE(plugin.SingleChannel);
      EXPECT_FALSE(plugin.Controller(0).Enabled.IsOn());
      EXPECT_EQ(plugin.Controller(1).Controller.Value().Get(), 5);
      // Even when the settings are left alone, ResolveTarget runs for each MIDI controller, so the
      // link to targets[3] must survive that lookup.
      EXPECT_EQ(plugin.Controller(1).GetTarget(), &plugin.targets[3]);
    } else {
      EXPECT_TRUE(plugin.ControllersEnabled);
      EXPECT_FALSE(plugin.SingleChannel);
      EXPECT_EQ(plugin.Controller(0).Controller.Value().Get(), 20);
      // The source left slot 1 unnamed and so wrote no element for it. A normal load resets such a
      // slot, which wipes the assignment to source 5.
      EXPECT_FALSE(plugin.Controller(1).Enabled.IsOn());
    }
  }
}

TEST(ZAudioPluginControllers, FortyControllersAreStoredAndThirtyTwoRegistered) {
  ZMIDITestPlugin plugin(40);
  plugin.Ready();
  for (int32_t i = 0; i < 40; ++i) plugin.Assign(i, i % 4, 1);
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  ZXMLNode* controllers = state.FindSubItem(ZString("Controllers"));
  ASSERT_NE(controllers, nullptr);
  // The state is written from the controller lists and not from the parameter table, so the
  // registration limit checked below does not cut it short.
  EXPECT_EQ(controllers->GetChildCount(), 40);
  EXPECT_NE(controllers->FindSubItem(ZString("Controller39")), nullptr);

  int32_t registered = 0, controllerParameters = 0;
  ZPluginParameterTable& table = plugin.ParameterTable();
  for (int32_t t = 0; t < table.Count(); ++t) {
    for (int32_t i = 0; i < 40; ++i) {
      // Entries are matched by address, with one parameter standing for each controller: Enabled
      // for the MIDI kind, Shift for the note kind. With 40 of each made, 32 matches mean that
      // eight of each kind stay out of the table.
      if (table.ParameterAt(t) == &plugin.Controller(i).Enabled) ++registered;
      if (table.ParameterAt(t) == &plugin.NoteController(i).Shift) ++controllerParameters;
    }
  }
  EXPECT_EQ(registered, 32);
  EXPECT_EQ(controllerParameters, 32);
  EXPECT_EQ(plugin.Controller(31).Enabled.GetOrderNumber(), 73);
  EXPECT_EQ(plugin.Controller(0).Controller.GetOrderNumber(), 121100);
  EXPECT_FALSE(plugin.Controller(0).Enabled.HasFlag(ZParameterBase::kHostExposed));
  // Their targets are targets of a modulation source.
  EXPECT_TRUE(plugin.FindModulationSource(&plugin.targets[3]));
}

TEST(ZAudioPluginControllers, ARebuiltTableLooksTheTargetsUpAgain) {
  ZMIDITestPlugin plugin(2);
  plugin.Ready();
  // The index is spoiled after the assignment, so a rebuild that skipped the lookup would leave -1
  // in place. Both kinds are covered, as each keeps its own index.
  plugin.Assign(1, 2, 1).TargetIndex = -1;
  plugin.AssignNote(0, 3, ZMIDINoteController::kKey).TargetIndex = -1;
  plugin.RebuildParameterTable(false);
  EXPECT_EQ(plugin.Controller(1).GetTarget(), &plugin.targets[2]);
  EXPECT_EQ(plugin.NoteController(0).GetTarget(), &plugin.targets[3]);
}

// A failure inside the controllers' store reaches the store's caller.
class FailingControllers : public ZMIDITestPlugin {
public:
  // The throw comes after the base class has done its work and only on loading, so the test can
  // first save a valid state through the same override.
  void StoreControllers(const ZXMLStoreContext& context) override {
    ZAudioPlugin::StoreControllers(context);
    if (context.IsLoading()) throw std::runtime_error("broken");
  }
};

TEST(ZAudioPluginControllers, AFailureInTheControllersStoreIsReported) {
  FailingControllers plugin;
  plugin.Ready();
  ZXMLNode state(ZString("Statesettings"));
  ASSERT_TRUE(plugin.StoreLock(Saving(state)));
  // The exception must not escape StoreLock: the caller learns of it from the false result.
  EXPECT_FALSE(plugin.StoreLock(Loading(state)));
}

// ---- Reports of the block's edits -------------------------------------------------

struct Attached {
  Attached() {
    host.AttachPlugin(plugin, ZString("MidiTest"));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
    // A fresh plug-in has this off, and DispatchControllers then returns at once, so the wheel
    // would move nothing.
    plugin->ControllersEnabled = true;
    plugin->Assign(0, 1, 1);  // the mod wheel moves T1
    // The set-up's own reports out of the way.
    host.OnGUITick();
    // Forget has to follow the tick: the tick delivers the waiting reports to the recorder, and
    // Forget then empties it.
    host.Forget();
  }
  // One block with the mod wheel at 127, on a thread of its own; false when it has not
  // returned after 20 s (it then finishes once `busy` lets go).
  bool BlockWithModWheel(std::optional<ZLockHolder>& busy) {
    // 0xB0 is a control change on the first channel, 1 the mod wheel and 127 its highest value.
    // With a fourth byte of 0 the entry is decoded as ordinary MIDI and not taken for an internal
    // release.
    const uint8_t wheel[4] = {0xB0, 1, 127, 0};
    plugin->ScheduleMIDIEvent(0, wheel);
    std::promise<void> returned;
    std::thread audio([&] {
      float l[64] = {}, r[64] = {}, outL[64], outR[64];
      float* ins[2] = {l, r};
      float* outs[2] = {outL, outR};
      host.ProcessAudio(ins, outs, 64);
      returned.set_value();
    });
    // The outcome is taken before the lock is let go. Releasing it next lets a waiting block
    // finish, so join cannot hang, and join must come before the return because the thread uses
    // this function's locals by reference.
    const bool inTime = returned.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    busy.reset();
    audio.join();
    return inTime;
  }

  ZRecordingHost host;
  // Both members are initialised before the constructor body runs, so the body can attach the
  // plug-in to a finished host.
  ZMIDITestPlugin* plugin = new ZMIDITestPlugin(2);
};

TEST(ZAudioPluginControllers, TheGUISideReportsALearnedControllersEditOnceWhetherOrNotTheTableWasBusy) {
  for (const bool tableHeld : {true, false}) {
    SCOPED_TRACE(tableHeld ? "table lock held during the block" : "table lock free");
    Attached a;
    const int32_t index = a.plugin->GetParameterIndexOf(&a.plugin->targets[1]);
    ASSERT_LT(index, a.plugin->GetHostParameterCount());
    std::optional<ZLockHolder> busy;
    if (tableHeld) busy.emplace(a.plugin->TableLock());
    ASSERT_TRUE(a.BlockWithModWheel(busy)) << "the block waited for the table lock";
    // The edit itself does not wait for the GUI side: 127 arrives as 1.0 and is in the parameter
    // when the block returns. Only the report and the undo entry are put off.
    EXPECT_DOUBLE_EQ(a.plugin->T(1), 1.0);
    EXPECT_TRUE(a.host.Calls().empty()) << "the block reported";
    EXPECT_FALSE(a.plugin->CanUndo());

    a.host.OnGUITick();
    const std::vector<ZRecordingHost::Call> expected = {{"begin", index, 0.0}, {"automate", index, 1.0}};
    EXPECT_EQ(a.host.Calls(), expected);
    // The tick ran on the test's thread, so a call recorded from another one would have come from
    // the audio thread.
    for (const std::thread::id thread : a.host.Threads()) EXPECT_EQ(thread, std::this_thread::get_id());
    ASSERT_TRUE(a.plugin->CanUndo());
    EXPECT_EQ(a.plugin->GetUndoHistory().Count(), 1);
    // The first tick used up the handed-over edit, so a second one must add no call.
    a.host.OnGUITick();
    EXPECT_EQ(a.host.Calls().size(), expected.size());
  }
}

// A load replaces the state the block edited: the edit it handed over is not reported.
TEST(ZAudioPluginControllers, AStateLoadDropsTheEditsHandedOverBeforeIt) {
  Attached a;
  ZXMLNode state(ZString("MidiTestsettings"));
  // Saved before the block runs, so the state does not contain the edit.
  ASSERT_TRUE(a.plugin->StoreLock(ZXMLStoreContext{ZXMLStoreContext::kSave, &state}));
  std::optional<ZLockHolder> none;
  ASSERT_TRUE(a.BlockWithModWheel(none));
  // The load has to come between the block and the tick: a tick before it would report the edit,
  // as the test above shows.
  ASSERT_TRUE(a.plugin->StoreLock(ZXMLStoreContext{0, &state}));
  a.host.OnGUITick();
  EXPECT_EQ(a.host.Count("automate"), 0);
  EXPECT_FALSE(a.plugin->CanUndo());
}

} // namespace
