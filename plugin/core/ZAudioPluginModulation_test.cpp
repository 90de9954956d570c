#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZModulationStructureStandIn.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZParameterModulation.h"
#include "plugin/core/ZPluginParameterTable.h"
#include "plugin/modulation/ZLFO.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterNumber.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <cmath>
#include <vector>

namespace {

// Delivers on the calling thread what was posted to the GUI queue. Tests in which a rate is
// adopted end with it, so that no notification stays pending for a later test.
void RunGUIEvents() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

// "Delay - Mix" is initialised first and so gets entry 0. That is also the index an empty link
// carries, which lets a test tell "index 0" from "drives entry 0".
class TargetPlugin : public ZAudioPlugin {
public:
  TargetPlugin() : ZAudioPlugin(ZString("Echo")) {
    mix.Init(this, ZString("Delay - Mix"), ZString(), ZString());  // entry 0
    time.Init(this, ZString("Delay - Time"), ZString(), ZString());
    leftGain.Init(this, ZString("Left Gain"), ZString(), ZString());
    output.Init(this, ZString("Output"), ZString(), ZString());
  }
  ZParameterNumber mix, time, leftGain, output;
};

TEST(ZAudioPluginModulation, TargetsAreLookedUpAgainAfterTheTableIsBuilt) {
  TargetPlugin plugin;
  ZModulationStructureStandIn list(plugin), lfo(plugin);
  list.targets.Add(ZString("Delay - Time"));
  list.targets.Add(ZString());
  // The words stand in another order and with brackets, yet the lookup must land on "Left Gain".
  list.targets.Add(ZString("Gain (Left)"));
  lfo.targets.Add(ZString("Gone Forever"));
  lfo.targets.Add(ZString("Delay - Time"));
  // One controller with an exact name, one with an empty name and one whose name matches nothing.
  ZControllerStandIn cc(plugin, "Output"), note(plugin, ""), lost(plugin, "Nothing Like It");
  plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&list);
  plugin.ModulationSources(ZAudioPlugin::kModulators).Append(&lfo);
  plugin.ModulationSources(ZAudioPlugin::kMIDIControllers).Append(&cc);
  plugin.ModulationSources(ZAudioPlugin::kNoteControllers).Append(&note);
  plugin.ModulationSources(ZAudioPlugin::kNoteControllers).Append(&lost);
  // Must exist before the table is built, because the lookups report while PrepareParameters runs.
  ZReportRecorder recorder;
  plugin.PrepareParameters();

  // The list keeps all three links: the empty one is not dropped, and the reordered name was
  // found.
  ASSERT_EQ(list.targets.Count(), 3);
  EXPECT_EQ(list.targets.Get(0).index, plugin.GetParameterIndexOf(&plugin.time));
  EXPECT_EQ(list.targets.Get(1).index, 0);
  EXPECT_EQ(list.targets.Get(2).index, plugin.GetParameterIndexOf(&plugin.leftGain));
  // A name that matches nothing drops its link instead of driving a guessed entry.
  ASSERT_EQ(lfo.targets.Count(), 1);
  EXPECT_EQ(Utf8Of(lfo.targets.Get(0).parameterName), "Delay - Time");
  // The log holds exactly one line. Neither the reordered "Gain (Left)" nor the controller's
  // missing name adds one; only the dropped link does.
  EXPECT_EQ(Utf8Of(plugin.GetSharedContext().parameterTranslationLog), "Gone Forever   >>>>   (removed)\n");
  EXPECT_EQ(cc.index, plugin.GetParameterIndexOf(&plugin.output));
  // A controller without a target gets -1, whether its name is empty or unknown. A link with an
  // empty name differs: it stays at 0.
  EXPECT_EQ(note.index, -1);
  EXPECT_EQ(lost.index, -1);
  // "Gain (Left)" once, "Gone Forever" and "Nothing Like It" twice each.
  EXPECT_EQ(recorder.Count(), 5u);

  EXPECT_TRUE(plugin.FindModulationSource(&plugin.time));
  EXPECT_TRUE(plugin.FindModulationSource(&plugin.leftGain));
  // Only a MIDI controller uses it: it still counts as modulated.
  EXPECT_TRUE(plugin.FindModulationSource(&plugin.output));
  // The empty link keeps index 0 but drives nothing.
  ASSERT_EQ(plugin.GetParameterIndexOf(&plugin.mix), 0);
  EXPECT_FALSE(plugin.FindModulationSource(&plugin.mix));
  // Nothing targets the bypass parameter, and a null parameter is answered with "not modulated" as
  // well.
  EXPECT_FALSE(plugin.FindModulationSource(&plugin.Bypass()));
  EXPECT_FALSE(plugin.FindModulationSource(nullptr));
}

TEST(ZAudioPluginModulation, IndexesFollowTheEntriesWhenTheTableIsRebuilt) {
  TargetPlugin plugin;
  plugin.SetMultiparameterCount(0);  // the stand-in is the one multiparameter list
  // A parameter hidden from the host is listed behind the exposed ones, so an exposed newcomer has
  // to shift it.
  plugin.output.SetFlag(ZParameterBase::kHostExposed, false);
  ZModulationStructureStandIn lfo(plugin);
  lfo.targets.Add(ZString("Output"));
  plugin.ModulationSources(ZAudioPlugin::kModulators).Append(&lfo);
  plugin.PrepareParameters();
  // Kept to prove that the entry really moved; without it the comparison after the rebuild would
  // also pass for an index that was never looked up again.
  const int32_t before = lfo.targets.Get(0).index;
  // A host-exposed multiparameter moves to the front, taking Output's place.
  ZModulationStructureStandIn macro(plugin, "Macro");
  plugin.ModulationSources(ZAudioPlugin::kMultiparameterLists).Append(&macro);
  // The argument false leaves the replacement log alone: it is neither emptied first nor shown.
  plugin.RebuildParameterTable(false);
  EXPECT_NE(lfo.targets.Get(0).index, before);
  EXPECT_EQ(lfo.targets.Get(0).index, plugin.GetParameterIndexOf(&plugin.output));
  EXPECT_TRUE(plugin.FindModulationSource(&plugin.output));
}

// An effect module whose LFO synchronises once per block, as the modulation modules do.
class LFOModule : public ZAudioPlugin {
public:
  // The rate is in cycles per sample and the phase in cycles, while the control shows Hz. At 1000
  // Hz a rate of 0.002 is 2 Hz, well inside the control's 0.01 to 20.
  LFOModule(const char* id, double rate, double phase) : ZAudioPlugin(ZString(id)), rate(rate), phase(phase) {
    rateParameter.Value().SetRange(0.01, 20.0);
    rateParameter.Init(this, ZString("Rate"), ZString(), ZString());
  }
  // Passes rate and phase by reference, so a follower comes back with the leader's values in both.
  // The result says whether a different rate was adopted; a phase taken over at an equal rate
  // still gives false.
  void RunBlock(int32_t length) {
    double r = rate;
    followed = SynchronizePluginPhase(phase, r, length, &rateParameter);
    rate = r;
  }
  double rate, phase;
  bool followed = false;
  ZParameterNumber rateParameter;
};

// Two modules under one host at 1000 Hz. Group 1 is the default for both, so they share a slot
// unless a test says otherwise; -1 means no group.
struct SyncFixture {
  explicit SyncFixture(int32_t groupA = 1, int32_t groupB = 1) {
    host.SetSampleRate(1000.0);
    for (LFOModule* module : {&a, &b}) {
      // Must be set before attaching: AttachModule reads this flag to decide whether the module
      // gets the host's shared context, and the phase slots compared here live in that context.
      module->SetHostingFlag(ZAudioPlugin::kModuleSharesContext, true);
      host.AttachModule(*module, false);
      module->SetSampleRate(1000.0);
    }
    a.SetSyncGroup(groupA);
    b.SetSyncGroup(groupB);
  }
  ZPhaseSyncSlot& Slot(int32_t i) { return host.GetSharedContext().phaseSlots[i]; }
  // Declared before the modules, so it is destroyed after them.
  ZAudioPlugin host{ZString("Host")};
  LFOModule a{"Chorus", 0.002, 0.25};
  LFOModule b{"Flanger", 0.005, 0.75};
};

TEST(ZAudioPluginModulation, TwoModulesOfOneGroupRunWithTheFirstOnesRateAndPhase) {
  SyncFixture f;
  // Opens a cycle in which the first module to call sets the slot's rate and phase, and later
  // callers take them over.
  f.host.GetSharedContext().StartPhaseCycle();
  f.a.RunBlock(100);
  f.b.RunBlock(100);
  EXPECT_FALSE(f.a.followed);
  EXPECT_EQ(f.a.rate, 0.002);
  EXPECT_EQ(f.a.phase, 0.25);
  EXPECT_TRUE(f.b.followed);
  EXPECT_EQ(f.b.rate, 0.002);
  EXPECT_EQ(f.b.phase, 0.25);
  // The slot stores where the block ends: 0.25 + 100 samples * 0.002 = 0.45.
  EXPECT_DOUBLE_EQ(f.Slot(1).endPhase.load(), 0.45);
  // The follower's rate control shows the adopted rate in Hz.
  EXPECT_DOUBLE_EQ(f.b.rateParameter.Value().Get(), 2.0);
  EXPECT_DOUBLE_EQ(f.b.rateParameter.GetProcessing(), 2.0);

  // The next cycle: both at one rate now; the first caller's phase is the cycle's start.
  f.a.phase = 0.45;
  // Deliberately unlike 0.45, so that taking over the leader's phase is visible although the rates
  // already agree.
  f.b.phase = 0.9;
  f.host.GetSharedContext().StartPhaseCycle();
  f.a.RunBlock(100);
  f.b.RunBlock(100);
  EXPECT_FALSE(f.a.followed);
  // Module b already runs at 0.002, so no rate is adopted and the call returns false, even though
  // its phase is replaced just the same.
  EXPECT_FALSE(f.b.followed);
  EXPECT_EQ(f.a.phase, 0.45);
  EXPECT_EQ(f.b.phase, 0.45);
  // 0.45 + 100 * 0.002 = 0.65.
  EXPECT_DOUBLE_EQ(f.Slot(1).endPhase.load(), 0.65);
  RunGUIEvents();
}

// The follower's rate control changes on the audio thread; its notifications go through
// the table (which waits for the table lock) and are therefore posted: a block never
// waits for a held table lock and allocates nothing, and the notification arrives with
// the next pump of pending events.
TEST(ZAudioPluginModulationThreads, AnAdoptedRateNeverWaitsOrAllocatesOnTheAudioThread) {
  struct Listener : ZEventReceiver {
    int edits = 0;
    void OnEdit(const ZParameterEvent&) { ++edits; }
  } listener;
  SyncFixture f;
  f.b.rateParameter.EditEvent().Subscribe(&listener, &Listener::OnEdit);
  // Empties the queue first, so that whatever arrives later stems from the block.
  RunGUIEvents();
  // Starts at -1, so a block that never stored its count could not pass for one without
  // allocations.
  int64_t allocations = -1;
  {
    // Plays the GUI thread, holding the follower's table lock for as long as the block runs.
    ZLockHolder gui(f.b.TableLock());
    auto block = std::async(std::launch::async, [&] {
      // Created inside the task, after the launch has made its own allocations.
      ZAllocationCounter counter;
      f.a.RunBlock(100);
      f.b.RunBlock(100);
      allocations = counter.Count();
    });
    // The time limit turns a block that waits for the lock into a failed check. The lock is then
    // released before the unlimited wait, since a waiting block could otherwise never end and the
    // test would hang.
    const bool finished = block.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    gui.Release();
    block.wait();
    ASSERT_TRUE(finished) << "the block waited for the table lock";
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(f.b.followed);
  EXPECT_DOUBLE_EQ(f.b.rateParameter.Value().Get(), 2.0);
  EXPECT_DOUBLE_EQ(f.b.rateParameter.GetProcessing(), 2.0);
  // The new value is already readable, but its notification is still queued: it was posted, not
  // called from the block.
  EXPECT_EQ(listener.edits, 0);
  RunGUIEvents();
  EXPECT_EQ(listener.edits, 1);
  // A second pump brings nothing more; one adoption gives one notification.
  RunGUIEvents();
  EXPECT_EQ(listener.edits, 1);
}

TEST(ZAudioPluginModulation, AnAdoptedRateIsLimitedToTheRateControlsRange) {
  SyncFixture f;
  f.a.rate = 0.05;  // 50 Hz, above the control's 20 Hz
  f.host.GetSharedContext().StartPhaseCycle();
  f.a.RunBlock(64);
  f.b.RunBlock(64);
  // Only the control is limited. The follower itself runs at the leader's full 0.05 cycles per
  // sample, so both stay in step while the control shows 20 Hz.
  EXPECT_EQ(f.b.rate, 0.05);
  EXPECT_DOUBLE_EQ(f.b.rateParameter.Value().Get(), 20.0);
  RunGUIEvents();
}

TEST(ZAudioPluginModulation, GroupsAndTheSharedOptionChooseTheSlot) {
  struct Case {
    int32_t groupA, groupB;
    bool synchronizePhase, bFollows;
  };
  // Equal groups share a slot and different groups do not. With the shared option on, both modules
  // use one slot whatever their groups are, even when they have none.
  const Case cases[] = {{1, 1, false, true}, {1, 2, false, false}, {1, 2, true, true}, {-1, -1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.groupA << " " << c.groupB << " " << c.synchronizePhase);
    SyncFixture f(c.groupA, c.groupB);
    f.host.GetSharedContext().synchronizePhase.store(c.synchronizePhase);
    // No cycle is started here: in a new context the first caller leads anyway.
    f.a.RunBlock(32);
    f.b.RunBlock(32);
    EXPECT_EQ(f.b.followed, c.bFollows);
    EXPECT_EQ(f.b.rate, c.bFollows ? 0.002 : 0.005);
    RunGUIEvents();
  }
}

TEST(ZAudioPluginModulation, WithoutAGroupNothingIsSynchronised) {
  SyncFixture f(-1, -1);
  // The control's starting value is read rather than assumed, because the test only needs it to
  // stay the same.
  const double shown = f.b.rateParameter.Value().Get();
  f.a.RunBlock(32);
  f.b.RunBlock(32);
  EXPECT_FALSE(f.b.followed);
  EXPECT_EQ(f.b.rate, 0.005);
  EXPECT_EQ(f.b.phase, 0.75);
  EXPECT_EQ(f.b.rateParameter.Value().Get(), shown);
  for (const ZPhaseSyncSlot& slot : f.host.GetSharedContext().phaseSlots) EXPECT_EQ(slot.useCount.load(), 0);
}

TEST(ZAudioPluginModulation, ModulatorsSynchroniseThroughTheSlotTheyName) {
  ZSharedProcessingContext shared;
  double phase = 0.5, rate = 0.01;
  // Indexes 0 to 3 name a slot. Others, just outside or far off, are refused, and phase and rate
  // stay untouched.
  for (int32_t slot : {-1, 4, 100}) {
    EXPECT_FALSE(ZAudioPlugin::SynchronizeModulatorPhase(shared.phaseSlots, slot, phase, rate, 10)) << slot;
  }
  EXPECT_FALSE(ZAudioPlugin::SynchronizeModulatorPhase(nullptr, 0, phase, rate, 10));
  EXPECT_EQ(phase, 0.5);
  EXPECT_EQ(rate, 0.01);

  // Two modulators in slot 3: the second takes the first's rate and start phase.
  EXPECT_FALSE(ZAudioPlugin::SynchronizeModulatorPhase(shared.phaseSlots, 3, phase, rate, 10));
  double phase2 = 0.1, rate2 = 0.03;
  EXPECT_TRUE(ZAudioPlugin::SynchronizeModulatorPhase(shared.phaseSlots, 3, phase2, rate2, 10));
  EXPECT_EQ(phase2, 0.5);
  EXPECT_EQ(rate2, 0.01);
  // A third with the slot's rate follows without a change.
  double phase3 = 0.7, rate3 = 0.01;
  EXPECT_FALSE(ZAudioPlugin::SynchronizeModulatorPhase(shared.phaseSlots, 3, phase3, rate3, 10));
  EXPECT_EQ(phase3, 0.5);
  // Each synchronised caller is counted, the leader and the third one that reported no change
  // included. Slot 0 stays at 0, so the refused indexes did not fall back to it.
  EXPECT_EQ(shared.phaseSlots[3].useCount.load(), 3);
  EXPECT_EQ(shared.phaseSlots[0].useCount.load(), 0);
}

} // namespace

// ---- Modulators at work ------------------------------------------------------------------

// Two modulators and three parameters; every sub-block records the gains' processing
// positions and, through the voice, the modulated value of "Depth".
class ModulatedPlugin : public ZAudioPlugin {
public:
  ModulatedPlugin() : ZAudioPlugin(ZString("Modulated")) {
    SetModulatorCount(2);
    optionSleepOnSilence = false;
    gainA.Init(this, ZString("Gain A"), ZString(), ZString());
    gainB.Init(this, ZString("Gain B"), ZString(), ZString());
    // With a range of 0 to 1 the plain and the normalised value are the same number, so results
    // can be compared directly with what was set.
    depth.Value().SetRange(0.0, 1.0);
    depth.Init(this, ZString("Depth"), ZString(), ZString());
  }
  // Adds one entry to each vector per call. The count can be less than the host's block when
  // blocks are split, and it is 0 for the block that Setup runs. Without inputs it writes silence.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    lengths.push_back(count);
    a.push_back(gainA.GetNormalized());
    b.push_back(gainB.GetNormalized());
    modulated.push_back(depth.GetBlockValue(GetModulationVoice(), count));
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs ? inputs[c][i] : 0.0f;
  }
  // Called after Setup to drop the entry of its 0-frame block. The vectors keep their capacity, so
  // later blocks need not allocate again.
  void Clear() {
    lengths.clear();
    a.clear();
    b.clear();
    modulated.clear();
  }
  ZParameterNumber gainA, gainB, depth;
  std::vector<int32_t> lengths;
  std::vector<double> a, b, modulated;
};

// A stereo host at 48 kHz with 512-sample blocks; the modulators on, each driving its gain.
struct ModulatedRig {
  explicit ModulatedRig(int32_t inputs = 2) {
    plugin = new ModulatedPlugin;
    host.AttachPlugin(plugin, ZString("Modulated"));
    host.SetBlockSize(512);
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(inputs, 2);
    host.ApplyChannelCounts(false);
    for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(512, 0.25f);
    // The modulators get their links here but stay off until a test calls Switch. Without Invert a
    // shape value s from -1 to 1 becomes (s + 1) / 2; with it, (1 - s) / 2.
    lfo(0).AddLink(ZString("Gain A"));
    lfo(1).AddLink(ZString("Gain B")).Invert = true;
  }
  ZLFO& lfo(int32_t i) { return *plugin->GetLFO(i); }
  // The notification is part of switching: after it AreModulatorsActive gives the new answer
  // without another Setup.
  void Switch(int32_t i, bool on) {
    lfo(i).Enabled.SetOn(on);
    lfo(i).Enabled.NotifyChanged();
  }
  // At most 512 frames, the length of the buffers.
  void Run(int32_t frames = 512) {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    host.ProcessAudio(ins, outs, frames);
  }
  ZRecordingHost host;
  ModulatedPlugin* plugin;
  std::vector<float> inL, inR, outL, outR;
};

TEST(ZAudioPluginModulation, ShapeModulatorsWriteTheTableValueOncePerBlock) {
  ModulatedRig rig;
  rig.Switch(0, true);
  rig.Switch(1, true);
  rig.plugin->Setup();
  // The locked set-up's 0-frame block wrote the value at phase 1 already.
  const double first = rig.lfo(0).ShapeAt(0.0);
  EXPECT_NEAR(rig.plugin->gainA.GetNormalized(), (first + 1.0) * 0.5, 1e-9);
  rig.plugin->Clear();
  int32_t done = 0;
  while (done < 48000) {
    // 48000 / 512 is 93.75, so there are 93 full blocks and a last one of 384 frames: 94 entries
    // in all.
    const int32_t n = std::min(512, 48000 - done);
    rig.Run(n);
    done += n;
  }
  ASSERT_EQ(rig.plugin->a.size(), 94u);
  double phase = 1.0;
  for (size_t k = 0; k < rig.plugin->a.size(); ++k) {
    // The shape is read at the phase where the block starts, with whole cycles removed. Phase 1.0
    // therefore gives the shape at 0.0, and the first block repeats the value that Setup wrote.
    const double s = rig.lfo(0).ShapeAt(phase - std::floor(phase));
    EXPECT_NEAR(rig.plugin->a[k], (s + 1.0) * 0.5, 1e-9) << k;
    EXPECT_NEAR(rig.plugin->b[k], (1.0 - s) * 0.5, 1e-9) << k;
    phase += 512.0 / 48000.0;
  }
  // One second moves the phase by one cycle, from 1 to 2. The short last block counts with its 384
  // frames only, so the modulator does not overshoot as the test's own phase variable does.
  EXPECT_NEAR(rig.lfo(0).LFOPhase, 2.0, 1e-9);
}

TEST(ZAudioPluginModulation, AModulatedParameterReadsTheModulatorsBlockValue) {
  ModulatedRig rig;
  ModulatedPlugin& p = *rig.plugin;
  p.depth.EnableModulation(p.GetModulationSourceList());
  ZParameterModulation& block = *p.depth.GetModulation();
  block.SetSlotCount(1);
  block.SetChainLength(0, 1);
  // Source index 1 is the second modulator, "Mod 2", as the name check further down confirms.
  block.GetSource(0, 0).sourceIndex = 1;
  block.GetSource(0, 0).amount = 0.5;
  block.SetDepth(1.0);
  p.depth.SetValueNormalized(0.25);
  p.depth.SyncProcessing();
  EXPECT_EQ(Utf8Of(p.GetModulationSourceList()->GetSourceName(1)), "Mod 2");
  EXPECT_EQ(p.GetModulationSourceList()->FindByName(ZString("Mod 1")), 0);

  // Off: the modulator does not run and drives nothing.
  rig.Switch(0, true);
  p.Setup();
  p.Clear();
  rig.Run();
  // Only the first modulator is on, and it is not the source of this slot, so "Depth" stays
  // exactly at its base value.
  EXPECT_EQ(p.modulated.back(), 0.25);

  rig.Switch(1, true);
  p.Setup();
  for (int i = 0; i < 5; ++i) {
    p.Clear();
    rig.Run();
    // Read after the block, when it still holds the value the block used. With base 0.25 and
    // amount 0.5, an output of 0.4 gives 0.45.
    const double value = rig.lfo(1).OutputValue;
    EXPECT_NEAR(p.modulated.back(), 0.25 + 0.5 * value, 1e-9) << i;
  }
}

TEST(ZAudioPluginModulation, AModulatorDrivesAnotherModulatorsEnvelopeStage) {
  ModulatedRig rig;
  ModulatedPlugin& p = *rig.plugin;
  ZPluginParameterTable& table = p.ParameterTable();
  // The modulators' envelope stages are in the table, after the host's entries.
  for (int32_t i = 0; i < p.GetHostParameterCount(); ++i)
    EXPECT_FALSE(Utf8Of(table.GetName(i)).starts_with("Modulators")) << Utf8Of(table.GetName(i));
  ZLFO& second = rig.lfo(1);
  ZTargetParameter& link = rig.lfo(0).AddLink(ZString("Modulators - Mod 2 - Envelope - Sustain"));
  // Being listed behind the host's entries keeps the stage out of the host's view, yet a link can
  // reach it by name.
  ASSERT_GE(link.TargetIndex, p.GetHostParameterCount());
  ASSERT_EQ(table.ParameterAt(link.TargetIndex), &second.Envelope.ADSRParameters.Sustain);

  rig.Switch(0, true);
  p.Setup();
  rig.Run();  // the value at the set-up's phase once more
  // Cleared between two blocks, so the flag found set at the end must come from the second one.
  second.Envelope.ADSR.RebuildFlag = false;
  rig.Run();
  // The stage took what the gain took, as the envelope's working value, and the envelope
  // is told to rebuild.
  const double sustain = second.Envelope.ADSR.Active[ZADSRSettings::kSustain];
  EXPECT_NE(sustain, 1.0);
  // The gain and the stage are both driven by the first modulator without Invert, so their
  // normalised values must agree.
  EXPECT_NEAR(second.Envelope.ADSRParameters.Sustain.GetNormalized(), p.gainA.GetNormalized(), 1e-9);
  EXPECT_EQ(second.Envelope.ADSRParameters.Sustain.GetProcessing(), sustain);
  EXPECT_TRUE(second.Envelope.ADSR.RebuildFlag);
}

TEST(ZAudioPluginModulation, TheActiveFlagNeedsAModulatorThatIsOnUnsuspendedWithTargets) {
  ModulatedRig rig;
  ModulatedPlugin& p = *rig.plugin;
  EXPECT_FALSE(p.AreModulatorsActive());
  rig.Switch(0, true);
  EXPECT_TRUE(p.AreModulatorsActive());
  rig.Switch(0, false);
  EXPECT_FALSE(p.AreModulatorsActive());

  // Takes away the second modulator's only link.
  rig.lfo(1).RemoveLink(0);
  rig.Switch(1, true);
  EXPECT_FALSE(p.AreModulatorsActive());  // on, but drives nothing
  rig.lfo(0).Suspended = true;
  rig.Switch(0, true);
  EXPECT_FALSE(p.AreModulatorsActive());
  rig.lfo(0).Suspended = false;
  p.Setup();  // the locked set-up looks again
  EXPECT_TRUE(p.AreModulatorsActive());
}

TEST(ZAudioPluginModulation, SuspendedModulatorsAndListsDoNotRun) {
  ModulatedRig rig;
  rig.Switch(0, true);
  rig.Switch(1, true);
  rig.plugin->Setup();
  rig.lfo(0).Suspended = true;
  rig.lfo(1).UpdatesSuspended = 1;
  rig.Run();
  // Both phases are still where Setup left them. Suspended on the modulator and a non-zero
  // UpdatesSuspended each stop it on their own.
  EXPECT_EQ(rig.lfo(0).LFOPhase, 1.0);
  EXPECT_EQ(rig.lfo(1).LFOPhase, 1.0);
  rig.lfo(1).UpdatesSuspended = 0;
  rig.Run();
  EXPECT_GT(rig.lfo(1).LFOPhase, 1.0);
}

TEST(ZAudioPluginModulation, ModulatorsThatAnalyseTheInputShortenTheBlocks) {
  ModulatedRig rig;
  rig.Switch(0, true);
  rig.lfo(0).Mode = ZLFO::kFollower;
  rig.plugin->Setup();
  rig.plugin->Clear();
  rig.Run();
  const int32_t limit = rig.plugin->GetSharedContext().maxLFOBlockSize;
  // More than one entry for a single 512-frame run means that the block was split.
  ASSERT_GT(rig.plugin->lengths.size(), 1u);
  for (int32_t n : rig.plugin->lengths) EXPECT_LE(n, limit);

  // Takes effect with the next block, without another Setup: the block is whole again.
  rig.lfo(0).Mode = ZLFO::kShape;
  rig.plugin->Clear();
  rig.Run();
  EXPECT_EQ(rig.plugin->lengths, std::vector<int32_t>{512});
}

TEST(ZAudioPluginModulation, ModulatorBlocksDoNotAllocate) {
  ModulatedRig rig;
  rig.Switch(0, true);
  rig.Switch(1, true);
  rig.plugin->Setup();
  // Recording must not allocate while counting. Reserving 4096 entries is far more than the blocks
  // run here add.
  rig.plugin->lengths.reserve(4096);
  rig.plugin->a.reserve(4096);
  rig.plugin->b.reserve(4096);
  rig.plugin->modulated.reserve(4096);
  // One block runs before counting starts, so anything allocated only on a first block is left
  // out.
  rig.Run();
  ZAllocationCounter counter;
  for (int i = 0; i < 100; ++i) rig.Run();
  EXPECT_EQ(counter.Count(), 0);
}
