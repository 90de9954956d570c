// MIDI controllers: what a source value does to the target in each range mode, toggle
// and trigger, the trigger's release, and the controller's stored form.
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <gtest/gtest.h>

namespace {

constexpr double kEps = 1e-9;

struct Fixture : ::testing::Test {
  Fixture() {
    plugin.Ready();
    plugin.ControllersEnabled = true;
  }
  ZMIDITestPlugin plugin{4};
};

using ZMIDIControllerTest = Fixture;

TEST_F(ZMIDIControllerTest, DecodedControllerValuesDriveTheTargetWithTheDefaults) {
  plugin.Assign(0, 0, 1);
  const struct {
    uint8_t value;
    double expected;
  } cases[] = {{0, 0.0}, {1, 0.0}, {64, 63.0 / 126.0}, {127, 1.0}};
  for (const auto& c : cases) {
    plugin.SetT(0, 0.5);
    plugin.Send(0xB0, 1, c.value);
    EXPECT_NEAR(plugin.T(0), c.expected, kEps) << int(c.value);
  }
  // Another controller number leaves it alone.
  plugin.Send(0xB0, 2, 127);
  EXPECT_NEAR(plugin.T(0), 1.0, kEps);
}

TEST_F(ZMIDIControllerTest, RangeModesSpreadTheValue) {
  const struct {
    int32_t mode;
    double value, maxValue, range;
    bool invert;
    double at0, at1;
  } cases[] = {
      {0, 0.2, 1.0, 1.0, false, 0.0, 0.4},  // around Value, shrunk to stay inside
      {1, 0.2, 1.0, 0.6, false, 0.0, 0.6},  // centre moved to 0.3
      {2, 0.3, 1.0, 0.5, false, 0.3, 0.8},  // upwards
      {3, 0.7, 1.0, 0.5, false, 0.7, 0.2},  // downwards
      {4, 0.1, 0.9, 1.0, false, 0.1, 0.9},
      {4, 0.1, 0.9, 1.0, true, 0.9, 0.1},   // Invert swaps the ends
      {7, 0.3, 0.9, 1.0, false, 0.3, 0.3},  // an unknown mode keeps Value
  };
  for (const auto& c : cases) {
    ZMIDIController& ctl = plugin.Assign(0, 0, 1);
    ctl.RangeMode = c.mode;
    ctl.Value.SetNormalizedQuiet(c.value);
    ctl.MaxValue.SetNormalizedQuiet(c.maxValue);
    ctl.Range.SetNormalizedQuiet(c.range);
    ctl.Invert.SetOn(c.invert);
    plugin.ApplyMIDIController(ctl, 0.0, 0, 1);
    EXPECT_NEAR(plugin.T(0), c.at0, kEps) << "mode " << c.mode;
    plugin.ApplyMIDIController(ctl, 1.0, 0, 1);
    EXPECT_NEAR(plugin.T(0), c.at1, kEps) << "mode " << c.mode;
  }
}

TEST_F(ZMIDIControllerTest, ToggleActsOnRisingEdgesAndOnEveryEventWithTrigger) {
  for (bool trigger : {false, true}) {
    ZMIDIController& c = plugin.Assign(0, 0, 1);
    c.Toggle = true;
    c.Trigger = trigger;
    c.ToggleLatch = false;
    plugin.SetT(0, 0.0);
    int toggles = 0;
    double last = plugin.T(0);
    for (double x : {0.7, 0.8, 0.2, 0.9}) {
      plugin.ApplyMIDIController(c, x, 0, 1);
      if (plugin.T(0) != last) ++toggles;
      last = plugin.T(0);
    }
    EXPECT_EQ(toggles, trigger ? 4 : 2);
  }
}

// A press sets MaxValue; the release 1024 samples later, which comes back through the
// event queue, sets Value. A special source's release is taken inside the plug-in: the
// decoder never sees its number, and nothing of it leaves for the host.
TEST_F(ZMIDIControllerTest, TriggerReleasesThroughTheQueue) {
  ZMIDIRecordingOutput output;
  plugin.MIDIProcessor().SetOutput(&output);
  for (int32_t source : {1, int32_t(ZMIDIController::kNoteOnOff), int32_t(ZMIDIController::kPitchBend)}) {
    ZMIDIController& c = plugin.Assign(0, 0, source);
    c.Trigger = true;
    c.Value.SetNormalizedQuiet(0.1);
    c.MaxValue.SetNormalizedQuiet(0.9);
    plugin.MIDIQueue().Clear();
    plugin.ApplyMIDIController(c, 1.0, 2, source);
    EXPECT_NEAR(plugin.T(0), 0.9, kEps);
    ASSERT_EQ(plugin.MIDIQueue().Count(), 1);
    const ZMIDIQueueEntry& entry = plugin.MIDIQueue()[0];
    EXPECT_EQ(entry.time, plugin.EventTime(1024));
    EXPECT_EQ(entry.bytes[0], 0xB2);
    EXPECT_EQ(entry.bytes[1], source);
    EXPECT_EQ(entry.bytes[2], 0);
    // Not due in the next 1024 samples (the sub-block driver stops at its time) ...
    EXPECT_EQ(plugin.DispatchEvents(1000, false), 1000);
    EXPECT_EQ(plugin.DispatchEvents(64, false), plugin.EventTime(1024) - 1000);
    EXPECT_NEAR(plugin.T(0), 0.9, kEps);
    // ... and released at the start of the sub-block there.
    plugin.DispatchEvents(64, false);
    EXPECT_NEAR(plugin.T(0), 0.1, kEps) << source;
    EXPECT_EQ(plugin.MIDIQueue().Count(), 0);
  }
  EXPECT_TRUE(output.sent.empty());
  plugin.MIDIProcessor().SetOutput(nullptr);
}

// Hosts pass their reserved fourth byte through: whatever it holds, a host's controller
// message stays a controller message.
TEST_F(ZMIDIControllerTest, AHostControllerIsNeverTakenForASpecialRelease) {
  for (int32_t number : {1, 4}) {
    plugin.Assign(0, 0, number);
    plugin.Assign(1, 1, ZMIDIController::kAftertouch + number);
    for (int32_t t : {0, 1}) plugin.SetT(t, 0.5);
    const uint8_t bytes[4] = {0xB0, uint8_t(number), 0, 0xA7};
    plugin.ScheduleMIDIEvent(0, bytes);
    for (int32_t i = 0; i < 4 && plugin.MIDIQueue().Count() > 0; ++i) plugin.DispatchEvents(1024, false);
    EXPECT_NEAR(plugin.T(0), 0.0, kEps) << number;
    EXPECT_NEAR(plugin.T(1), 0.5, kEps) << number;
  }
}

TEST_F(ZMIDIControllerTest, WithoutATargetOnlyTheReleaseIsQueued) {
  ZMIDIController& c = plugin.Assign(0, 0, 1);
  c.ParameterName = ZString("No such thing at all");
  c.ResolveTarget();
  EXPECT_EQ(c.TargetIndex, -1);
  c.Trigger = true;
  plugin.MIDIQueue().Clear();
  plugin.SetT(0, 0.3);
  plugin.ApplyMIDIController(c, 1.0, 0, 1);
  EXPECT_EQ(plugin.MIDIQueue().Count(), 1);
  EXPECT_NEAR(plugin.T(0), 0.3, kEps);
}

TEST_F(ZMIDIControllerTest, StoreRoundTripsAndMissingNameResets) {
  ZMIDIController& c = plugin.Assign(1, 2, 7);
  c.RangeMode = 1;
  c.Value.SetNormalizedQuiet(0.25);
  c.Range.SetNormalizedQuiet(0.5);
  c.Channel = 3;
  c.Interpolated = false;
  c.Trigger = true;
  ZXMLNode saved(ZString("Controller1"));
  c.Store({ZXMLStoreContext::kSave, &saved});

  ZMIDIController& d = plugin.Controller(2);
  d.Store({0, &saved});
  EXPECT_TRUE(d.Enabled.IsOn());
  EXPECT_EQ(d.TargetIndex, c.TargetIndex);
  EXPECT_EQ(d.RangeMode, 1);
  EXPECT_DOUBLE_EQ(d.Value.Value().Get(), 0.25);
  EXPECT_DOUBLE_EQ(d.Range.Value().Get(), 0.5);
  EXPECT_EQ(d.Channel, 3);
  EXPECT_EQ(d.Controller.Value().Get(), 7);
  EXPECT_FALSE(d.Interpolated);
  EXPECT_TRUE(d.Trigger);
  EXPECT_FALSE(d.Toggle);

  // Defaults are left out.
  ZMIDIController& fresh = plugin.Assign(3, 0, 1);
  ZXMLNode plain(ZString("Controller3"));
  fresh.Store({ZXMLStoreContext::kSave, &plain});
  EXPECT_EQ(plain.GetAttributeCount(), 2);  // Enabled, ParameterName

  // No name: the controller resets whatever else the element holds.
  ZXMLNode nameless(ZString("Controller2"));
  ZVariant one;
  one.SetInt32(1);
  nameless.SetAttribute(ZHashedString("Enabled"), one);
  nameless.SetAttribute(ZHashedString("Trigger"), one);
  d.Store({0, &nameless});
  EXPECT_FALSE(d.Enabled.IsOn());
  EXPECT_FALSE(d.Trigger);
  EXPECT_EQ(d.TargetIndex, -1);
  EXPECT_EQ(d.RangeMode, 4);
  ZXMLNode empty(ZString("Controller2"));
  d.Enabled.SetOn(true);
  d.Store({ZXMLStoreContext::kSave, &empty});
  EXPECT_EQ(empty.GetAttributeCount(), 1);  // only "Enabled"
}

TEST_F(ZMIDIControllerTest, DamagedNumbersLoadWithinTheirRanges) {
  ZXMLNode node(ZString("Controller0"));
  node.SetAttribute(ZHashedString("ParameterName"), ZVariant::FromString(ZString("T1")));
  ZVariant big;
  big.SetInt32(100000);
  node.SetAttribute(ZHashedString("Controller"), big);
  node.SetAttribute(ZHashedString("Channel"), big);
  ZVariant wide;
  wide.SetDouble(7.5);
  node.SetAttribute(ZHashedString("Value"), wide);
  ZVariant seven;
  seven.SetInt32(7);
  node.SetAttribute(ZHashedString("FullRange"), seven);
  ZMIDIController& c = plugin.Controller(0);
  c.Store({0, &node});
  EXPECT_EQ(c.Controller.Value().Get(), ZMIDIController::kSourceCount - 1);
  EXPECT_EQ(c.Channel, 0);
  EXPECT_DOUBLE_EQ(c.Value.Value().Get(), 1.0);
  // A range mode outside the five keeps the target at Value.
  for (double x : {0.0, 0.4, 1.0}) {
    plugin.SetT(1, 0.5);
    plugin.ApplyMIDIController(c, x, 0, 1);
    EXPECT_NEAR(plugin.T(1), 1.0, kEps) << x;
  }
}

TEST(ZMIDIControllerSources, NamesFollowTheGroups) {
  const char* const* names = ZMIDIController::SourceNames();
  EXPECT_STREQ(names[1], "Global 001 Modulation wheel");
  EXPECT_STREQ(names[3], "Global 003");
  EXPECT_STREQ(names[21], "User 021 Knob 6");
  EXPECT_STREQ(names[31], "User 031 Ctrl 10");
  EXPECT_STREQ(names[40], "X 040");
  EXPECT_STREQ(names[90], "Synth 090 Tone 11");
  EXPECT_STREQ(names[119], "Utility 119");
  EXPECT_STREQ(names[124], "Action 124 off");
  EXPECT_STREQ(names[134], "Special Note index (on)");
  EXPECT_STREQ(names[150], "Main 16");
}

} // namespace
