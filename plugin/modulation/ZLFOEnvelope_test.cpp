// The modulator's envelope kind: the action table on notes, the note filters, the audio
// gate, the Trigger button, and the value of a block.
#include "plugin/modulation/ZLFO.h"

#include "plugin/core/ZAudioPlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr double kIdle = -1e50;

template <class P>
void Set(P& p, double x) {
  p.GetProcessingStorage().Set(x);
}

class Plugin : public ZAudioPlugin {
public:
  explicit Plugin(int32_t inputs) : ZAudioPlugin(ZString("LFOEnvelopeTest")) {
    SetInputCount(inputs);
    SetSampleRate(kRate);
    SetChannelCount(2);
  }
};

// An envelope modulator that is on, set up at 48 kHz.
struct Rig {
  explicit Rig(int32_t inputs = 0) : plugin(inputs), lfo(&plugin) {
    lfo.Mode = ZLFO::kEnvelope;
    lfo.Enabled.SetOn(true);
    lfo.Setup();
  }
  // Notes through the modulator's MIDI part, which counts the held notes. A start at
  // offset k leaves the idle envelope at position -k, so each note gets its own offset.
  void Note(bool on, int32_t note, int32_t offset, int8_t channel = 0) {
    ZMIDINoteEvent event;
    event.kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
    event.note = int8_t(note);
    event.channel = channel;
    event.value = on ? 0.8 : 0.0;
    event.offset = offset;
    lfo.ProcessNotePerform(event, true);
  }
  ZADSRState& State() { return lfo.Envelope.EnvelopeState; }
  bool Releasing() { return State().ReleasePending || State().Released; }
  Plugin plugin;
  ZLFO lfo;
};

TEST(ZLFOEnvelope, SingleActionsStartOnceAndStopAtTheLastNoteOff) {
  Rig rig;
  rig.Note(true, 60, 30);
  EXPECT_EQ(rig.State().Position, -30.0);
  rig.Note(true, 64, 20);
  rig.Note(true, 67, 10);
  EXPECT_EQ(rig.State().Position, -30.0);  // not started again
  EXPECT_EQ(rig.lfo.Envelope.GateCount, 1);
  rig.Note(false, 60, 0);
  rig.Note(false, 64, 0);
  EXPECT_FALSE(rig.Releasing());
  rig.Note(false, 67, 5);
  EXPECT_TRUE(rig.Releasing());
  EXPECT_EQ(rig.lfo.Envelope.GateCount, 0);
}

TEST(ZLFOEnvelope, LegatoStartsOnlyOnANoteThatJoinsAHeldOne) {
  Rig rig;
  rig.lfo.Envelope.ActionOn = 3;
  rig.lfo.Envelope.ActionOff = 5;
  rig.Note(true, 60, 30);
  EXPECT_EQ(rig.State().Position, kIdle);
  rig.Note(true, 62, 20);
  EXPECT_EQ(rig.State().Position, -20.0);
  // "Stop" acts on every note-off.
  rig.Note(false, 60, 0);
  EXPECT_TRUE(rig.Releasing());
}

TEST(ZLFOEnvelope, StartActsOnEveryNoteAndClearsTheCount) {
  Rig rig;
  rig.lfo.Envelope.ActionOn = 1;
  rig.lfo.Envelope.GateCount = 4;
  rig.Note(true, 60, 30);
  rig.Note(true, 62, 20);
  EXPECT_EQ(rig.State().Position, -20.0);
  EXPECT_EQ(rig.lfo.Envelope.GateCount, 0);
}

TEST(ZLFOEnvelope, FiltersAudioTriggerAndUnknownActionsLeaveTheEnvelopeIdle) {
  struct Case {
    const char* what;
    void (*setup)(ZLFOEnvelope&);
    int8_t channel;
    int32_t note;
  } cases[] = {
      {"other channel", [](ZLFOEnvelope& e) { e.MIDIChannel = 2; }, 0, 60},
      {"below the range", [](ZLFOEnvelope& e) { e.MIDINoteMin = 61; }, 0, 60},
      {"above the range", [](ZLFOEnvelope& e) { e.MIDINoteMax = 59; }, 0, 60},
      {"audio trigger", [](ZLFOEnvelope& e) { e.TriggerSource = ZLFOEnvelope::kTriggerAudio; }, 0, 60},
      {"ignore", [](ZLFOEnvelope& e) { e.ActionOn = 6; }, 0, 60},
      {"beyond the table", [](ZLFOEnvelope& e) { e.ActionOn = 9; }, 0, 60},
  };
  for (const auto& c : cases) {
    Rig rig;
    c.setup(rig.lfo.Envelope);
    rig.Note(true, c.note, 3, c.channel);
    EXPECT_EQ(rig.State().Position, kIdle) << c.what;
  }
  // The channel filter is 1-based: channel 2 is MIDI channel index 1.
  Rig rig;
  rig.lfo.Envelope.MIDIChannel = 2;
  rig.Note(true, 60, 3, 1);
  EXPECT_EQ(rig.State().Position, -3.0);
}

TEST(ZLFOEnvelope, ForcedStartRestartsFromIdleDuringTheRelease) {
  struct Case {
    int32_t action;
    bool fromIdle;
  } cases[] = {{2, true}, {1, false}};
  for (const Case& c : cases) {
    Rig rig;
    rig.lfo.ApplyEnvelopeAction(1, 0);
    for (int i = 0; i < 40; ++i) rig.lfo.Process(nullptr, 64, 2);  // attack done, sustaining
    rig.lfo.ApplyEnvelopeAction(5, 0);
    for (int i = 0; i < 20; ++i) rig.lfo.Process(nullptr, 64, 2);
    ASSERT_TRUE(rig.State().Released);
    rig.lfo.ApplyEnvelopeAction(c.action, 7);
    EXPECT_FALSE(rig.State().Released);
    if (c.fromIdle) EXPECT_EQ(rig.State().Position, -7.0);
    else EXPECT_GT(rig.State().Position, 0.0);  // from where the attack reaches the level now
  }
}

TEST(ZLFOEnvelope, TheTriggerButtonActsOnItsChangesSeenBetweenBlocks) {
  Rig rig;
  rig.lfo.Envelope.ActionOn = 2;  // forced: a second start would show as a restart
  rig.lfo.Envelope.Trigger.SetOn(true);
  rig.lfo.Envelope.Trigger.SetOn(false);
  rig.lfo.Process(nullptr, 64, 2);
  EXPECT_EQ(rig.State().Position, kIdle);  // pressed and released within one block

  rig.lfo.Envelope.Trigger.SetOn(true);
  rig.lfo.Process(nullptr, 64, 2);
  rig.lfo.Process(nullptr, 64, 2);
  EXPECT_EQ(rig.State().Position, 128.0);  // held: one start
  EXPECT_GT(rig.lfo.EnvelopeLevel, 0.0);
  rig.lfo.Envelope.Trigger.SetOn(false);
  rig.lfo.Process(nullptr, 64, 2);
  EXPECT_TRUE(rig.Releasing());
}

TEST(ZLFOEnvelope, TheGateReportsOneChangeABlock) {
  Rig rig(1);
  ZLFOEnvelope& e = rig.lfo.Envelope;
  for (ZParameterTime* time : {&e.Attack, &e.Release, &e.RMSLength, &e.Hold}) Set(*time, 0.0);
  rig.lfo.Setup();
  ASSERT_EQ(e.TriggerSource, ZLFOEnvelope::kTriggerAudio);
  // Loud, then silent within one block: the gate opens and stays open.
  std::vector<float> x(256, 0.0f);
  std::fill(x.begin(), x.begin() + 64, 0.5f);
  const float* ins[2] = {x.data(), x.data()};
  rig.lfo.Process(ins, 256, 2);
  EXPECT_EQ(e.GateCount, 1);
  EXPECT_GE(rig.State().Position, 0.0);
  EXPECT_FALSE(rig.Releasing());
  // The next silent block closes it.
  std::fill(x.begin(), x.end(), 0.0f);
  rig.lfo.Process(ins, 256, 2);
  EXPECT_EQ(e.GateCount, 0);
  EXPECT_TRUE(rig.Releasing());
  // Notes do nothing with the audio trigger.
  rig.lfo.Envelope.EnvelopeState.Reset();
  rig.Note(true, 60, 3);
  EXPECT_EQ(rig.State().Position, kIdle);
}

TEST(ZLFOEnvelope, TheValueProjectsTheLevelAndBlendsTheOscillator) {
  Rig rig;
  ZLFOEnvelope& e = rig.lfo.Envelope;
  rig.lfo.ApplyEnvelopeAction(1, 0);
  for (int i = 0; i < 40; ++i) rig.lfo.Process(nullptr, 64, 2);
  ASSERT_NEAR(rig.lfo.EnvelopeLevel, 1.0, 1e-9);  // sustain 1
  // Without projection 2 level - 1; with it the shape read at level * interval + shift.
  e.Project = false;
  rig.lfo.Process(nullptr, 0, 2);
  EXPECT_NEAR(rig.lfo.OutputValue, 1.0, 1e-9);
  e.Project = true;
  Set(e.IntervalSize, 0.5);
  Set(e.PhaseShift, 0.75);
  rig.lfo.Process(nullptr, 0, 2);
  const double x = rig.lfo.ShapeAt(1.25);
  EXPECT_NEAR(rig.lfo.OutputValue, x * 0.5 + 0.5, 1e-9);
  Set(e.LFOModulation, 0.5);
  rig.lfo.LFOPhase = 0.125;
  rig.lfo.Process(nullptr, 0, 2);
  const double blended = x + (rig.lfo.ShapeAt(0.125) - x) * 0.5;
  EXPECT_NEAR(rig.lfo.OutputValue, blended * 0.5 + 0.5, 1e-9);
}

} // namespace
