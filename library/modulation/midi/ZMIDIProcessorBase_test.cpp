// The receiver tree: note books, pedals, all notes off and forwarding to children.
#include "library/core/sync/ZCriticalSection.h"
#include "library/modulation/midi/ZMIDIProcessorBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A receiver that records what reaches its own operations.
class Probe : public ZMIDIProcessorBase {
public:
  // Keeps a copy of the event as it stands after the booking, so a test can read the counts and
  // the held flag of each moment. The base version does nothing, so it need not be called.
  void ProcessNote(ZMIDINoteEvent& e) override { notes.push_back(e); }
  // The name is logged before the base call, here and in the overrides below, so whatever the base
  // operation sets off in this receiver is logged after its cause, as in "mono alloff".
  void ProcessVolume(int32_t o, double t, int8_t c, double v) override {
    log += "volume ";
    ZMIDIProcessorBase::ProcessVolume(o, t, c, v);
  }
  void ProcessPanorama(int32_t o, double t, int8_t c, double v) override {
    log += "panorama ";
    ZMIDIProcessorBase::ProcessPanorama(o, t, c, v);
  }
  void ProcessSustainPedal(int32_t o, double t, int8_t c, bool d, double v) override {
    log += "sustain ";
    ZMIDIProcessorBase::ProcessSustainPedal(o, t, c, d, v);
  }
  void ProcessSostenutoPedal(int32_t o, double t, int8_t c, bool d, double v) override {
    log += "sostenuto ";
    ZMIDIProcessorBase::ProcessSostenutoPedal(o, t, c, d, v);
  }
  void ProcessAllNotesOff(int32_t o, double t) override {
    log += "alloff ";
    ZMIDIProcessorBase::ProcessAllNotesOff(o, t);
  }
  void ProcessMonoMode(int32_t o, double t, int8_t c) override {
    log += "mono ";
    ZMIDIProcessorBase::ProcessMonoMode(o, t, c);
  }
  // Logs the raw controller first; the base then calls the derived operation on the same receiver,
  // so controller 7 alone logs "cc7 volume".
  bool ProcessMIDIController(int32_t o, double t, int8_t c, int8_t n, double v) override {
    log += "cc" + std::to_string(n) + " ";
    return ZMIDIProcessorBase::ProcessMIDIController(o, t, c, n, v);
  }
  // Counts resets from every source: a parent's Reset or ResetAll, and also the Reset that ends
  // all notes off.
  void Reset() override {
    ++resets;
    ZMIDIProcessorBase::Reset();
  }
  // The base is not called, so a program change stops at this receiver and would not reach
  // children of a Probe.
  void ProcessProgramChange(int32_t, double, int8_t, int8_t program) override { programs.push_back(program); }

  // Breaks the books on purpose: more held notes than the channel count says.
  void Corrupt(int32_t channel) { ForceBooks(channel); }

  std::vector<ZMIDINoteEvent> notes;
  std::vector<int> programs;
  std::string log;
  int resets = 0;

private:
  void ForceBooks(int32_t channel);
};

// Leaves note 72 at 2 and the channel at 0. The next note-on makes that 3 and 1, and a channel
// count below the note count is what the books treat as broken.
void Probe::ForceBooks(int32_t channel) {
  // Note 72 held twice, then the channel count alone drops (only a fault gets there).
  ZMIDINoteEvent on{0, 0.0, int8_t(channel), 72, ZMIDINoteEvent::kNoteOn, 1.0};
  // The core call books without forwarding to children, so only this receiver's books are broken;
  // with notify false, ProcessNote is not called either.
  ProcessNotePerformCore(on, false);
  ProcessNotePerformCore(on, false);
  ForceChannelHeldCount(channel, 0);
}

// Offset, time and the three bookkeeping fields stay 0, as the books expect from a producer.
ZMIDINoteEvent Note(int32_t note, bool on, int32_t channel = 0, double velocity = 0.8) {
  ZMIDINoteEvent e;
  e.channel = int8_t(channel);
  e.note = int8_t(note);
  e.kind = on ? ZMIDINoteEvent::kNoteOn : ZMIDINoteEvent::kNoteOff;
  e.value = velocity;
  return e;
}

// The event needs a name because the receiver takes it by reference and writes into it. A fresh
// one for each call keeps counts or filter changes from leaking into the next event.
void Play(ZMIDIProcessorBase& r, int32_t note, bool on, int32_t channel = 0) {
  ZMIDINoteEvent e = Note(note, on, channel);
  r.ProcessNotePerform(e, true);
}

TEST(ZMIDIProcessorBase, TwoNoteOnsNeedTwoNoteOffs) {
  Probe r;
  Play(r, 60, true);
  Play(r, 60, true);
  Play(r, 60, false);
  // A fatal assertion, so the indexing below cannot run past the vector's end. The held count goes
  // 1, 2, 1 over these three events, and the fourth brings it to 0.
  ASSERT_EQ(r.notes.size(), 3u);
  EXPECT_EQ(r.notes[1].noteCount, 2);
  EXPECT_EQ(r.notes[2].noteCount, 1);
  EXPECT_EQ(r.notes[2].channelCount, 1);
  EXPECT_EQ(r.notes[2].held, 0);
  Play(r, 60, false);
  EXPECT_EQ(r.GetHeldCount(0, 60), 0);
  EXPECT_EQ(r.GetHeldTotal(), 0);
}

TEST(ZMIDIProcessorBase, ANoteOffOfANoteNotHeldPassesAsHeld) {
  Probe r;
  Play(r, 64, false);
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].noteCount, 0);
  EXPECT_EQ(r.notes[0].channelCount, 0);
  EXPECT_EQ(r.notes[0].held, 1);
  // Unbalanced note-offs never drive a count below 0.
  Play(r, 64, false);
  Play(r, 64, true);
  // Had the two unmatched note-offs counted, this would be -1; stopping at 0 lets the next note-on
  // count as 1.
  EXPECT_EQ(r.GetHeldCount(0, 64), 1);
}

TEST(ZMIDIProcessorBase, TheSustainPedalHoldsBackNoteOffsUntilItsRelease) {
  Probe r;
  r.ProcessMIDIController(0, 0.0, 0, 64, 0.5);  // exactly the threshold: down
  EXPECT_TRUE(r.IsSustainDown());
  Play(r, 60, true);
  Play(r, 60, false);
  ASSERT_EQ(r.notes.size(), 2u);
  // The note-off still reaches ProcessNote, marked as held, but the held count stays 1 and the
  // deferred count goes to 1. That deferred count is what the pedal release turns into a real
  // note-off.
  EXPECT_EQ(r.notes[1].held, 1);
  EXPECT_EQ(r.GetHeldCount(0, 60), 1);
  EXPECT_EQ(r.GetDeferredNoteTotal(60), 1);
  // The first 123 is the sample offset, not the all-notes-off controller; the emitted note-off
  // must carry it. The value 0.49 lies just under the threshold of 0.5, so the pedal goes up.
  r.ProcessMIDIController(123, 0.0, 0, 64, 0.49);
  ASSERT_EQ(r.notes.size(), 3u);
  const ZMIDINoteEvent& released = r.notes[2];
  EXPECT_EQ(released.kind, ZMIDINoteEvent::kNoteOff);
  EXPECT_EQ(released.note, 60);
  EXPECT_EQ(released.value, 0.0);
  EXPECT_EQ(released.held, 0);
  EXPECT_EQ(released.offset, 123);
  EXPECT_EQ(r.GetHeldCount(0, 60), 0);
  EXPECT_EQ(r.GetDeferredCount(0, 60), 0);
}

TEST(ZMIDIProcessorBase, SostenutoLatchesHeldNotesUntilItsRelease) {
  Probe r;
  Play(r, 60, true);
  // Latches only what is held at this moment, which is note 60. The order matters: pressed after
  // note 62, the pedal would latch that one too.
  r.ProcessSostenutoPedal(0, 0.0, 0, true, 1.0);
  Play(r, 62, true);  // played after the pedal: not latched
  Play(r, 60, false);
  Play(r, 62, false);
  ASSERT_EQ(r.notes.size(), 4u);
  EXPECT_EQ(r.notes[2].held, 1);  // the latched key's own note-off
  EXPECT_EQ(r.notes[3].held, 0);
  r.ProcessSostenutoPedal(0, 0.0, 0, false, 0.0);
  ASSERT_EQ(r.notes.size(), 5u);
  // Note 60 therefore gets two note-offs: its own, marked held, and this one from the release.
  // Note 62 ended with its own and gets no second.
  EXPECT_EQ(r.notes[4].note, 60);
  EXPECT_EQ(r.notes[4].held, 0);
  EXPECT_EQ(r.GetChannelHeldCount(0), 0);
}

TEST(ZMIDIProcessorBase, ANoteLatchedWhileTheSustainIsDownSoundsUntilTheSostenutoRelease) {
  Probe r;
  Play(r, 60, true);
  r.ProcessSostenutoPedal(0, 0.0, 0, true, 1.0);
  r.ProcessSustainPedal(0, 0.0, 0, true, 1.0);
  Play(r, 60, false);
  // Both pedals hold note 60 here. Lifting the sustain must leave it to the latch, so no note-off
  // goes out and the count stays 1 until the sostenuto comes up.
  r.ProcessSustainPedal(0, 0.0, 0, false, 0.0);
  EXPECT_EQ(r.notes.size(), 2u);  // the sustain release emits nothing
  EXPECT_EQ(r.GetHeldCount(0, 60), 1);
  r.ProcessSostenutoPedal(0, 0.0, 0, false, 0.0);
  ASSERT_EQ(r.notes.size(), 3u);
  EXPECT_EQ(r.notes[2].kind, ZMIDINoteEvent::kNoteOff);
  EXPECT_EQ(r.GetHeldCount(0, 60), 0);
}

TEST(ZMIDIProcessorBase, AllNotesOffReleasesEveryHeldNote) {
  Probe r;
  Play(r, 60, true, 0);
  Play(r, 64, true, 0);
  Play(r, 67, true, 5);
  // Drops the three note-ons, so that only the note-offs emitted below are counted.
  r.notes.clear();
  r.ProcessMIDIController(10, 1.5, 0, 123, 1.0);
  ASSERT_EQ(r.notes.size(), 3u);
  for (const ZMIDINoteEvent& e : r.notes) {
    EXPECT_EQ(e.kind, ZMIDINoteEvent::kNoteOff);
    EXPECT_EQ(e.noteCount, 0);
    EXPECT_EQ(e.held, 0);
    EXPECT_EQ(e.time, 1.5);
  }
  // The note-offs come out in channel order, so the one of channel 5 is last.
  EXPECT_EQ(r.notes[2].channel, 5);
  for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(r.GetChannelHeldCount(c), 0);
  EXPECT_EQ(r.GetHeldTotal(), 0);
}

TEST(ZMIDIProcessorBase, AnInconsistentBookResetsEverythingAndDropsTheEvent) {
  Probe r;
  Probe child;
  r.AddChild(&child);
  r.Corrupt(2);
  r.notes.clear();
  const int resets = child.resets;
  // The event reaches the child before the root's own books fail. The recovery has to reset the
  // child as well, or the child would keep a note that the root has dropped.
  Play(r, 72, true, 2);
  EXPECT_TRUE(r.notes.empty());
  EXPECT_GT(child.resets, resets);
  EXPECT_EQ(r.GetHeldCount(2, 72), 0);
  EXPECT_EQ(r.GetHeldTotal(), 0);
}

TEST(ZMIDIProcessorBase, ChildrenGetWhatTheirFlagMaskRangeAndFilterAccept) {
  struct NoHighNotes : ZMIDIFilter {
    bool FilterNote(ZMIDINoteEvent& e) override { return e.note < 80; }
  } filter;
  Probe root, all, masked, ranged, filtered, disabled;
  for (Probe* p : {&all, &masked, &ranged, &filtered, &disabled}) root.AddChild(p);
  masked.SetChannelMask(1u << 3);
  ranged.SetNoteRange(60, 70);
  filtered.SetFilter(&filter);
  // The receiver reads this flag through a pointer, so the owner can switch it later without
  // another call.
  bool off = false;
  disabled.BindEnabledFlag(&off);

  Play(root, 65, true, 3);
  Play(root, 90, true, 0);
  // Note 65 on channel 3 passes every test but the disabled flag. Note 90 on channel 0 fails the
  // mask (bit 3 only), the range 60..70 and the filter (below 80), so only the untested child gets
  // both.
  EXPECT_EQ(all.notes.size(), 2u);
  EXPECT_EQ(masked.notes.size(), 1u);
  EXPECT_EQ(ranged.notes.size(), 1u);
  EXPECT_EQ(filtered.notes.size(), 1u);
  EXPECT_TRUE(disabled.notes.empty());
  // Each child keeps its own books.
  EXPECT_EQ(all.GetHeldCount(0, 90), 1);
  EXPECT_EQ(ranged.GetHeldCount(0, 90), 0);

  // All notes off reaches every child without any test.
  root.ProcessAllNotesOff(0, 0.0);
  EXPECT_NE(disabled.log.find("alloff"), std::string::npos);
  EXPECT_NE(masked.log.find("alloff"), std::string::npos);
  EXPECT_EQ(all.GetHeldTotal(), 0);
}

// A filter may change the note it passes: the children after it, plain ones included, are
// offered the changed note; the root books the changed note too.
TEST(ZMIDIProcessorBase, ANoteAFilterChangesReachesTheLaterChildrenChanged) {
  struct OctaveUpToChannelTwo : ZMIDIFilter {
    bool FilterNote(ZMIDINoteEvent& e) override {
      e.note = int8_t(e.note + 12);
      e.channel = 2;
      return true;
    }
  } filter;
  Probe root, first;
  ZMIDIProcessorBase plain, ranged, masked;
  root.AddChild(&first);
  root.AddChild(&plain);
  root.AddChild(&ranged);
  root.AddChild(&masked);
  first.SetFilter(&filter);
  // The range admits only the changed note 72, while the mask below admits only the original
  // channel 0. Together they show which form of the event the later children are tested with.
  ranged.SetNoteRange(72, 72);
  masked.SetChannelMask(1u << 0);
  Play(root, 60, true);
  ASSERT_EQ(first.notes.size(), 1u);
  EXPECT_EQ(first.notes[0].note, 72);
  EXPECT_EQ(plain.GetHeldCount(2, 72), 1);
  EXPECT_EQ(plain.GetHeldCount(0, 60), 0);
  EXPECT_EQ(ranged.GetHeldCount(2, 72), 1);
  EXPECT_EQ(masked.GetChannelHeldCount(0) + masked.GetChannelHeldCount(2), 0);
  EXPECT_EQ(root.GetHeldCount(2, 72), 1);
  // The note-off passes the same filter and becomes note 72 on channel 2 as well, so it matches
  // the note-on. A filter that changed only note-ons would leave the notes held.
  Play(root, 60, false);
  EXPECT_EQ(plain.GetHeldTotal(), 0);
  EXPECT_EQ(ranged.GetHeldTotal(), 0);
}

TEST(ZMIDIProcessorBase, ChildrenSeeTheSixControllersRawAndDerived) {
  Probe root, child;
  root.AddChild(&child);
  Play(root, 60, true);
  for (int8_t cc : {7, 10, 64, 66, 123, 126}) root.ProcessMIDIController(0, 0.0, 0, cc, 1.0);
  // The child handles the raw controller itself, then gets the derived operation again when the
  // root handles it. For 126 that gives "mono alloff" twice, and a last "alloff" from the root's
  // own all-notes-off.
  EXPECT_EQ(child.log,
            "cc7 volume volume cc10 panorama panorama cc64 sustain sustain cc66 sostenuto sostenuto "
            "cc123 alloff alloff cc126 mono alloff mono alloff alloff ");
  // The same end state as the parent's.
  EXPECT_EQ(child.GetVolume(), root.GetVolume());
  // Still 1.0 although all notes off ended in Reset, which empties the books and lifts the pedals
  // but leaves this value alone.
  EXPECT_EQ(child.GetPanorama(), 1.0);
  EXPECT_EQ(child.IsSustainDown(), root.IsSustainDown());
  EXPECT_EQ(child.GetHeldTotal(), 0);
  EXPECT_EQ(root.GetHeldTotal(), 0);
}

// The forwarding defaults of the receivers that hosted modules sit behind.
TEST(ZMIDIProcessorBase, ForwardingFollowsEnabledFlagsMasksAndFilters) {
  struct NoSostenuto : ZMIDIFilter {
    bool FilterSostenuto(int32_t, double, int8_t, bool, double) override { return false; }
  } filter;
  Probe root, unmasked, disabled, filtered;
  for (Probe* p : {&unmasked, &disabled, &filtered}) root.AddChild(p);
  // All sixteen channels but 5: bit 5 is cleared, which leaves 0xFFDF.
  unmasked.SetChannelMask(0xFFFFu & ~(1u << 5));
  disabled.SetEnabled(false);
  filtered.SetFilter(&filter);

  root.ProcessVolume(0, 0.0, 5, 0.25);
  EXPECT_EQ(unmasked.log.find("volume"), std::string::npos);
  EXPECT_EQ(root.GetVolume(), 0.25);
  const int before = unmasked.resets;
  // A reset has no channel, so the mask is not asked and only the enabled flag decides.
  root.ProcessReset();
  EXPECT_EQ(unmasked.resets, before + 1);
  EXPECT_EQ(disabled.resets, 0);

  // Channel 0 passes the mask. The filter's refusal counts for its own child alone: the root's
  // pedal still goes down, and the other enabled child is told.
  root.ProcessSostenutoPedal(0, 0.0, 0, true, 1.0);
  EXPECT_EQ(filtered.log.find("sostenuto"), std::string::npos);
  EXPECT_TRUE(root.IsSostenutoDown());
  EXPECT_NE(unmasked.log.find("sostenuto"), std::string::npos);
  EXPECT_TRUE(disabled.log.empty());

  Probe alone;
  Play(alone, 50, true);
  alone.ProcessMonoMode(0, 0.0, 0);
  EXPECT_EQ(alone.GetHeldTotal(), 0);
  ASSERT_EQ(alone.notes.size(), 2u);
  EXPECT_EQ(alone.notes[1].kind, ZMIDINoteEvent::kNoteOff);

  Probe lonely;
  lonely.ProcessVolume(0, 0.0, 0, 0.75);
  EXPECT_EQ(lonely.GetVolume(), 0.75);
}

TEST(ZMIDIProcessorBase, TheLockIsReentrantThroughTheNestedOperations) {
  ZCriticalSection lock;
  Probe root, child;
  root.SetLock(&lock);
  child.SetLock(&lock);
  root.AddChild(&child);
  Play(root, 60, true);
  root.ProcessMIDIController(0, 0.0, 0, 64, 1.0);
  Play(root, 60, false);
  root.ProcessMIDIController(0, 0.0, 0, 64, 0.0);
  EXPECT_EQ(child.GetHeldTotal(), 0);
  // Three, not four: the note-on, the held note-off and one release. The child hears the pedal
  // release twice, raw and derived, but the second finds no deferred note left.
  EXPECT_EQ(child.notes.size(), 3u);
}

} // namespace

// A parent books its leading plain children side by side in a table of its own; whatever
// changes the tree (a filter, a lock or a child given to such a child, a second parent,
// removal, either end destroyed) hands the counts over without losing one, and the
// children still booked side by side keep taking notes.
TEST(ZMIDIProcessorBase, PlainChildrenKeepTheirCountsWhileTheTreeChanges) {
  // Makes the protected count public for the checks below.
  struct Root : ZMIDIProcessorBase {
    using ZMIDIProcessorBase::SharedCount;
  };
  auto root = std::make_unique<Root>();
  std::vector<std::unique_ptr<ZMIDIProcessorBase>> kids;
  for (int i = 0; i < 11; ++i) {
    kids.push_back(std::make_unique<ZMIDIProcessorBase>());
    root->AddChild(kids.back().get());
  }
  ASSERT_EQ(root->SharedCount(), 11);  // more than one pass of lanes
  kids[9]->SetChannelMask(0x2u);       // channel 1 only
  // Every child holds note 60 on channel 0 once, and the note a step adds.
  Play(*root, 60, true);
  // Destroyed children are skipped. The channel count must equal the sum of both notes, so a
  // handover that moved note counts but lost channel counts would show.
  auto expectHeld = [&](int32_t note, const std::vector<int32_t>& held) {
    for (size_t i = 0; i < kids.size(); ++i) {
      if (!kids[i]) continue;
      SCOPED_TRACE(testing::Message() << "child " << i << " note " << note);
      EXPECT_EQ(kids[i]->GetHeldCount(0, note), held[i]);
      EXPECT_EQ(kids[i]->GetChannelHeldCount(0), kids[i]->GetHeldCount(0, 60) + kids[i]->GetHeldCount(0, note));
    }
  };
  expectHeld(62, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(kids[9]->GetHeldCount(0, 60), 0);

  ZMIDIFilter passAll;
  ZCriticalSection lock;
  ZMIDIProcessorBase grandchild, otherParent;
  // A removed child stays alive, so unlike a destroyed one it cannot be told by a null pointer.
  bool zeroListed = true;
  struct Step {
    const char* what;
    std::function<void()> change;
    int32_t sharedAfter;
  };
  // The steps run from the back of the list to the front, because the shared run ends at the first
  // child that is not eligible. Each change thus shortens it further: 8, 6, 5, 3, 1.
  const Step steps[] = {
      {"filter on child 8", [&] { kids[8]->SetFilter(&passAll); }, 8},
      {"lock on child 6", [&] { kids[6]->SetLock(&lock); }, 6},
      {"grandchild under child 5", [&] { kids[5]->AddChild(&grandchild); }, 5},
      {"child 3 in a second parent", [&] { otherParent.AddChild(kids[3].get()); }, 3},
      {"child 1 destroyed", [&] { kids[1].reset(); }, 1},
      {"child 0 removed",
       [&] {
         root->RemoveChild(kids[0].get());
         zeroListed = false;
       },
       1},  // child 2 now leads the list
  };
  // Each step plays a note of its own, 62 to 67, so a count left over from one step cannot pass
  // for the next one's.
  int32_t note = 62;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(root->SharedCount(), step.sharedAfter);
    expectHeld(note, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A note-on and its note-off reach the children still listed, shared or not.
    Play(*root, note, true);
    std::vector<int32_t> held(kids.size(), 0);
    // Expects 1 except for destroyed children, child 9, whose mask refuses channel 0, and child 0
    // once it is unlisted.
    for (size_t i = 0; i < kids.size(); ++i) held[i] = kids[i] && i != 9 && (i != 0 || zeroListed) ? 1 : 0;
    expectHeld(note, held);
    Play(*root, note, false);
    ++note;
  }
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i]) {
      // Child 0 counts 1 too: removal hands its count back instead of clearing it.
      EXPECT_EQ(kids[i]->GetHeldCount(0, 60), i == 9 ? 0 : 1) << i;
    }
  // The parent goes first: every child keeps its counts in its own books.
  root.reset();
  for (size_t i = 0; i < kids.size(); ++i) {
    if (!kids[i]) continue;
    EXPECT_EQ(kids[i]->GetHeldCount(0, 60), i == 9 ? 0 : 1) << i;
    // Played straight into the child, so no parent tests its mask. For child 9 this is an
    // unmatched note-off, and its count stays 0.
    Play(*kids[i], 60, false);
    EXPECT_EQ(kids[i]->GetHeldCount(0, 60), 0) << i;
    EXPECT_EQ(kids[i]->GetChannelHeldCount(0), 0) << i;
  }
}
