// Note controllers: the pitch mappings, the gate, switch and velocity modes, and the
// stored mode names.
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tolerance for target values that have passed through the plug-in's parameters.
constexpr double kEps = 1e-9;

// Builds just the fields HandleNote reads: note, kind and value.
ZMIDINoteEvent Note(int32_t note, bool on, double velocity = 1.0) {
  ZMIDINoteEvent e;
  e.note = int8_t(note);
  e.kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
  e.value = velocity;
  return e;
}

// Ready runs before each test body because the controllers are made at set-up.
struct ZMIDINoteControllerTest : ::testing::Test {
  ZMIDINoteControllerTest() { plugin.Ready(); }
  ZMIDITestPlugin plugin{2};
};

// MapNote is called directly, with Value and MaxValue still at their defaults 0 and 1, so the
// result equals the bare position. In the row with keys 57..81 the ends are 220 and 880 Hz, which
// puts 440 Hz at 0.5 on the logarithmic scale.
TEST_F(ZMIDINoteControllerTest, PitchModesMapTheNote) {
  // The position of note 69, 440 Hz, on the scale from 20 Hz to 20 kHz, about 0.447. The row with
  // note 57 and Shift 12 must reach the same number.
  const double log3 = (std::log10(440.0) - std::log10(20.0)) / 3.0;
  const struct {
    int32_t mode, noteMin, noteMax, shift, note;
    bool fonr;
    bool maps;
    double expected;
  } cases[] = {
      {0, 36, 84, 0, 60, false, true, 0.5},
      {0, 36, 84, 0, 30, false, false, 0.0},  // outside the keys: no result
      {0, 36, 84, 0, 30, true, true, 0.0},    // FONR: the range's end
      {0, 60, 60, 0, 60, false, true, 0.0},   // an empty key range gives position 0
      {1, 0, 127, 0, 0, false, true, 0.0},
      {1, 0, 127, 0, 12, false, true, 0.0},
      {1, 0, 127, 0, 24, false, true, 0.0},
      {1, 0, 127, 0, 11, false, true, 1.0},
      {1, 0, 127, 0, 23, false, true, 1.0},
      {3, 0, 127, 0, 69, false, true, log3},
      {3, 0, 127, 12, 57, false, true, log3},  // Shift raises the note
      {2, 0, 127, 0, 69, false, true, 420.0 / 19980.0},
      {3, 69, 69, 0, 69, false, true, 0.0},    // an empty frequency range
      {2, 69, 69, 0, 69, false, true, 0.0},
      {3, 57, 81, 0, 69, false, true, 0.5},
      {4, 0, 127, 0, 60, false, false, 0.0},   // not a pitch mode
  };
  for (const auto& c : cases) {
    // The rows share one controller, so each row sets all five fields it depends on; nothing may
    // carry over from the row before.
    ZMIDINoteController& n = plugin.NoteController(0);
    n.Mode = c.mode;
    n.NoteMin = c.noteMin;
    n.NoteMax = c.noteMax;
    n.FONR = c.fonr;
    n.Shift.Value().Set(c.shift);
    // Starts outside 0..1, so a mapping that claims success without writing a result fails the
    // comparison.
    double y = -1.0;
    EXPECT_EQ(n.MapNote(int8_t(c.note), 0.0, y), c.maps) << c.mode << " " << c.note;
    if (c.maps) {
      EXPECT_NEAR(y, c.expected, 1e-6) << c.mode << " " << c.note;
    }
  }
}

// Events go straight to HandleNote, so the dispatch and its channel matching play no part.
TEST_F(ZMIDINoteControllerTest, GateSwitchAndVelocityModes) {
  ZMIDINoteController& n = plugin.AssignNote(0, 0, ZMIDINoteController::kOnOffAllOctaves);
  n.Note = 60;
  n.Value.SetNormalizedQuiet(0.2);
  n.MaxValue.SetNormalizedQuiet(0.8);
  // 48, 72 and the controller's 60 all leave remainder 0 when divided by 12, so both keys work the
  // gate.
  for (int32_t note : {48, 72}) {
    plugin.SetT(0, 0.0);
    n.HandleNote(Note(note, true), 0.0);
    EXPECT_NEAR(plugin.T(0), 0.8, kEps) << note;
    n.HandleNote(Note(note, false), 0.0);
    EXPECT_NEAR(plugin.T(0), 0.2, kEps) << note;
  }
  // 0.5 is neither end, so a wrongly accepted key would show. Note 61 misses the octave match, and
  // note 72 then misses the exact match of kOnOff.
  plugin.SetT(0, 0.5);
  n.HandleNote(Note(61, true), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.5, kEps);
  n.Mode = ZMIDINoteController::kOnOff;
  n.HandleNote(Note(72, true), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.5, kEps);

  n.Mode = ZMIDINoteController::kSwitch;
  // The target starts below 0.5, so the first press picks MaxValue. The release changes nothing,
  // and the second press finds 0.8 and picks Value.
  plugin.SetT(0, 0.0);
  n.HandleNote(Note(60, true), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.8, kEps);
  n.HandleNote(Note(60, false), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.8, kEps);
  n.HandleNote(Note(60, true), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.2, kEps);

  n.Mode = ZMIDINoteController::kVelocity;
  n.Value.SetNormalizedQuiet(0.2);
  n.MaxValue.SetNormalizedQuiet(1.0);
  // 0.2 + (1.0 - 0.2) * 0.5 = 0.6.
  n.HandleNote(Note(64, true, 0.5), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.6, kEps);
  n.Mode = ZMIDINoteController::kVelocityOff;
  // If this note-on were not ignored, its velocity of 0 would pull the target down to 0.2.
  n.HandleNote(Note(64, true, 0.0), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.6, kEps);
  // 0.2 + 0.8 * 0.25 = 0.4, taken from the release velocity.
  n.HandleNote(Note(64, false, 0.25), 0.0);
  EXPECT_NEAR(plugin.T(0), 0.4, kEps);
}

TEST_F(ZMIDINoteControllerTest, ModeNamesLoad) {
  const struct {
    const char* mode;         // null: no attribute
    int32_t logarithmic;      // -1: no attribute
    int32_t expected;
  } cases[] = {{"Velocity", -1, 8}, {"velocity", -1, 8}, {"Nonsense", -1, 0}, {"", -1, 0},
               {nullptr, -1, 3},    {nullptr, 0, 2},     {"Key", 1, 3},       {"Switch (all octaves)", -1, 7}};
  for (const auto& c : cases) {
    ZXMLNode node(ZString("NoteController0"));
    // Without a name, Store would reset the controller and return before reading the mode.
    node.SetAttribute(ZHashedString("ParameterName"), ZVariant::FromString(ZString("T1")));
    if (c.mode) node.SetAttribute(ZHashedString("Mode"), ZVariant::FromString(ZString(c.mode)));
    if (c.logarithmic >= 0) {
      ZVariant flag;
      flag.SetInt32(c.logarithmic);
      node.SetAttribute(ZHashedString("Logarithmic"), flag);
    }
    ZMIDINoteController& n = plugin.NoteController(1);
    // No row expects 5, so a mode left unread by the load cannot pass.
    n.Mode = 5;
    n.Store({0, &node});
    EXPECT_EQ(n.Mode, c.expected) << (c.mode ? c.mode : "(none)") << " " << c.logarithmic;
  }
}

TEST_F(ZMIDINoteControllerTest, StoreRoundTrips) {
  ZMIDINoteController& n = plugin.AssignNote(0, 1, ZMIDINoteController::kKeyInOctave);
  // From here to MaxValue the numbers differ from the defaults, so each must be both written and
  // read back to pass.
  n.Shift.Value().Set(-7);
  n.Channel = 5;
  n.Note = 61;
  n.NoteMin = 10;
  n.NoteMax = 100;
  n.FONR = true;
  n.MaxValue.SetNormalizedQuiet(0.75);
  ZXMLNode saved(ZString("NoteController0"));
  n.Store({ZXMLStoreContext::kSave, &saved});
  // Saving writes the mode by name alone; the flag is understood only on loading.
  EXPECT_FALSE(saved.HasAttribute(ZHashedString("Logarithmic")));
  ZMIDINoteController& m = plugin.NoteController(1);
  m.Store({0, &saved});
  EXPECT_TRUE(m.Enabled.IsOn());
  EXPECT_EQ(m.TargetIndex, n.TargetIndex);
  EXPECT_EQ(m.Mode, ZMIDINoteController::kKeyInOctave);
  EXPECT_EQ(m.Shift.Value().Get(), -7);
  EXPECT_EQ(m.Channel, 5);
  EXPECT_EQ(m.Note, 61);
  EXPECT_EQ(m.NoteMin, 10);
  EXPECT_EQ(m.NoteMax, 100);
  EXPECT_TRUE(m.FONR);
  EXPECT_DOUBLE_EQ(m.MaxValue.Value().Get(), 0.75);
  // A shift beyond the range loads limited.
  ZVariant far;
  // The saved element is reused with just its Shift replaced, so this load overwrites the -7
  // already in the controller.
  far.SetInt32(1000);
  saved.SetAttribute(ZHashedString("Shift"), far);
  m.Store({0, &saved});
  EXPECT_EQ(m.Shift.Value().Get(), 48);
}

} // namespace
