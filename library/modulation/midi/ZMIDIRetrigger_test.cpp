// The retrigger block: which notes restart the owner's cycle, and its stored settings.
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/midi/ZMIDIRetrigger.h"

#include <gtest/gtest.h>

namespace {

// Counts restarts instead of moving a phase, so a test can read off how many notes passed the
// filter.
class Counting : public ZMIDIRetrigger {
public:
  void Retrigger() override { ++restarts; }
  // Builds one note event and sends it through the inherited ProcessNotePerform, as the MIDI path
  // would, instead of calling ProcessNote directly. The channel here counts from 0, while the
  // block's own channel setting counts from 1 and keeps 0 for any channel. The default channel and
  // velocity pass an enabled block whose ranges are untouched.
  void Play(int32_t note, bool on, int32_t channel = 0, double velocity = 0.8) {
    ZMIDINoteEvent e;
    e.channel = int8_t(channel);
    e.note = int8_t(note);
    e.kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
    e.value = velocity;
    ProcessNotePerform(e, true);
  }
  int restarts = 0;
};

TEST(ZMIDIRetrigger, NothingRestartsUntilEnabledThenEveryNoteOn) {
  Counting r;
  EXPECT_EQ(r.GetName(), ZString("MIDI reset - (Re)Trigger"));
  r.Play(60, true);
  EXPECT_EQ(r.restarts, 0);
  // Of the three notes that follow, the two note-ons count and the note-off does not, because
  // noteOn starts true and noteOff false. With the earlier note ignored, that makes 2.
  r.enabled = true;
  r.Play(62, true);
  r.Play(64, true);
  r.Play(62, false);
  EXPECT_EQ(r.restarts, 2);
}

TEST(ZMIDIRetrigger, OnlyFirstAndOnlyLastFollowTheChord) {
  Counting first;
  // Note 60 opens the chord and restarts the cycle; 64 and 67 arrive while it is still held and
  // add nothing.
  first.enabled = first.noteOnOnlyFirst = true;
  first.Play(60, true);
  first.Play(64, true);
  first.Play(67, true);
  EXPECT_EQ(first.restarts, 1);
  // Every held key has to be released before another note-on counts as the first. The releases
  // themselves restart nothing, since noteOff is still false, so the next 60 takes the count from
  // 1 to 2.
  for (int n : {60, 64, 67}) first.Play(n, false);
  first.Play(60, true);
  EXPECT_EQ(first.restarts, 2);

  Counting last;
  last.enabled = last.noteOff = last.noteOffOnlyLast = true;
  // With note-ons switched off, the three keys pressed below leave the count at 0 and only a
  // release can raise it.
  last.noteOn = false;
  for (int n : {60, 64, 67}) last.Play(n, true);
  last.Play(60, false);
  last.Play(64, false);
  EXPECT_EQ(last.restarts, 0);
  // 67 is the last key still held, so its release is the one that restarts.
  last.Play(67, false);
  EXPECT_EQ(last.restarts, 1);
}

TEST(ZMIDIRetrigger, VelocityNoteAndChannelWindows) {
  struct Case {
    double velocity;
    int32_t note, channel;
    bool restarts;
  } cases[] = {
      {0.25, 60, 2, true},  {0.75, 60, 2, true},   // exactly at the bounds
      {0.2499, 60, 2, false}, {0.7501, 60, 2, false},
      {0.5, 47, 2, false},  {0.5, 48, 2, true}, {0.5, 72, 2, true}, {0.5, 73, 2, false},
      {0.5, 60, 1, false},  {0.5, 60, 3, false},
  };
  // Each case gets a fresh block, so neither the count nor a held note carries over from the case
  // before.
  for (const Case& c : cases) {
    Counting r;
    r.enabled = true;
    r.minVelocity = 0.25;
    r.maxVelocity = 0.75;
    r.lowestNote = 48;
    r.highestNote = 72;
    r.channel = 3;  // MIDI channel 3 is channel 2 inside
    r.Play(c.note, true, c.channel, c.velocity);
    // One note is played per block, so the count is 0 or 1 and comparing it with 1 gives the yes
    // or no that the case expects.
    EXPECT_EQ(r.restarts == 1, c.restarts) << c.velocity << " " << c.note << " " << c.channel;
  }
  Counting any;
  any.enabled = true;
  // The channel setting keeps its default of 0, so the same note passes on all 16 channels. No
  // releases are needed in between, because noteOnOnlyFirst is false.
  for (int channel = 0; channel < 16; ++channel) any.Play(60, true, channel);
  EXPECT_EQ(any.restarts, 16);
}

TEST(ZMIDIRetrigger, PhaseEndDependsOnTheSingleShotReset) {
  Counting r;
  EXPECT_EQ(r.GetPhaseEnd(), 1.0);
  r.singleShotReset = false;
  // 1 - 1/8192 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(r.GetPhaseEnd(), 0.9998779296875);
}

TEST(ZMIDIRetrigger, DefaultsWriteNothingAndAnEmptyNodeLoadsThem) {
  Counting r;
  ZXMLNode saved(ZString("Retrigger"));
  r.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
  EXPECT_EQ(saved.GetAttributeCount(), 0);

  Counting changed;
  changed.enabled = true;
  changed.noteOn = false;
  changed.noteOff = true;
  changed.minVelocity = 0.1;
  changed.channel = 4;
  changed.highestNote = 100;
  changed.phase = 0.25;
  changed.singleShotReset = false;
  ZXMLNode node(ZString("Retrigger"));
  changed.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  // Eight fields were moved off their defaults above, and each writes one attribute; the untouched
  // ones write none.
  EXPECT_EQ(node.GetAttributeCount(), 8);
  Counting loaded;
  // Flags without kSave mean a load.
  loaded.Store(ZXMLStoreContext{0, &node});
  EXPECT_TRUE(loaded.enabled);
  EXPECT_FALSE(loaded.noteOn);
  EXPECT_TRUE(loaded.noteOff);
  // 0.1 has no exact binary form, so this also requires that a save and a load give back the very
  // same double.
  EXPECT_EQ(loaded.minVelocity, 0.1);
  EXPECT_EQ(loaded.channel, 4);
  EXPECT_EQ(loaded.highestNote, 100);
  EXPECT_EQ(loaded.phase, 0.25);
  EXPECT_FALSE(loaded.singleShotReset);

  // Missing keys load exactly the defaults.
  ZXMLNode empty(ZString("Retrigger"));
  // Loads into the block that still holds the eight changed values: a load that skipped missing
  // keys would leave them in place and fail the comparisons below.
  changed.Store(ZXMLStoreContext{0, &empty});
  Counting fresh;
  EXPECT_EQ(changed.enabled, fresh.enabled);
  EXPECT_EQ(changed.noteOn, fresh.noteOn);
  EXPECT_EQ(changed.noteOff, fresh.noteOff);
  EXPECT_EQ(changed.minVelocity, fresh.minVelocity);
  EXPECT_EQ(changed.maxVelocity, fresh.maxVelocity);
  EXPECT_EQ(changed.channel, fresh.channel);
  EXPECT_EQ(changed.lowestNote, fresh.lowestNote);
  EXPECT_EQ(changed.highestNote, fresh.highestNote);
  EXPECT_EQ(changed.phase, fresh.phase);
  EXPECT_EQ(changed.singleShot, fresh.singleShot);
  EXPECT_EQ(changed.singleShotReset, fresh.singleShotReset);
}

// Stores skip the settings' element while HoldsDefaults: every field away from its default
// must answer false, and each such field is what a save then writes.
TEST(ZMIDIRetrigger, HoldsDefaultsUntilAnyStoredFieldChanges) {
  // Each row moves one stored field off its default and names the key that field is saved under. A
  // new stored field needs a row here as well.
  struct Case {
    const char* key;
    void (*change)(ZMIDIRetrigger&);
  } cases[] = {
      {"Enabled", [](ZMIDIRetrigger& r) { r.enabled = true; }},
      {"NoteOn", [](ZMIDIRetrigger& r) { r.noteOn = false; }},
      {"NoteOnOnlyFirst", [](ZMIDIRetrigger& r) { r.noteOnOnlyFirst = true; }},
      {"NoteOff", [](ZMIDIRetrigger& r) { r.noteOff = true; }},
      {"NoteOffOnlyLast", [](ZMIDIRetrigger& r) { r.noteOffOnlyLast = true; }},
      {"MinVelocity", [](ZMIDIRetrigger& r) { r.minVelocity = 0.5; }},
      {"MaxVelocity", [](ZMIDIRetrigger& r) { r.maxVelocity = 0.5; }},
      {"Channel", [](ZMIDIRetrigger& r) { r.channel = 16; }},
      {"MinNote", [](ZMIDIRetrigger& r) { r.lowestNote = 1; }},
      {"MaxNote", [](ZMIDIRetrigger& r) { r.highestNote = 126; }},
      {"Phase", [](ZMIDIRetrigger& r) { r.phase = 0.5; }},
      {"SingleShot", [](ZMIDIRetrigger& r) { r.singleShot = true; }},
      {"SingleShotReset", [](ZMIDIRetrigger& r) { r.singleShotReset = false; }},
  };
  EXPECT_TRUE(Counting().HoldsDefaults());
  for (const Case& c : cases) {
    Counting r;
    c.change(r);
    EXPECT_FALSE(r.HoldsDefaults()) << c.key;
    ZXMLNode saved(ZString("Retrigger"));
    r.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &saved});
    // Exactly one attribute, and under the expected key: together these catch a field saved under
    // another field's name as well as one that is not saved.
    EXPECT_EQ(saved.GetAttributeCount(), 1) << c.key;
    EXPECT_TRUE(saved.HasAttribute(ZHashedString(c.key))) << c.key;
    // A load without the key brings it back.
    ZXMLNode empty(ZString("Retrigger"));
    r.Store(ZXMLStoreContext{0, &empty});
    EXPECT_TRUE(r.HoldsDefaults()) << c.key;
  }
  // Too close to its default to be written, but a load of nothing would still change it.
  Counting near;
  near.phase = 1e-12;
  EXPECT_FALSE(near.HoldsDefaults());
}

} // namespace
