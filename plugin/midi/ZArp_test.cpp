// The arpeggiator: its stored settings and matrices, and the notes it plays from a held
// chord (order, timing, octaves, sequence rows, shuffle, probability, queued note-offs,
// Hold, switching on and off).
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/testing/ZRecordingHost.h"
#include "plugin/midi/testing/ZMIDITestPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

ZXMLStoreContext Saving(ZXMLNode& node) { return {ZXMLStoreContext::kSave, &node}; }
ZXMLStoreContext Loading(ZXMLNode& node) { return {0, &node}; }

constexpr int32_t kBlock = 256;
// 48 kHz at 120 bpm.
constexpr int32_t kSamplesPerBeat = 24000;

struct Played {
  int64_t at;  // samples since the first block
  int32_t note;
  bool on;
  bool operator==(const Played&) const = default;
};

// A plug-in with an arpeggiator, the host stopped at 120 bpm; the notes the arpeggiator
// plays as a child receiver hears them, with their time in samples.
struct Rig {
  Rig() {
    plugin.Ready();
    plugin.MIDIProcessor().SetOutput(&output);
    plugin.MIDIProcessor().AddChild(&child);
    ZPlaybackInfo info;
    info.tempo = 120.0;
    plugin.UpdateTransport(info);
    arp().Enabled.SetValueNormalized(1.0);
  }
  ~Rig() { plugin.MIDIProcessor().SetOutput(nullptr); }
  ZArp& arp() { return *plugin.GetArp(); }
  ZArpMatrices& bank() { return arp().MakeBank(1); }
  void Hold(std::initializer_list<int32_t> notes) {
    for (int32_t n : notes) plugin.Send(0x90, uint8_t(n), 100);
  }
  // Runs blocks until `samples` have passed; returns what the child heard.
  std::vector<Played> Run(int64_t samples) {
    std::vector<Played> played;
    for (; elapsed < samples; elapsed += kBlock) {
      child.notes.clear();
      arp().Process(kBlock);
      for (const ZMIDINoteEvent& e : child.notes)
        if (elapsed + e.offset < samples) played.push_back({elapsed + e.offset, e.note, e.kind == ZMIDINoteEvent::kNoteOn});
    }
    return played;
  }
  static std::vector<int32_t> OnNotes(const std::vector<Played>& played) {
    std::vector<int32_t> notes;
    for (const Played& p : played)
      if (p.on) notes.push_back(p.note);
    return notes;
  }
  void NoteRow(int32_t row) {
    std::memset(bank().Notes, 0, sizeof bank().Notes);
    std::memset(bank().Notes + row * ZArpMatrices::kSteps, 1, ZArpMatrices::kSteps);
  }

  ZMIDIRecordingOutput output;
  ZMIDITestPlugin plugin{0, true};
  ZMIDIRecordingChild child;
  int64_t elapsed = 0;
};

TEST(ZArp, DefaultsPlayTheChordUpOneNotePerEighth) {
  Rig rig;
  rig.Hold({60, 64, 67});
  const std::vector<Played> played = rig.Run(7 * kSamplesPerBeat / 2);
  const int32_t step = kSamplesPerBeat / 2;
  std::vector<Played> expected;
  const int32_t notes[3] = {60, 64, 67};
  for (int32_t i = 0; i < 7; ++i) {
    expected.push_back({int64_t(i) * step, notes[i % 3], true});
    expected.push_back({int64_t(i) * step + step - 2, notes[i % 3], false});
  }
  std::vector<Played> sorted = played;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Played& a, const Played& b) { return a.at < b.at; });
  EXPECT_EQ(sorted, expected);
  // The same notes leave the plug-in on channel 1.
  ASSERT_GE(rig.output.sent.size(), 2u);
  EXPECT_EQ(rig.output.sent[0].bytes, (std::array<uint8_t, 4>{0x90, 60, 127, 1}));
}

TEST(ZArp, OctavesAndSequenceRows) {
  const struct {
    const char* what;
    int32_t row, octaves;
    std::vector<int32_t> expected;
  } cases[] = {
      {"up over two octaves", 18, 2, {60, 64, 67, 72, 76, 79, 60, 64}},
      {"up and down", 22, 1, {60, 64, 67, 64, 60, 64, 67, 64}},
      {"up and down, ends repeated", 23, 1, {60, 64, 67, 67, 64, 60, 60, 64}},
      {"down", 20, 1, {67, 64, 60, 67, 64, 60, 67, 64}},
      {"the lowest note an octave up", 0, 1, {72, 72, 72, 72, 72, 72, 72, 72}},
      {"held note 2", 14, 1, {67, 67, 67, 67, 67, 67, 67, 67}},
      {"chord", 24, 1, {60, 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67}},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.NoteRow(c.row);
    rig.arp().Octaves.Value().Set(c.octaves);
    rig.Hold({60, 64, 67});
    const std::vector<int32_t> notes = Rig::OnNotes(rig.Run(8 * kSamplesPerBeat / 2));
    EXPECT_EQ(notes, c.expected) << c.what;
  }
}

TEST(ZArp, ShuffleDelaysOddSteps) {
  const struct {
    double shuffle;
    int32_t delay;  // of odd steps, in samples
  } cases[] = {{0.0, 0}, {1.0, 2000}, {2.0, 3000}};
  for (const auto& c : cases) {
    Rig rig;
    rig.arp().Rate.Value().Set(4);  // "1/16x": 6000 samples
    rig.arp().Shuffle.SetNormalizedQuiet(c.shuffle / 2.0);
    rig.Hold({60});
    std::vector<int64_t> starts;
    for (const Played& p : rig.Run(4 * 6000))
      if (p.on) starts.push_back(p.at);
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 6000 + c.delay, 12000, 18000 + c.delay})) << c.shuffle;
  }
}

TEST(ZArp, WithoutAProbabilityRowOneNoteInFivePlays) {
  Rig rig;
  std::memset(rig.bank().Probability, 0, sizeof rig.bank().Probability);
  rig.arp().Rate.Value().Set(8);  // 1500 samples a step
  rig.Hold({60});
  const int32_t steps = 1000;
  const size_t played = Rig::OnNotes(rig.Run(int64_t(steps) * 1500)).size();
  EXPECT_GT(played, size_t(steps) / 8);
  EXPECT_LT(played, size_t(steps) * 3 / 10);
}

TEST(ZArp, ANoteOffAfterTheBlockArrivesAtItsOffsetInTheNext) {
  Rig rig;
  // A step of 12000 samples at this length lasts 302 samples: the note-off falls at 300.
  rig.arp().NoteLength.SetNormalizedQuiet(302.5 / 12000.0);
  rig.Hold({60});
  rig.arp().Process(kBlock);
  ASSERT_EQ(rig.output.sent.size(), 1u);
  EXPECT_EQ(rig.arp().GetQueuedCount(), 1);
  rig.arp().Process(kBlock);
  ASSERT_EQ(rig.output.sent.size(), 2u);
  EXPECT_EQ(rig.output.sent[1].offset, 44);
  EXPECT_EQ(rig.output.sent[1].bytes[0], 0x80);
  EXPECT_EQ(rig.arp().GetQueuedCount(), 0);
}

TEST(ZArp, HoldTogglesNotes) {
  Rig rig;
  rig.arp().Hold.SetOn(true);
  rig.plugin.Send(0x90, 60, 100);
  rig.plugin.Send(0x80, 60, 0);
  EXPECT_EQ(rig.arp().GetHeldCount(60), 1);
  rig.plugin.Send(0x90, 60, 100);
  EXPECT_EQ(rig.arp().GetHeldCount(60), 0);
  rig.arp().Hold.SetOn(false);
  rig.plugin.Send(0x90, 62, 100);
  rig.plugin.Send(0x90, 62, 100);
  rig.plugin.Send(0x80, 62, 0);
  EXPECT_EQ(rig.arp().GetHeldCount(62), 1);
}

TEST(ZArp, SwitchingOnAndOffEmptiesEveryNoteBookAndKeepsTheQueue) {
  Rig rig;
  rig.arp().NoteLength8 = true;
  rig.Hold({60});
  rig.arp().Process(kBlock);
  ASSERT_EQ(rig.arp().GetQueuedCount(), 1);
  rig.arp().Enabled.SetValueNormalized(0.0);
  EXPECT_EQ(rig.child.GetHeldTotal(), 0);  // switching off resets the books as well
  rig.plugin.Send(0x90, 50, 100);  // the default path now
  EXPECT_EQ(rig.child.GetHeldTotal(), 1);
  rig.arp().Process(kBlock * 100);
  EXPECT_EQ(rig.arp().GetQueuedCount(), 1);
  rig.arp().Enabled.SetValueNormalized(1.0);
  EXPECT_EQ(rig.child.GetHeldTotal(), 0);
  EXPECT_EQ(rig.plugin.MIDIProcessor().GetHeldTotal(), 0);
}

TEST(ZArp, ProcessAllocatesNothing) {
  ZMIDITestPlugin plugin(0, true);
  plugin.Ready();
  ZPlaybackInfo info;
  info.tempo = 140.0;
  plugin.UpdateTransport(info);
  ZArp& arp = *plugin.GetArp();
  arp.Enabled.SetOn(true);
  arp.Rate.Value().Set(8);
  arp.NoteLength8 = true;
  for (uint8_t n : {48, 55, 60, 64, 67}) plugin.Send(0x90, n, 100);
  for (int i = 0; i < 2000; ++i) arp.Process(64);
  ZAllocationCounter allocations;
  for (int i = 0; i < 2000; ++i) arp.Process(64);
  EXPECT_EQ(allocations.Count(), 0);
}

// Long notes, many at a time: every note-off waits for its note's end, unless the same note
// starts again on its channel first, when it comes just before that note-on. So each note
// sounds its full length or until it is played again, one pending note-off per channel and
// note, and the queue's room (every note on every channel) is never short.
TEST(ZArp, NoteOffsWaitForTheirEndOrTheSameNoteAgain) {
  const struct Case {
    const char* what;
    bool retrigger;     // the chord plus the lowest note transposed: notes replay every step
    int32_t block;      // samples a block
    bool channelCycle;  // the next channel every block
    int32_t fullest;    // the most note-offs pending at once
  } cases[] = {
      // 133 notes a step from 120 held notes, each again at the next step (1000 samples).
      {"notes played again", true, 256, false, 120},
      // All 128 notes a step, one step a block, each step on the next of 16 channels: eight
      // steps of them sound at once, seven pending when the eighth is queued.
      {"every note on many channels", false, 1000, true, 7 * 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.arp().Rate.Value().Set(9);                   // "1/64x T": 1000 samples a step
    rig.arp().NoteLength.SetNormalizedQuiet(1.0);     // with NoteLength8: eight steps
    rig.arp().NoteLength8 = true;
    const int64_t length = 8 * 1000 - 2;
    std::memset(rig.bank().Notes, 0, sizeof rig.bank().Notes);
    if (c.retrigger)
      for (int32_t row = 0; row <= 12; ++row) std::memset(rig.bank().Notes + row * ZArpMatrices::kSteps, 1, 32);
    std::memset(rig.bank().Notes + 24 * ZArpMatrices::kSteps, 1, 32);
    const int32_t held = c.retrigger ? 120 : 128;
    for (int32_t n = 0; n < held; ++n) rig.plugin.Send(0x90, uint8_t(n), 100);

    // Room for what the recorders keep, so that only the arpeggiator could allocate.
    rig.child.notes.reserve(4096);
    rig.output.sent.reserve(1 << 17);
    struct Event {
      int64_t at;
      bool on;
    };
    std::vector<std::vector<Event>> heard(size_t(16 * 128));
    for (auto& events : heard) events.reserve(512);
    int64_t elapsed = 0, ons = 0, offs = 0;
    int32_t fullest = 0;
    auto run = [&](int32_t blocks) {
      for (int32_t b = 0; b < blocks; ++b) {
        if (c.channelCycle) rig.arp().Channel.Value().Set(1 + int32_t((elapsed / c.block) % 16));
        rig.child.notes.clear();
        rig.arp().Process(c.block);
        for (const ZMIDINoteEvent& e : rig.child.notes) {
          const bool on = e.kind == ZMIDINoteEvent::kNoteOn;
          (on ? ons : offs) += 1;
          heard[size_t(e.channel * 128 + e.note)].push_back({elapsed + e.offset, on});
        }
        fullest = std::max(fullest, rig.arp().GetQueuedCount());
        ASSERT_EQ(ons, offs + rig.arp().GetQueuedCount()) << b;
        elapsed += c.block;
      }
    };
    run(4);
    ZAllocationCounter allocations;
    run(200 * 256 / c.block);
    EXPECT_EQ(allocations.Count(), 0);
    EXPECT_EQ(fullest, c.fullest);
    EXPECT_LE(fullest, ZArp::kQueueCapacity);
    // Released keys: every note-on gets its note-off.
    for (int32_t n = 0; n < held; ++n) rig.plugin.Send(0x80, uint8_t(n), 0);
    run(12 * 1000 / c.block + 1);
    EXPECT_EQ(rig.arp().GetQueuedCount(), 0);
    EXPECT_EQ(ons, offs);

    for (size_t k = 0; k < heard.size(); ++k) {
      std::vector<Event>& events = heard[k];
      std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
      for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i].on, i % 2 == 0) << "channel " << k / 128 << ", note " << k % 128 << ", event " << i;
        if (events[i].on) continue;
        const int64_t sounded = events[i].at - events[i - 1].at;
        const bool again = i + 1 < events.size() && events[i + 1].on && events[i + 1].at == events[i].at;
        ASSERT_TRUE(sounded == length || (sounded < length && again))
            << "channel " << k / 128 << ", note " << k % 128 << " sounded " << sounded << " at " << events[i].at;
      }
    }
  }
}

// A bank that was never used plays the default matrices and is not made by the block.
TEST(ZArp, AMissingBankPlaysTheDefaultsWithoutMakingIt) {
  Rig rig;
  rig.NoteRow(24);  // bank 1 plays chords
  rig.arp().Bank.Value().Set(5);
  rig.Hold({60, 64, 67});
  rig.child.notes.reserve(64);
  rig.output.sent.reserve(64);
  ZAllocationCounter allocations;
  // Three eighths (36000 samples) less a little.
  for (int32_t b = 0; b < 140; ++b) rig.arp().Process(kBlock);
  EXPECT_EQ(allocations.Count(), 0);
  std::vector<int32_t> notes;
  for (const ZMIDINoteEvent& e : rig.child.notes)
    if (e.kind == ZMIDINoteEvent::kNoteOn) notes.push_back(e.note);
  EXPECT_EQ(notes, (std::vector<int32_t>{60, 64, 67}));
  EXPECT_EQ(rig.arp().GetBank(5), nullptr);
}

TEST(ZArp, ASetUpStartsItAgain) {
  Rig rig;
  rig.arp().NoteLength8 = true;
  rig.Hold({60, 64});
  rig.Run(3 * kSamplesPerBeat / 2);
  ASSERT_GT(rig.arp().GetQueuedCount(), 0);
  ASSERT_NE(rig.arp().GetStepIndex(), 0);
  rig.plugin.Setup();
  EXPECT_EQ(rig.arp().GetQueuedCount(), 0);
  EXPECT_EQ(rig.arp().GetHeldCount(60), 0);
  EXPECT_EQ(rig.arp().GetStepIndex(), 0);
  EXPECT_EQ(rig.arp().GetPosition(), -10.0);
}

// The plug-in's own blocks run the arpeggiator, awake or asleep on silence.
TEST(ZArp, ThePluginsBlocksRunItAwakeAndAsleep) {
  for (bool sleep : {false, true}) {
    auto* plugin = new ZMIDITestPlugin(0, true);
    plugin->optionSleepOnSilence = sleep;
    ZRecordingHost host;
    host.AttachPlugin(plugin, ZString("MidiTest"));
    host.SetBlockSize(512);
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
    host.Transport().tempo = 120.0;
    ZMIDIRecordingChild child;
    plugin->MIDIProcessor().AddChild(&child);
    std::vector<float> inL(512, 0.0f), inR(512, 0.0f), outL(512), outR(512);
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    plugin->GetArp()->Enabled.SetValueNormalized(1.0);
    for (uint8_t n : {60, 64, 67}) plugin->Send(0x90, n, 100);
    // Four eighths at 120 bpm.
    for (int32_t i = 0; i < 4 * 12000 / 512; ++i) host.ProcessAudio(ins, outs, 512);
    EXPECT_EQ(plugin->IsAsleep(), sleep);
    std::vector<int32_t> on;
    for (const ZMIDINoteEvent& e : child.notes)
      if (e.kind == ZMIDINoteEvent::kNoteOn) on.push_back(e.note);
    EXPECT_EQ(on, (std::vector<int32_t>{60, 64, 67, 60})) << sleep;
    plugin->MIDIProcessor().RemoveChild(&child);
  }
}

// ---- Settings -------------------------------------------------------------------------

TEST(ZArpSettings, RateLoadsHeldToItsOptionsAndDefaultsToSixteenths) {
  ZMIDITestPlugin plugin(0, true);
  plugin.Ready();
  ZArp& arp = *plugin.GetArp();
  EXPECT_EQ(arp.Rate.Value().Get(), 2);
  const struct {
    int32_t stored;  // -100: none
    int32_t expected;
  } cases[] = {{-100, 4}, {12, 9}, {-3, 0}, {6, 6}};
  for (const auto& c : cases) {
    ZXMLNode node(ZString("Arp"));
    if (c.stored != -100) {
      ZVariant v;
      v.SetInt32(c.stored);
      node.SetAttribute(ZHashedString("Rate"), v);
    }
    arp.Store(Loading(node), true);
    EXPECT_EQ(arp.Rate.Value().Get(), c.expected) << c.stored;
  }
  // A state without "Arp" leaves the arpeggiator as it is.
  arp.Steps.Value().Set(5);
  ZXMLNode state(ZString("Statesettings"));
  plugin.StoreArp(Saving(state));
  state.RemoveSubItems(ZString("Arp"));
  plugin.StoreArp(Loading(state));
  EXPECT_EQ(arp.Steps.Value().Get(), 5);
}

TEST(ZArpSettings, DefaultsWriteNoMatrixAndSwitchesOnlyWhenNotDefault) {
  ZMIDITestPlugin plugin(0, true);
  plugin.Ready();
  ZArp& arp = *plugin.GetArp();
  arp.Rate.Value().Set(4);
  ZXMLNode node(ZString("Arp"));
  arp.Store(Saving(node), true);
  EXPECT_EQ(node.GetChildCount(), 0);
  EXPECT_EQ(node.GetAttributeCount(), 0);

  arp.IgnoreVelocity = false;
  arp.AutoReset = false;
  arp.NoteLength8 = true;
  arp.Monophonic = true;
  ZXMLNode flags(ZString("Arp"));
  arp.Store(Saving(flags), true);
  EXPECT_EQ(flags.GetAttributeCount(), 4);
  ZMIDITestPlugin other(0, true);
  other.Ready();
  other.GetArp()->Store(Loading(flags), true);
  EXPECT_FALSE(other.GetArp()->IgnoreVelocity);
  EXPECT_FALSE(other.GetArp()->AutoReset);
  EXPECT_TRUE(other.GetArp()->NoteLength8);
  EXPECT_TRUE(other.GetArp()->Monophonic);
}

TEST(ZArpSettings, ShortMatricesAndBanks) {
  ZMIDITestPlugin plugin(0, true);
  plugin.Ready();
  ZArp& arp = *plugin.GetArp();
  uint8_t bytes[100];
  for (int i = 0; i < 100; ++i) bytes[i] = uint8_t(i % 3 == 0);
  ZXMLNode node(ZString("Arp"));
  node.GetOrAddSubItem(ZString("Matrix"))->SetValueBuffer(bytes, 100, true);
  node.GetOrAddSubItem(ZString("OctaveMatrix"))->SetValueBuffer(bytes, 100, true);
  arp.Store(Loading(node), true);
  ZArpMatrices& bank = *arp.GetBank(1);
  EXPECT_EQ(std::memcmp(bank.Notes, bytes, 100), 0);
  for (int i = 100; i < int(sizeof bank.Notes); ++i) ASSERT_EQ(bank.Notes[i], 0) << i;
  EXPECT_TRUE(ZArpMatrices::IsDefaultOctaves(bank.Octaves));

  // Bank 7 alone.
  ZMIDITestPlugin source(0, true);
  source.Ready();
  source.GetArp()->MakeBank(7).Velocity[3 * 32] = 1;
  ZXMLNode saved(ZString("Arp"));
  source.GetArp()->Store(Saving(saved), true);
  EXPECT_EQ(saved.GetChildCount(), 1);
  ZXMLNode* child = saved.FindSubItem(ZString("Bank7"));
  ASSERT_NE(child, nullptr);
  EXPECT_NE(child->FindSubItem(ZString("VelocityMatrix")), nullptr);
  arp.MakeBank(3);
  arp.Store(Loading(saved), true);
  EXPECT_EQ(arp.GetBank(3), nullptr);
  ASSERT_NE(arp.GetBank(7), nullptr);
  EXPECT_EQ(arp.GetBank(7)->Velocity[3 * 32], 1);
  for (int32_t k = 2; k <= 6; ++k) EXPECT_EQ(arp.GetBank(k), nullptr);
}

TEST(ZArpSettings, ParametersJoinTheTableUnderArpeggiator) {
  ZMIDITestPlugin plugin(0, true);
  plugin.Ready();
  ZArp& arp = *plugin.GetArp();
  EXPECT_EQ(arp.Channel.GetOrderNumber(), 140000);
  EXPECT_EQ(arp.Bank.GetOrderNumber(), 140300);
  EXPECT_FALSE(arp.Bank.HasFlag(ZParameterBase::kHostExposed));
  EXPECT_GE(plugin.FindParameterByName(ZString("Arpeggiator - Sequence length")), 0);
  EXPECT_EQ(arp.Channel.GetText(), ZString("Off"));
  EXPECT_EQ(arp.Tempo.GetText(), ZString("Off"));
  arp.Tempo.Value().SetFromSeconds(0.5);  // beats shorter than a second are not taken
  EXPECT_DOUBLE_EQ(arp.Tempo.Value().Get(), 60.0);
  arp.Tempo.Value().SetFromSeconds(2.0);
  EXPECT_DOUBLE_EQ(arp.Tempo.Value().Get(), 30.0);
}

} // namespace
