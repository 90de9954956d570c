// The plug-in's MIDI part: queued events reach the receiver tree at their sub-block, the
// output reaches the host, loads and set-ups empty the books, and nothing allocates.
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kBlock = 512;

class MidiPlugin : public ZAudioPlugin {
public:
  MidiPlugin() : ZAudioPlugin(ZString("Midi")) {}
  // Called once per sub-block, so count can be less than kBlock when a queued event splits the
  // block.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    for (int32_t c = 0; c < GetChannelCount(); ++c)
      std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(count));
    if (sendAt >= 0 && sendAt < count) {
      MIDIProcessor().Output().SendNote(sendAt, 1, 64, 0.5, true);
      // Disarmed after sending, or the note would go out again in each later call.
      sendAt = -1;
    }
    // Added after the work, so a note delivered ahead of a sub-block reads the number of frames
    // finished before it.
    frames += count;
  }
  int64_t frames = 0;
  int32_t sendAt = -1;
};

// A child receiver that notes where in the block each note arrived.
struct Child : ZMIDIProcessorBase {
  void ProcessNote(ZMIDINoteEvent& e) override { seen.push_back({e.offset, owner->frames, e.note}); }
  struct Seen {
    int32_t offset;
    int64_t framesBefore;
    int32_t note;
  };
  MidiPlugin* owner = nullptr;
  std::vector<Seen> seen;
};

struct MidiHost : ZRecordingHost {
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes) override {
    // The bytes are copied, so the record does not depend on how long the caller's buffer lives.
    sent.push_back({offset, {bytes[0], bytes[1], bytes[2], bytes[3]}});
  }
  struct Sent {
    int32_t offset;
    std::array<uint8_t, 4> bytes;
  };
  std::vector<Sent> sent;
};

// A host with one attached plug-in at 48000 Hz, two channels and blocks of 512, run over silent
// input.
struct Rig {
  Rig() {
    plugin = new MidiPlugin;
    // The input is all zeros; sleeping on silence would stop the frame counting that the tests
    // rely on.
    plugin->optionSleepOnSilence = false;
    host.AttachPlugin(plugin, ZString("Midi"));
    host.SetBlockSize(kBlock);
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.ApplyChannelCounts(false);
    for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(kBlock, 0.0f);
    child.owner = plugin;
    plugin->MIDIProcessor().AddChild(&child);
    // A few blocks run first, so tests must take the frame count as a starting point and not
    // assume 0.
    for (int i = 0; i < 5; ++i) Run();
  }
  void Run() {
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    host.ProcessAudio(ins, outs, kBlock);
  }
  void Schedule(int32_t offset, uint8_t s, uint8_t d1, uint8_t d2) {
    const uint8_t bytes[4] = {s, d1, d2, 0};
    plugin->ScheduleMIDIEvent(offset, bytes);
  }
  MidiHost host;
  MidiPlugin* plugin;
  Child child;
  std::vector<float> inL, inR, outL, outR;
};

TEST(ZAudioPluginMIDI, AQueuedNoteReachesAChildInTheSubBlockAtItsOffset) {
  Rig rig;
  const int64_t start = rig.plugin->frames;
  rig.Schedule(300, 0x90, 60, 100);
  rig.Run();
  ASSERT_EQ(rig.child.seen.size(), 1u);
  EXPECT_EQ(rig.child.seen[0].offset, 300);
  // The block is split at the event: 300 frames are processed, then the note arrives, then the
  // other 212 follow.
  EXPECT_EQ(rig.child.seen[0].framesBefore, start + 300);
  EXPECT_EQ(rig.plugin->MIDIProcessor().GetHeldCount(0, 60), 1);
  EXPECT_EQ(rig.child.GetHeldCount(0, 60), 1);
  // The decoder took the block's transport and the rate of the set-up.
  EXPECT_EQ(rig.plugin->MIDIProcessor().GetSampleRate(), 48000.0);
  EXPECT_EQ(rig.plugin->MIDIProcessor().GetTempo(), rig.plugin->Transport().tempo);
}

TEST(ZAudioPluginMIDI, TheOutputSendsNotesToTheHostAtTheirOffset) {
  Rig rig;
  rig.plugin->sendAt = 5;
  rig.Run();
  ASSERT_EQ(rig.host.sent.size(), 1u);
  EXPECT_EQ(rig.host.sent[0].offset, 5);
  // 0x91 is a note-on for channel index 1, and the velocity of 0.5 goes out as 64.
  EXPECT_EQ(rig.host.sent[0].bytes, (std::array<uint8_t, 4>{0x91, 64, 64, 1}));
}

TEST(ZAudioPluginMIDI, LoadsAndSetUpsEmptyEveryBook) {
  Rig rig;
  rig.Schedule(0, 0x90, 60, 100);
  // Status 0x92 is channel index 2, so the two held notes lie on different channels and the reset
  // has to clear both.
  rig.Schedule(0, 0x92, 64, 100);
  rig.Run();
  ASSERT_EQ(rig.child.GetHeldTotal(), 2);
  ZXMLNode state(ZString("Midisettings"));
  ASSERT_TRUE(rig.plugin->StoreLock(ZXMLStoreContext{ZXMLStoreContext::kSave, &state}));
  ASSERT_TRUE(rig.plugin->StoreLock(ZXMLStoreContext{0, &state}));
  EXPECT_EQ(rig.plugin->MIDIProcessor().GetHeldTotal(), 0);
  EXPECT_EQ(rig.child.GetHeldTotal(), 0);

  // The load has emptied the counts, so a new note is needed to show that Setup empties them too.
  rig.Schedule(0, 0x90, 60, 100);
  rig.Run();
  ASSERT_EQ(rig.child.GetHeldTotal(), 1);
  rig.plugin->Setup();
  EXPECT_EQ(rig.child.GetHeldTotal(), 0);
}

TEST(ZAudioPluginMIDI, BlocksWithMIDIAllocateNothingAfterWarmUp) {
  Rig rig;
  // Without this, growth of the vector would be counted as an allocation of the plug-in.
  rig.child.seen.reserve(1024);  // the probe's own record
  // The first round may allocate while buffers grow; only the second has to stay at 0.
  for (int round = 0; round < 2; ++round) {
    ZAllocationCounter allocations;
    for (int i = 0; i < 8; ++i) {
      // The largest offset is 7 * 47 = 329, inside the block of 512, and no note-off comes before
      // its note-on. Controller 64, the sustain pedal, goes down on odd i and up on even i.
      rig.Schedule(i * 37, uint8_t(0x90 | (i & 3)), uint8_t(40 + i), 90);
      rig.Schedule(i * 41, 0xB0, 64, uint8_t(i % 2 ? 127 : 0));
      rig.Schedule(i * 43, 0xE1, 0, uint8_t(i * 9));
      rig.Schedule(i * 47, uint8_t(0x80 | (i & 3)), uint8_t(40 + i), 0);
      rig.Run();
    }
    if (round == 1) {
      EXPECT_EQ(allocations.Count(), 0);
    }
  }
}

} // namespace
