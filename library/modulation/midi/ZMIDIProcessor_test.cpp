// Raw MIDI decoding: one message becomes one receiver call with its values scaled once.
#include "library/core/sync/ZCriticalSection.h"
#include "library/modulation/midi/ZMIDIProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// Records the calls that reach the root after decoding.
class Recorder : public ZMIDIProcessor {
public:
  // One receiver call in a shape shared by all five kinds. The number field holds the note,
  // controller or program, and a message for a whole channel's aftertouch shows up as note -1.
  // Fields that a kind of call does not have are stored as 0.
  struct Call {
    char what;  // 'n' note, 'a' aftertouch, 'c' controller, 'b' pitch bend, 'p' program
    int32_t offset;
    double time;
    int32_t channel, number;
    int32_t kind;
    double value;
  };
  // Records without calling the base class, so the base's own note handling does not run here.
  // Controllers and pitch bends below are forwarded after recording.
  void ProcessNote(ZMIDINoteEvent& e) override {
    calls.push_back({'n', e.offset, e.time, e.channel, e.note, e.kind, e.value});
  }
  void ProcessAftertouch(ZMIDINoteEvent& e) override {
    calls.push_back({'a', e.offset, e.time, e.channel, e.note, e.kind, e.value});
  }
  bool ProcessMIDIController(int32_t offset, double time, int8_t channel, int8_t controller, double value) override {
    calls.push_back({'c', offset, time, channel, controller, 0, value});
    return ZMIDIProcessor::ProcessMIDIController(offset, time, channel, controller, value);
  }
  void ProcessPitchBend(int32_t offset, double time, int8_t channel, double value) override {
    calls.push_back({'b', offset, time, channel, 0, 0, value});
    ZMIDIProcessor::ProcessPitchBend(offset, time, channel, value);
  }
  void ProcessProgramChange(int32_t offset, double time, int8_t channel, int8_t program) override {
    calls.push_back({'p', offset, time, channel, program, 0, 0.0});
  }
  // Enters through ProcessMIDIEvent with raw bytes, so the overrides above see what the decoder
  // made of them.
  bool Send(uint8_t s, uint8_t d1 = 0, uint8_t d2 = 0, int32_t offset = 0) {
    const uint8_t bytes[4] = {s, d1, d2, 0};
    return ProcessMIDIEvent(offset, bytes);
  }
  std::vector<Call> calls;
};

// Each row gives raw bytes and the first call they must produce. Pitch bend joins 7 bits from each
// data byte: 0x00, 0x40 is 64 * 128 - 8192 = 0, and 0x7F, 0x7F is 16383 - 8192 = 8191, so the top
// stays just under 1. Velocity divides by 127, while controllers and aftertouch subtract 1 first,
// which makes 0 and 1 both give 0.
TEST(ZMIDIProcessor, MessagesBecomeScaledReceiverCalls) {
  struct Case {
    uint8_t s, d1, d2;
    bool result;
    char what;
    int32_t channel, number, kind;
    double value;
  } cases[] = {
      {0x90, 60, 0, true, 'n', 0, 60, 0, 0.0},             // velocity 0: a note-off
      {0x80, 60, 64, true, 'n', 0, 60, 0, 64 / 127.0},
      {0x93, 61, 127, true, 'n', 3, 61, 1, 1.0},
      {0xB0, 20, 1, false, 'c', 0, 20, 0, 0.0},            // 1 gives 0 like 0
      {0xB0, 21, 0, false, 'c', 0, 21, 0, 0.0},
      {0xB0, 22, 127, false, 'c', 0, 22, 0, 1.0},
      {0xB1, 39, 64, false, 'c', 1, 39, 0, 63 / 126.0},    // no pending partner: itself
      {0xE0, 0x00, 0x40, true, 'b', 0, 0, 0, 0.0},
      {0xE0, 0x00, 0x00, true, 'b', 0, 0, 0, -1.0},
      {0xEF, 0x7F, 0x7F, true, 'b', 15, 0, 0, 8191 / 8192.0},
      {0xD0, 1, 0, true, 'a', 0, -1, 2, 0.0},
      {0xD0, 127, 0, true, 'a', 0, -1, 2, 126 / 127.0},
      {0xD0, 0, 0, true, 'a', 0, -1, 2, 0.0},
      {0xA2, 64, 65, true, 'a', 2, 64, 2, 64 / 127.0},
      {0xC4, 0x85, 0, false, 'p', 4, 5, 0, 0.0},          // the program byte is masked
  };
  for (const Case& c : cases) {
    // A new Recorder for each row keeps a half-finished controller pair from carrying over, and
    // makes calls[0] belong to this row.
    Recorder midi;
    SCOPED_TRACE(testing::Message() << std::hex << int(c.s) << " " << int(c.d1) << " " << int(c.d2));
    EXPECT_EQ(midi.Send(c.s, c.d1, c.d2), c.result);
    // Has to be an ASSERT: indexing an empty vector below would be undefined.
    ASSERT_GE(midi.calls.size(), 1u);
    const Recorder::Call& call = midi.calls[0];
    EXPECT_EQ(call.what, c.what);
    EXPECT_EQ(call.channel, c.channel);
    EXPECT_EQ(call.number, c.number);
    EXPECT_EQ(call.kind, c.kind);
    EXPECT_DOUBLE_EQ(call.value, c.value);
  }
}

// Controller 39 is the fine half of controller 7, 32 numbers below it. The coarse half is reported
// at once as (100 - 1) / 126; the fine half then gives a second call, again under number 7, with
// (12800 + 64 - 1) / 16382, about 0.785. The full pair 127, 127 would be 16383 and so give exactly
// 1.
TEST(ZMIDIProcessor, FourteenBitControllersPairAcrossMessages) {
  Recorder midi;
  midi.Send(0xB0, 7, 100);
  midi.Send(0xB0, 39, 64);
  ASSERT_EQ(midi.calls.size(), 2u);
  EXPECT_EQ(midi.calls[0].number, 7);
  EXPECT_DOUBLE_EQ(midi.calls[0].value, 99 / 126.0);
  EXPECT_EQ(midi.calls[1].number, 7);
  EXPECT_DOUBLE_EQ(midi.calls[1].value, (100 * 128 + 64 - 1) / 16382.0);
  EXPECT_DOUBLE_EQ(midi.GetVolume(), (100 * 128 + 64 - 1) / 16382.0);
  // The pair is complete: a second 39 stands alone.
  midi.Send(0xB0, 39, 64);
  EXPECT_EQ(midi.calls[2].number, 39);
  // Another most-significant controller in between breaks the pair.
  midi.Send(0xB0, 7, 1);
  // Controller 8 takes the place of 7 as the pending coarse half, so the 39 that follows finds no
  // partner and keeps its own number.
  midi.Send(0xB0, 8, 1);
  midi.Send(0xB0, 39, 1);
  EXPECT_EQ(midi.calls.back().number, 39);
}

TEST(ZMIDIProcessor, BankSelectIsKeptPerChannel) {
  Recorder midi;
  midi.Send(0xB5, 0, 3);
  // Bank numbers stay unscaled integers. The coarse half alone reads as 3, and only the fine half
  // on controller 32 turns it into 3 * 128 + 2 = 386.
  EXPECT_EQ(midi.GetBankSelect(5), 3);
  midi.Send(0xB5, 32, 2);
  EXPECT_EQ(midi.GetBankSelect(5), 3 * 128 + 2);
  EXPECT_EQ(midi.GetBankSelect(0), 0);
}

TEST(ZMIDIProcessor, SystemMessagesAndLoneDataBytesCallNothing) {
  Recorder midi;
  EXPECT_FALSE(midi.Send(0xF8));
  EXPECT_FALSE(midi.Send(0xF0, 1, 2));
  EXPECT_FALSE(midi.Send(0x40, 60, 100));  // running status is not supported
  EXPECT_FALSE(midi.ProcessMIDIEvent(0, nullptr));
  EXPECT_TRUE(midi.calls.empty());
}

// At 44100 Hz, 441 samples are 0.01 s, and 120 beats per minute are 2 beats per second, so the
// event lies 0.02 beats after the block's start at beat 8.
TEST(ZMIDIProcessor, EventsGetTheirTimeInBeatsFromTheBlockTransport) {
  Recorder midi;
  midi.SetTransport(120.0, 8.0, 8.0, 352800, 4, 4, -1.0, -1.0, 1);
  midi.SetSampleRate(44100.0);
  midi.Send(0x90, 60, 100, 441);
  ASSERT_EQ(midi.calls.size(), 1u);
  EXPECT_EQ(midi.calls[0].offset, 441);
  EXPECT_DOUBLE_EQ(midi.calls[0].time, 8.02);
}

TEST(ZMIDIOutput, SendNoteBuildsTheFourBytes) {
  struct Capture : ZMIDIOutput {
    void Send(int32_t offset, const uint8_t* bytes) override {
      at = offset;
      for (int i = 0; i < 4; ++i) sent[i] = bytes[i];
    }
    int32_t at = -1;
    uint8_t sent[4] = {};
  } output;
  output.SendNote(12, 2, 60, 0.5, true);
  EXPECT_EQ(output.at, 12);
  EXPECT_EQ(output.sent[0], 0x92);
  EXPECT_EQ(output.sent[1], 60);
  EXPECT_EQ(output.sent[2], 64);
  EXPECT_EQ(output.sent[3], 1);
  output.SendNote(0, 15, 127, 1.0, false);
  EXPECT_EQ(output.sent[0], 0x8F);
  EXPECT_EQ(output.sent[2], 127);
}

// A parent does a plain receiver's part itself instead of calling it, and a root of
// exactly ZMIDIProcessor calls its own operations directly; receivers of derived classes
// that override nothing must end up in exactly the same state through the calls. Two
// trees, alike but for the classes of their root and children, get the same stream.
class Derived : public ZMIDIProcessorBase {};
class DerivedRoot : public ZMIDIProcessor {};

// Lives on the heap and must stay at its address, because the processors are given raw pointers to
// the flag, filter, lock, grandchild and children it owns.
struct Tree {
  // Child 0 keeps its default settings; each other child gets one special setting, so a difference
  // at one index points to the feature behind it.
  template <class Child, class Root>
  static std::unique_ptr<Tree> Make() {
    auto tree = std::make_unique<Tree>();
    tree->root = std::make_unique<Root>();
    for (auto& child : tree->children) child = std::make_unique<Child>();
    for (auto& child : tree->children) tree->root->AddChild(child.get());
    tree->children[1]->SetChannelMask(0x0005u);
    tree->children[2]->SetNoteRange(48, 72);
    tree->children[3]->BindEnabledFlag(&tree->off);
    tree->children[4]->SetFilter(&tree->filter);
    tree->children[5]->AddChild(&tree->grandchild);
    tree->children[6]->SetLock(&tree->lock);
    tree->children[7]->SetSustainEnabled(false);
    return tree;
  }
  // Keeps high notes and channel 1's pitch bends and controllers from its child.
  struct Filter : ZMIDIFilter {
    // Returning true lets the event through. The stream's notes run from 40 to 89, so both
    // outcomes occur.
    bool FilterNote(ZMIDINoteEvent& e) override { return e.note < 80; }
    bool FilterPitchBend(int32_t, double, int8_t channel, double) override { return channel != 1; }
    bool FilterController(int32_t, double, int8_t channel, int8_t, double) override { return channel != 1; }
  };
  std::unique_ptr<ZMIDIProcessor> root;
  std::array<std::unique_ptr<ZMIDIProcessorBase>, 8> children;
  ZMIDIProcessorBase grandchild;
  ZCriticalSection lock;
  Filter filter;
  bool off = false;
};

// Compares doubles exactly, since both trees must do the same arithmetic. A failing ASSERT leaves
// only this function, and the caller goes on. The child argument is just a label: 100 stands for
// the root and 99 for the grandchild.
void ExpectSameState(const ZMIDIProcessorBase& a, const ZMIDIProcessorBase& b, size_t child) {
  SCOPED_TRACE(testing::Message() << "child " << child);
  EXPECT_EQ(a.GetVolume(), b.GetVolume());
  EXPECT_EQ(a.GetPanorama(), b.GetPanorama());
  EXPECT_EQ(a.GetPitchBend(), b.GetPitchBend());
  EXPECT_EQ(a.IsSustainDown(), b.IsSustainDown());
  EXPECT_EQ(a.IsSostenutoDown(), b.IsSostenutoDown());
  for (int32_t c = 0; c < ZMIDIProcessorBase::kChannels; ++c) {
    ASSERT_EQ(a.GetChannelHeldCount(c), b.GetChannelHeldCount(c)) << "channel " << c;
    for (int32_t n = 0; n < ZMIDIProcessorBase::kNotes; ++n) {
      ASSERT_EQ(a.GetHeldCount(c, n), b.GetHeldCount(c, n)) << c << "/" << n;
      ASSERT_EQ(a.GetDeferredCount(c, n), b.GetDeferredCount(c, n)) << c << "/" << n;
      ASSERT_EQ(a.GetLatchCount(c, n), b.GetLatchCount(c, n)) << c << "/" << n;
    }
  }
}

TEST(ZMIDIProcessor, PlainChildrenEndAsChildrenOfADerivedClassDo) {
  auto plain = Tree::Make<ZMIDIProcessorBase, ZMIDIProcessor>();
  auto derived = Tree::Make<Derived, DerivedRoot>();
  uint32_t state = 99;
  auto next = [&] {
    // The fixed seed repeats the same stream on each run. The shift drops the lowest bits, which
    // have short periods in a generator of this type.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  static constexpr uint8_t kControllers[] = {1, 7, 10, 64, 66, 123, 126, 0, 32};
  int checkpointsWithLatches = 0, checkpointsWithDeferred = 0;
  for (int i = 0; i < 20000; ++i) {
    const uint8_t channel = uint8_t(next() % 3);
    const uint8_t note = uint8_t(40 + next() % 50);
    std::array<uint8_t, 4> m{};
    switch (next() % 10) {
      case 0: case 1: case 2: m = {uint8_t(0x90 | channel), note, uint8_t(next() % 128), 0}; break;
      case 3: case 4: m = {uint8_t(0x80 | channel), note, 64, 0}; break;
      case 5: m = {uint8_t(0xB0 | channel), kControllers[next() % 9], uint8_t(next() % 128), 0}; break;
      case 6: m = {uint8_t(0xE0 | channel), uint8_t(next() % 128), uint8_t(next() % 128), 0}; break;
      case 7: m = {uint8_t(0xA0 | channel), note, uint8_t(next() % 128), 0}; break;
      case 8: m = {uint8_t(0xD0 | channel), uint8_t(next() % 128), 0, 0}; break;
      default: m = {uint8_t(0xC0 | channel), uint8_t(next() % 128), 0, 0}; break;
    }
    // The disabled child wakes up now and then, the ranged one is switched off and on, the
    // masked one changes its channels.
    if (i % 997 == 0) plain->off = derived->off = !plain->off;
    // These switches also act at i = 0, before the first message. Both trees must change at the
    // same message, or their states would rightly differ.
    if (i % 1201 == 0) {
      plain->children[2]->SetEnabled(!plain->children[2]->IsEnabled());
      derived->children[2]->SetEnabled(!derived->children[2]->IsEnabled());
    }
    if (i % 1499 == 0) {
      // Drawn once for both trees; a second draw would give them different masks.
      const uint32_t mask = 1u << (next() % 3);
      plain->children[1]->SetChannelMask(mask);
      derived->children[1]->SetChannelMask(mask);
    }
    ASSERT_EQ(plain->root->ProcessMIDIEvent(0, m.data()), derived->root->ProcessMIDIEvent(0, m.data())) << i;
    // State is compared at 41 checkpoints, every 500th message and the last, as each comparison
    // walks all channels and notes. Return values are compared for every message.
    if (i % 500 != 0 && i != 19999) continue;
    ExpectSameState(*plain->root, *derived->root, 100);
    for (size_t c = 0; c < plain->children.size(); ++c) ExpectSameState(*plain->children[c], *derived->children[c], c);
    int32_t latches = 0, deferred = 0;
    for (int32_t n = 0; n < ZMIDIProcessorBase::kNotes; ++n) {
      deferred += plain->children[0]->GetDeferredNoteTotal(n);
      for (int32_t c = 0; c < 3; ++c) latches += plain->children[0]->GetLatchCount(c, n);
    }
    // Adds 0 or 1, so this counts checkpoints with a latch, not latches.
    checkpointsWithLatches += latches > 0;
    checkpointsWithDeferred += deferred > 0;
  }
  ExpectSameState(plain->grandchild, derived->grandchild, 99);
  // The stream did reach the pedal books, not only the plain note path.
  EXPECT_GT(checkpointsWithLatches, 0);
  EXPECT_GT(checkpointsWithDeferred, 0);
}

} // namespace
