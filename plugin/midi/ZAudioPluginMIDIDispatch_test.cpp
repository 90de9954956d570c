// Where the plug-in's MIDI goes: the arpeggiator in front of the plug-in's own note
// handling, the channel rules of the controllers, the note sources, and pitch bend into
// the note controllers.
#include "library/core/sync/ZEventQueue.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr double kEps = 1e-9;

struct Rig {
  explicit Rig(bool arpeggiator = false) : plugin(2, arpeggiator) {
    plugin.Ready();
    plugin.MIDIProcessor().AddChild(&child);
    plugin.ControllersEnabled = true;
    plugin.NoteControllersEnabled = true;
    ZPlaybackInfo info;
    info.tempo = 120.0;
    plugin.UpdateTransport(info);
  }
  ZMIDITestPlugin plugin;
  ZMIDIRecordingChild child;
};

TEST(ZAudioPluginMIDIDispatch, TheArpeggiatorSwallowsPlayedNotesUnlessItPassesThemOn) {
  for (int32_t channel : {0, 1}) {
    Rig rig(true);
    ZArp& arp = *rig.plugin.GetArp();
    arp.Enabled.SetValueNormalized(1.0);
    arp.Channel.Value().Set(channel);
    ZMIDINoteController& key = rig.plugin.AssignNote(0, 0, ZMIDINoteController::kKeyInOctave);
    rig.plugin.SetT(0, 0.5);
    rig.plugin.Send(0x90, 71, 100);  // B: position 1 in its octave
    EXPECT_EQ(arp.GetHeldCount(71), 1) << channel;
    if (channel == 0) {
      EXPECT_TRUE(rig.child.notes.empty());
      EXPECT_NEAR(rig.plugin.T(0), 0.5, kEps);
    } else {
      ASSERT_EQ(rig.child.notes.size(), 1u);
      EXPECT_NEAR(rig.plugin.T(0), 1.0, kEps);
    }
    // The arpeggiator's own note reaches both, on its channel.
    rig.child.notes.clear();
    rig.plugin.SetT(0, 0.5);
    key.Channel = 0;
    arp.Process(64);
    ASSERT_FALSE(rig.child.notes.empty()) << channel;
    EXPECT_EQ(rig.child.notes[0].note, 71);
    EXPECT_EQ(rig.child.notes[0].channel, channel == 0 ? 0 : channel - 1);
    EXPECT_NEAR(rig.plugin.T(0), 1.0, kEps);
  }
  // Switched off: the default path.
  Rig rig(true);
  rig.plugin.Send(0x90, 60, 100);
  EXPECT_EQ(rig.child.notes.size(), 1u);
  EXPECT_EQ(rig.plugin.GetArp()->GetHeldCount(60), 0);
}

TEST(ZAudioPluginMIDIDispatch, ModulatorsNeverSeeThePedalTheArpeggiatorTakes) {
  Rig rig(true);
  ZArp& arp = *rig.plugin.GetArp();
  arp.Enabled.SetValueNormalized(1.0);
  rig.plugin.Send(0xB0, 64, 127);
  EXPECT_TRUE(arp.Receiver().IsSustainDown());
  EXPECT_TRUE(rig.plugin.MIDIProcessor().IsSustainDown());
  ASSERT_FALSE(rig.child.pedals.empty());
  for (bool down : rig.child.pedals) EXPECT_FALSE(down);
  EXPECT_FALSE(rig.child.IsSustainDown());
  // The pedal holds the arpeggiator's notes.
  rig.plugin.Send(0x90, 60, 100);
  rig.plugin.Send(0x80, 60, 0);
  EXPECT_EQ(arp.GetHeldCount(60), 1);
  rig.plugin.Send(0xB0, 64, 0);
  EXPECT_EQ(arp.GetHeldCount(60), 0);
}

TEST(ZAudioPluginMIDIDispatch, SingleChannelFollowsTheLastNoteOn) {
  Rig rig;
  ZMIDIController& any = rig.plugin.Assign(0, 0, 7);
  ZMIDIController& fourth = rig.plugin.Assign(1, 1, 7);
  fourth.Channel = 4;
  rig.plugin.SetT(0, 0.5);
  rig.plugin.SetT(1, 0.5);
  // Before any note-on every channel passes.
  rig.plugin.Send(0xB5, 7, 127);
  EXPECT_NEAR(rig.plugin.T(0), 1.0, kEps);
  rig.plugin.Send(0x92, 60, 100);
  rig.plugin.Send(0xB3, 7, 1);
  EXPECT_NEAR(rig.plugin.T(0), 1.0, kEps);
  EXPECT_NEAR(rig.plugin.T(1), 0.0, kEps);
  rig.plugin.Send(0xB2, 7, 1);
  EXPECT_NEAR(rig.plugin.T(0), 0.0, kEps);
  rig.plugin.SingleChannel = false;
  rig.plugin.Send(0xB3, 7, 127);
  EXPECT_NEAR(rig.plugin.T(0), 1.0, kEps);
  (void)any;
}

TEST(ZAudioPluginMIDIDispatch, NoteSourcesAndMainSlots) {
  Rig rig;
  rig.plugin.Assign(0, 0, ZMIDIController::kNoteOnOff);
  ZMIDIController& index = rig.plugin.Assign(1, 1, ZMIDIController::kNoteIndexOn);
  rig.plugin.Send(0x95, 127, 64);
  EXPECT_NEAR(rig.plugin.T(0), 1.0, kEps);
  EXPECT_NEAR(rig.plugin.T(1), 1.0, kEps);
  rig.plugin.Send(0x85, 0, 0);
  EXPECT_NEAR(rig.plugin.T(0), 0.0, kEps);
  EXPECT_NEAR(rig.plugin.T(1), 1.0, kEps);  // note-ons only
  // "Main 3" stands for the controller its slot holds.
  index.Controller.Value().Set(ZMIDIController::kFirstMain + 2);
  rig.plugin.SetMIDIControllerSource(2, 12);
  rig.plugin.Send(0xB5, 11, 1);
  EXPECT_NEAR(rig.plugin.T(1), 1.0, kEps);
  rig.plugin.Send(0xB5, 12, 1);
  EXPECT_NEAR(rig.plugin.T(1), 0.0, kEps);
  // Disabled controllers hear nothing.
  rig.plugin.ControllersEnabled = false;
  rig.plugin.Send(0xB5, 12, 127);
  EXPECT_NEAR(rig.plugin.T(1), 0.0, kEps);
}

// The dispatch reads the Enabled switches eight to a word and 64 to a mask: controllers
// on both sides of a word's and a mask's edge and past the last full word act, the others
// keep still, and a later controller on the same target has the last word.
TEST(ZAudioPluginMIDIDispatch, EveryEnabledControllerOfTheSourceActsInItsOrder) {
  constexpr int32_t kCount = 70;
  ZMIDITestPlugin plugin(kCount, false, kCount);
  plugin.Ready();
  plugin.ControllersEnabled = true;
  const std::vector<int32_t> enabled = {0, 7, 8, 15, 16, 20, 63, 64, 69};
  for (int32_t i = 0; i < kCount; ++i) {
    plugin.Assign(i, i, 1).Enabled.SetOn(std::find(enabled.begin(), enabled.end(), i) != enabled.end());
    plugin.SetT(i, 0.25);
  }
  plugin.Send(0xB0, 1, 127);
  for (int32_t i = 0; i < kCount; ++i) {
    const bool on = std::find(enabled.begin(), enabled.end(), i) != enabled.end();
    EXPECT_NEAR(plugin.T(i), on ? 1.0 : 0.25, kEps) << i;
  }
  // Switches flipped after the first message count at the next.
  plugin.Controller(8).Enabled.SetOn(false);
  plugin.Controller(9).Enabled.SetOn(true);
  plugin.Send(0xB0, 1, 1);
  EXPECT_NEAR(plugin.T(8), 1.0, kEps);
  EXPECT_NEAR(plugin.T(9), 0.0, kEps);
  EXPECT_NEAR(plugin.T(20), 0.0, kEps);
  // Controllers 0 and 19 drive "T0"; 19, inverted, comes last.
  ZMIDIController& last = plugin.Assign(19, 0, 1);
  last.Invert.SetOn(true);
  plugin.Send(0xB0, 1, 127);
  EXPECT_NEAR(plugin.T(0), 0.0, kEps);
  last.Enabled.SetOn(false);
  plugin.Send(0xB0, 1, 127);
  EXPECT_NEAR(plugin.T(0), 1.0, kEps);
}

// A controller whose target is another controller's Enabled switch changes the rest of
// the same message: a later controller it switches on acts, one it switches off does not,
// wherever it lies; an earlier one has had its turn.
TEST(ZAudioPluginMIDIDispatch, AControllerSwitchingAnotherCountsForTheRestOfTheMessage) {
  struct Case {
    int32_t switcher;
    int32_t switched;
    bool switchOff;
    bool switchedActs;
  };
  const Case cases[] = {
      {0, 3, false, true},   // same word
      {2, 9, false, true},   // a later word
      {1, 6, true, false},   // switched off before its turn
      {4, 12, true, false},  // switched off, a later word
      {10, 4, false, false}, // switched on after its turn
  };
  for (const Case& k : cases) {
    ZMIDITestPlugin plugin(16, false, 16);
    plugin.Ready();
    plugin.ControllersEnabled = true;
    plugin.Assign(k.switched, 0, 1).Enabled.SetOn(k.switchOff);
    ZMIDIController& switcher = plugin.Assign(k.switcher, 1, 1);
    switcher.ParameterName = ZString::Int(k.switched + 1);
    switcher.ParameterName.Append(ZString(" Enabled"));
    switcher.ResolveTarget();
    ASSERT_GE(switcher.TargetIndex, 0);
    switcher.Invert.SetOn(k.switchOff);
    plugin.SetT(0, 0.25);
    plugin.Send(0xB0, 1, 127);
    EXPECT_EQ(plugin.Controller(k.switched).Enabled.IsOn(), !k.switchOff) << k.switcher << " " << k.switched;
    EXPECT_NEAR(plugin.T(0), k.switchedActs ? 1.0 : 0.25, kEps) << k.switcher << " " << k.switched;
  }
}

TEST(ZAudioPluginMIDIDispatch, PitchBendRemapsPitchModesWhileANoteIsHeld) {
  Rig rig;
  ZMIDINoteController& pitch = rig.plugin.AssignNote(0, 0, ZMIDINoteController::kLogarithmic);
  ZMIDINoteController& velocity = rig.plugin.AssignNote(1, 1, ZMIDINoteController::kVelocity);
  rig.plugin.Assign(0, 2, ZMIDIController::kPitchBend);
  rig.plugin.Send(0xE0, 0, 64);  // centre: nothing held yet
  EXPECT_NEAR(rig.plugin.T(0), 0.5, kEps);
  EXPECT_NEAR(rig.plugin.T(2), 0.5, kEps);
  rig.plugin.Send(0x90, 69, 127);
  const double held = rig.plugin.T(0);
  rig.plugin.SetT(1, 0.3);
  rig.plugin.Send(0xE0, 0x7F, 0x7F);  // full bend up: a semitone
  double y = 0.0;
  ASSERT_TRUE(pitch.MapNote(69, 8191.0 / 8192.0, y));
  EXPECT_NEAR(rig.plugin.T(0), y, kEps);
  EXPECT_GT(rig.plugin.T(0), held);
  EXPECT_NEAR(rig.plugin.T(1), 0.3, kEps);  // velocity mode ignores bends
  EXPECT_NEAR(rig.plugin.T(2), 1.0, 1e-3);
  rig.plugin.Send(0x80, 69, 0);
  rig.plugin.SetT(0, 0.25);
  rig.plugin.Send(0xE0, 0, 0);
  EXPECT_NEAR(rig.plugin.T(0), 0.25, kEps);  // nothing held
  EXPECT_EQ(rig.plugin.GetHeldNoteCounter(), 0);
  (void)velocity;
}

TEST(ZAudioPluginMIDIDispatch, ControllersAndTheArpeggiatorAllocateNothingAfterSetUp) {
  ZMIDITestPlugin plugin(128, true);
  plugin.Ready();
  ZMIDIProcessorBase modulator;
  plugin.MIDIProcessor().AddChild(&modulator);
  plugin.ControllersEnabled = plugin.NoteControllersEnabled = true;
  plugin.Assign(3, 0, 1).Trigger = true;
  plugin.Assign(9, 1, ZMIDIController::kNoteOnOff).Trigger = true;
  plugin.AssignNote(5, 2, ZMIDINoteController::kLogarithmic);
  ZArp& arp = *plugin.GetArp();
  arp.Enabled.SetValueNormalized(1.0);
  arp.Channel.Value().Set(2);
  arp.Rate.Value().Set(8);
  auto round = [&] {
    for (int i = 0; i < 50; ++i) {
      plugin.Send(0xB0, 1, uint8_t(i * 5 & 127));
      plugin.Send(uint8_t(0x90 | (i & 3)), uint8_t(40 + i), 100);
      plugin.Send(0xE0, 0, uint8_t(i));
      plugin.ProcessArpeggiator(64);
      plugin.Send(uint8_t(0x80 | (i & 3)), uint8_t(40 + i), 0);
      plugin.DispatchEvents(512, false);
    }
  };
  round();
  ZAllocationCounter allocations;
  round();
  EXPECT_EQ(allocations.Count(), 0);

  // Any message at all, as the fuzz target sends them, with triggers on special sources.
  plugin.Assign(20, 3, ZMIDIController::kAftertouch).Trigger = true;
  plugin.Assign(21, 3, ZMIDIController::kPitchBend).Toggle = true;
  plugin.AssignNote(6, 1, ZMIDINoteController::kSwitchAllOctaves);
  plugin.AssignNote(7, 0, ZMIDINoteController::kVelocity);
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return uint8_t(state >> 24);
  };
  auto noise = [&](int32_t messages) {
    for (int32_t i = 0; i < messages; ++i) {
      const uint8_t bytes[4] = {next(), uint8_t(next() & 127), uint8_t(next() & 127), 0};
      plugin.MIDIProcessor().ProcessMIDIEvent(int32_t(next()), bytes);
      if (i % 8 == 0) {
        plugin.ProcessArpeggiator(64 + next());
        plugin.DispatchEvents(256, false);
      }
    }
  };
  noise(20000);
  allocations.Reset();
  noise(20000);
  EXPECT_EQ(allocations.Count(), 0);
}


// A program change goes to the receivers first; with the program handling on, the plug-in
// then queues it for the preset side, which later reads the last program of a burst.
TEST(ZAudioPluginMIDIDispatch, ProgramChangesAreForwardedThenQueuedForThePresets) {
  struct Programs : ZMIDIProcessorBase {
    void ProcessProgramChange(int32_t, double, int8_t, int8_t program) override { received.push_back(program); }
    std::vector<int32_t> received;
  };
  struct Presets : ZEventReceiver {
    void On(const ZPluginRequest& r) {
      ++requests;
      program = static_cast<ZAudioPlugin*>(r.plugin)->TakePendingProgram();
    }
    int requests = 0;
    int32_t program = -2;
  };
  for (const bool handling : {false, true}) {
    SCOPED_TRACE(handling);
    Rig rig;
    Programs child;
    child.received.reserve(4);
    rig.plugin.MIDIProcessor().AddChild(&child);
    Presets presets;
    rig.plugin.ProgramChangeRequest().Subscribe(&presets, &Presets::On);
    rig.plugin.ProgramHandling = handling;
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    ZAllocationCounter counter;
    rig.plugin.Send(0xC0, 5, 0);
    rig.plugin.Send(0xC3, 9, 0);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(child.received, (std::vector<int32_t>{5, 9}));
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_EQ(presets.requests, handling ? 1 : 0);
    EXPECT_EQ(presets.program, handling ? 9 : -2);
    EXPECT_EQ(rig.plugin.TakePendingProgram(), -1);
    rig.plugin.MIDIProcessor().RemoveChild(&child);
  }
}

} // namespace
