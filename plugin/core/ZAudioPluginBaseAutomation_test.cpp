/*
 * Drives the plug-in base's scheduling of host, editor, controller and MIDI input and compares the
 * result with expected ramps, queue entries and host calls. A parameter change goes in, PointsOf
 * reads the ramp it left pending, and RunBlock plays that ramp into the processing value. Many
 * tests turn on two values of one parameter: GetAutomationValue moves as soon as a host change is
 * accepted, GetNormalized follows when a block runs. The thread tests make locks busy so that
 * changes are kept; ApplyPendingHostChanges must then come before RunBlock for a kept change to
 * land in that block.
 */
#include "plugin/core/ZAudioPluginBase.h"

#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/platform/testing/ZDrivenAudioThread.h"
#include "library/platform/testing/ZTestEnvironment.h"
#include "plugin/core/testing/ZLockHolder.h"
#include "plugin/core/testing/ZRecordingHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Given as an offset, it means a change without a position, which is scheduled as a point at the
// end of the block.
constexpr int32_t kEnd = ZAutomationEvent::kEndOfBlock;
using Points = std::vector<std::pair<int32_t, double>>;

// Copies the pending ramp as (time, value) pairs, so that it compares with a literal list. No
// pending event gives an empty list, which is how tests check that nothing was scheduled.
Points PointsOf(const ZAudioPluginBase& plugin, int32_t index) {
  Points points;
  if (const ZAutomationEvent* event = plugin.PendingAutomation().Find(index))
    for (int32_t i = 0; i < event->count; ++i) points.push_back({event->points[i].time, event->points[i].value});
  return points;
}

// Runs one block of `frames` as the sub-block driver does, under the parameter lock.
void RunBlock(ZAudioPluginBase& plugin, int32_t frames) {
  plugin.ParameterLock().Lock(true, true, false);
  int32_t maximum = frames;
  int32_t next = plugin.InterpolationPrepare(frames, maximum, frames);
  for (int32_t left = frames; left > 0;) {
    // A sub-block may be longer than what is left of the block, so it is cut to fit and `left`
    // ends at exactly 0. The loop needs every returned length to be at least 1.
    const int32_t length = std::min(next, left);
    next = plugin.InterpolationProcess(length, maximum);
    left -= length;
  }
  plugin.InterpolationFinish();
  plugin.ParameterLock().Unlock(true);
}

class ZAudioPluginBaseAutomation : public ::testing::Test {
protected:
  void SetUp() override {
    // The host is linked before the parameters are prepared, as in the other tests here.
    // StartBlocks has to precede the changes: a plug-in that has not processed yet sets host
    // changes at once and leaves no ramp to look at.
    host.LinkPlugin(&plugin);
    plugin.PrepareParameters();
    plugin.StartBlocks();
  }

  ZTestGains plugin{3};
  // Declared after the plug-in, so it is destroyed first, while the plug-in it is linked to still
  // exists.
  ZRecordingHost host;
};

TEST_F(ZAudioPluginBaseAutomation, HostOffsetsBecomeEventTimes) {
  struct Case {
    int32_t factor, timeOffset, offset, time;
  };
  // The event time is offset * factor + timeOffset, so 100 * 4 + 6 = 406. In the last row
  // 0x40000000 * 8 exceeds 32 bits: it is clamped, then held one below the end marker. The marker
  // itself is never scaled.
  const Case cases[] = {
      {1, 0, 100, 100},
      {4, 6, 100, 406},        // 4x oversampling, half of a 3-sample latency x 4
      {2, 0, kEnd, kEnd},      // no position: the end of the block
      {8, 0, 0x40000000, kEnd - 1},  // saturated, still a position
  };
  for (const Case& c : cases) {
    ZTestGains gains(1);
    gains.PrepareParameters();
    gains.StartBlocks();
    gains.SetEventTiming(c.factor, c.timeOffset);
    gains.SetParameterFromHost(c.offset, 0, 0.75);
    // A new ramp starts at time 0 from the current processing value, 0.5 here, and the change
    // becomes its second point.
    EXPECT_EQ(PointsOf(gains, 0), (Points{{0, 0.5}, {c.time, 0.75}})) << c.offset;
    EXPECT_EQ(gains.HasUnscheduledEvent(), c.offset == kEnd);
    EXPECT_DOUBLE_EQ(gains.gains[0].GetAutomationValue(), 0.75);
    EXPECT_EQ(gains.gains[0].GetNormalized(), 0.5);  // until the block runs
  }
}

TEST_F(ZAudioPluginBaseAutomation, SomeHostChangesApplyAtOnce) {
  struct Case {
    const char* what;
    int32_t offset;
    bool immediateFlag, sampleAccurate, asleep, processed;
  };
  // Each row trips one condition. The immediate flag and the missing first block are caught in
  // ApplyHostChange, the other three in ScheduleEdited. Offset 64 would leave a pending ramp if
  // none of them held.
  const Case cases[] = {
      {"offset 0", 0, false, true, false, true},
      {"immediate parameter", 64, true, true, false, true},
      {"sample-accurate events off", 64, false, false, false, true},
      {"asleep", 64, false, true, true, true},
      {"before the first block", 64, false, true, false, false},
  };
  for (const Case& c : cases) {
    ZTestGains gains(1);
    gains.gains[0].SetFlag(ZParameterBase::kImmediate, c.immediateFlag);
    gains.PrepareParameters();
    gains.SetNotYetProcessed(!c.processed);
    gains.SetSampleAccurateEvents(c.sampleAccurate);
    gains.SetAsleep(c.asleep);
    gains.SetParameterFromHost(c.offset, 0, 0.25);
    EXPECT_DOUBLE_EQ(gains.gains[0].GetNormalized(), 0.25) << c.what;
    EXPECT_TRUE(gains.PendingAutomation().IsEmpty()) << c.what;
  }
}

TEST_F(ZAudioPluginBaseAutomation, ChangesOfOneParameterMergeIntoOneRamp) {
  const double a = 0.1, b = 0.2, c = 0.3, d = 0.4;
  struct Case {
    const char* what;
    Points changes;
    Points points;
  };
  // In the step case the search stops at point 1 (time 100); a point follows it, so the new one
  // goes to slot 2 over {200, b}. With only two points nothing follows, so slot 1 itself is
  // overwritten. The last row differs by 5e-9, below the 1e-8 step, and no ramp is pending yet, so
  // none is started.
  const Case cases[] = {
      {"later points follow", {{100, a}, {200, b}}, {{0, 0.5}, {100, a}, {200, b}}},
      {"the last point is overwritten", {{100, a}, {100, b}}, {{0, 0.5}, {100, b}}},
      {"an inner point is followed: a step", {{100, a}, {200, b}, {100, c}}, {{0, 0.5}, {100, a}, {100, c}}},
      {"an earlier point drops the later ones", {{100, a}, {200, b}, {300, c}, {150, d}}, {{0, 0.5}, {100, a}, {150, d}}},
      {"no position replaces the ramp", {{100, a}, {200, b}, {kEnd, c}}, {{0, 0.5}, {kEnd, c}}},
      {"a position replaces no position", {{kEnd, c}, {100, a}}, {{0, 0.5}, {100, a}}},
      {"an unchanged value schedules nothing", {{100, 0.5 + 5e-9}}, {}},
  };
  for (const Case& k : cases) {
    ZTestGains gains(1);
    gains.PrepareParameters();
    gains.StartBlocks();
    for (const auto& [time, value] : k.changes) gains.SetParameterEdited(time, 0, value);
    EXPECT_EQ(PointsOf(gains, 0), k.points) << k.what;
    // Further changes find the pending event by its index and extend it, so one parameter never
    // takes a second event.
    EXPECT_LE(gains.PendingAutomation().Count(), 1) << k.what;
  }
}

TEST_F(ZAudioPluginBaseAutomation, AFullRampReplacesItsLastPoint) {
  // The start point and the first 63 changes fill the 64 slots. Changes 64 to 70 each overwrite
  // the last slot, so time 620 stays in slot 62 and slot 63 ends with time 700.
  for (int32_t i = 1; i <= 70; ++i) plugin.SetParameterEdited(10 * i, 0, i / 100.0);
  const Points points = PointsOf(plugin, 0);
  ASSERT_EQ(points.size(), 64u);
  EXPECT_EQ(points[62], std::make_pair(620, 0.62));
  EXPECT_EQ(points[63], std::make_pair(700, 0.70));
  // An earlier time still shortens the ramp.
  plugin.SetParameterEdited(15, 0, 0.9);
  EXPECT_EQ(PointsOf(plugin, 0), (Points{{0, 0.5}, {10, 0.01}, {15, 0.9}}));
}

TEST_F(ZAudioPluginBaseAutomation, IndexesOutsideTheHostCountAreIgnored) {
  ZTestGains gains(3);
  // Hiding the last gain leaves a host count of 2 in a table of 3, so index 2 exists but is out of
  // the host's reach.
  gains.gains[2].SetFlag(ZParameterBase::kHostExposed, false);
  ZRecordingHost adapter;
  adapter.LinkPlugin(&gains);
  gains.PrepareParameters();
  ASSERT_EQ(gains.GetHostParameterCount(), 2);
  for (int32_t index : {-1, 2, 3, 1000}) gains.SetParameterFromHost(0, index, 0.9);
  for (ZParameterNumber& gain : gains.gains) EXPECT_EQ(gain.GetAutomationValue(), 0.5);

  // A plug-in without an adapter (a hosted module) takes every index of its table.
  ZTestGains module(3);
  // The gain is hidden here as well: the host count limits changes only when there is a host
  // interface.
  module.gains[2].SetFlag(ZParameterBase::kHostExposed, false);
  module.PrepareParameters();
  module.SetParameterFromHost(0, 2, 0.9);
  EXPECT_DOUBLE_EQ(module.gains[2].GetAutomationValue(), 0.9);
}

// An engine listing a hosted module's parameter: host changes go to the module.
class Engine : public ZAudioPluginBase {
public:
  explicit Engine(ZTestGains& module) : ZAudioPluginBase("Engine"), module_(module) {}
  // Lists the module's own table entries, so the module must have prepared its parameters before
  // the engine prepares its own.
  void CreateParameters() override {
    for (int32_t i = 0; i < module_.GetParameterCount(); ++i) AddForeignParameter(*module_.ParameterTable().EntryAt(i), ZString("Delay"));
  }

private:
  // Held by reference: the module has to outlive the engine, so tests declare it first.
  ZTestGains& module_;
};

using LockHolder = ZLockHolder;

TEST_F(ZAudioPluginBaseAutomation, ChangesOfAHostedModulesParameterAreItsOwn) {
  ZTestGains module(2);
  module.PrepareParameters();
  module.StartBlocks();
  Engine engine(module);
  ZRecordingHost adapter;
  adapter.LinkPlugin(&engine);
  engine.PrepareParameters();
  // The engine finds a foreign entry and passes the change to its owner under the owner's table
  // index. That happens before the engine's own not-yet-processed check, so the engine needs no
  // StartBlocks; the module does, or it would set the value without a ramp.
  engine.SetParameterFromHost(32, 1, 0.8);
  EXPECT_DOUBLE_EQ(module.gains[1].GetAutomationValue(), 0.8);
  EXPECT_EQ(PointsOf(module, 1), (Points{{0, 0.5}, {32, 0.8}}));
  EXPECT_TRUE(engine.PendingAutomation().IsEmpty());
}

// A host write to the alias while the engine's blocks run on another thread: with the
// table free the module's value moves at once; with it busy the write reads back from
// the engine and a save sets it; either way the next block moves the module's processing.
TEST_F(ZAudioPluginBaseAutomation, AHostWriteToAnAliasWhileBlocksRunSetsTheOwnersValue) {
  ZFakeClock clock(100000);
  ZTestGains module(2);
  module.PrepareParameters();
  module.StartBlocks();
  Engine engine(module);
  ZRecordingHost adapter;
  adapter.LinkPlugin(&engine);
  engine.PrepareParameters();
  engine.SetNotYetProcessed(false);
  ZDrivenAudioThread audio(clock, [&] {
    const ZAudioPluginBase::HostCall call;
    engine.NoteBlockStart(ZClock::Now());
    engine.ApplyPendingHostChanges();
    RunBlock(module, 64);
  });
  // The first block makes the audio thread the latest one to run blocks. Without it the write
  // below would count as coming from no foreign thread and be applied directly instead of being
  // kept.
  audio.Run(1);
  engine.SetParameterFromHost(kEnd, 1, 0.8);
  EXPECT_DOUBLE_EQ(module.gains[1].GetAutomationValue(), 0.8) << "table free";
  // The value was already set to 0.8 by the write, so setting it again reports no change. The kept
  // change is applied with `force`, which schedules the ramp all the same.
  audio.Run(1);
  EXPECT_NEAR(module.gains[1].GetNormalized(), 0.8, 1e-12);
  {
    LockHolder busy(engine.TableLock());
    engine.SetParameterFromHost(kEnd, 1, 0.3);
    double parked = 0.0;
    EXPECT_TRUE(engine.ParkedHostValue(1, parked));
    EXPECT_DOUBLE_EQ(parked, 0.3);
    EXPECT_DOUBLE_EQ(engine.KnownHostValue(1), 0.3);
    // The block's try for the table lock fails, so the change stays in its slot and the module's
    // processing stays at 0.8.
    audio.Run(1);
    EXPECT_NEAR(module.gains[1].GetNormalized(), 0.8, 1e-12) << "applied through a busy table";
  }
  // Sets the value but only peeks at the slot, so the change is still kept and the next block can
  // move the processing.
  engine.SetParkedHostValues();
  EXPECT_DOUBLE_EQ(module.gains[1].GetAutomationValue(), 0.3) << "table free again";
  audio.Run(1);
  EXPECT_NEAR(module.gains[1].GetNormalized(), 0.3, 1e-12);
  double parked;
  EXPECT_FALSE(engine.ParkedHostValue(1, parked)) << "applied";
}

TEST_F(ZAudioPluginBaseAutomation, ControllerChangesFollowTheBlocks) {
  ZFakeClock clock(100000);
  plugin.SetControllerDelay(882);
  // Exactly 1024 ms old is the oldest block start that still counts as running; one millisecond
  // more, below, is too old.
  plugin.SetProcessingTimeStamp(clock.Milliseconds() - 1024);
  plugin.SetParameterFromController(0, 0.3);
  EXPECT_EQ(PointsOf(plugin, 0), (Points{{0, 0.5}, {882, 0.3}}));
  EXPECT_EQ(plugin.gains[0].GetAutomationValue(), 0.5);  // only the processing value

  // Blocks stopped: the pending ramp is dropped and the value set at once.
  clock.Advance(1);
  plugin.SetParameterFromController(0, 0.7);
  EXPECT_TRUE(plugin.PendingAutomation().IsEmpty());
  EXPECT_DOUBLE_EQ(plugin.gains[0].GetNormalized(), 0.7);
  plugin.SetParameterFromController(99, 0.7);  // outside the table: nothing
}

TEST_F(ZAudioPluginBaseAutomation, CancelFreesTheRampForReuse) {
  plugin.SetParameterEdited(100, 1, 0.9);
  plugin.SetParameterEdited(100, 2, 0.9);
  // The ramp goes back to the free list without having been played, so the processing value stays
  // at 0.5.
  plugin.CancelScheduledAutomation(1);
  EXPECT_EQ(PointsOf(plugin, 1), Points{});
  EXPECT_EQ(PointsOf(plugin, 2).size(), 2u);
  EXPECT_DOUBLE_EQ(plugin.gains[1].GetNormalized(), 0.5);
  plugin.CancelScheduledAutomation(7);  // nothing pending there
  EXPECT_EQ(plugin.PendingAutomation().Count(), 1);
}

TEST_F(ZAudioPluginBaseAutomation, EditorChangesReachTheHostButNotItsEcho) {
  host.echo = true;
  plugin.gains[0].SetNormalized(0.5);
  plugin.ParameterValueChanged(0, 0.75);
  EXPECT_EQ(host.Calls(), (std::vector<ZRecordingHost::Call>{{"begin", 0, 0.0}, {"automate", 0, 0.75}}));
  // Reporting 0.75 does not set the parameter, so any value other than 0.5 here would have come
  // from the echo.
  EXPECT_EQ(plugin.gains[0].GetAutomationValue(), 0.5);  // the echo changed nothing
  EXPECT_EQ(plugin.AutomationSuspendCounter().load(), 0);

  // Outside a send the host's changes arrive.
  host.HostParameterChanged(0, 0, 1.5);
  EXPECT_EQ(plugin.gains[0].GetAutomationValue(), 1.0);  // clamped
}

TEST_F(ZAudioPluginBaseAutomation, MIDIEventsQueueAtTheirEventTime) {
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  const uint8_t cc[4] = {0xB0, 1, 64, 1};
  plugin.SetEventTiming(2, 5);
  plugin.ScheduleMIDIEvent(10, noteOn);
  plugin.ScheduleMIDIEvent(0, cc);
  plugin.ScheduleMIDIEvent(0x7fffffff, noteOn);  // saturates
  ZMIDIQueue& queue = plugin.MIDIQueue();
  ASSERT_EQ(queue.Count(), 3);
  // 10 * 2 + 5 = 25 and 0 * 2 + 5 = 5. Events stay in order of arrival, not of time: the one at 5
  // comes second.
  EXPECT_EQ(queue[0].time, 25);
  EXPECT_EQ(queue[1].time, 5);
  EXPECT_EQ(queue[1].bytes[3], 1);
  EXPECT_EQ(queue[2].time, INT32_MAX);
  EXPECT_TRUE(host.Calls().empty());

  // Thru: the host gets the event first, with the host's offset.
  plugin.SetMIDIThru(true);
  plugin.ScheduleMIDIEvent(3, cc);
  EXPECT_EQ(host.Calls(), (std::vector<ZRecordingHost::Call>{{"midi", 3, double(0xB0)}}));
  EXPECT_EQ(queue.Count(), 4);

  // Immediate events: nothing is queued or passed on.
  plugin.SetImmediateEvents(1);
  // The immediate-events check comes before the thru branch, so the host gets nothing even though
  // thru is still on.
  plugin.ScheduleMIDIEvent(3, cc);
  EXPECT_EQ(queue.Count(), 4);
  EXPECT_EQ(host.Calls().size(), 1u);
}

TEST_F(ZAudioPluginBaseAutomation, AFullMIDIQueueKeepsItsNoteOffs) {
  const uint8_t noteOn[4] = {0x90, 60, 100, 0};
  const uint8_t noteOff[4] = {0x80, 60, 0, 0};
  ZMIDIQueue& queue = plugin.MIDIQueue();
  // Ten more note-ons than the queue holds: the surplus is dropped and the entries already queued
  // keep their places.
  for (int32_t i = 0; i < ZMIDIQueue::kMaxEntries + 10; ++i) plugin.ScheduleMIDIEvent(i, noteOn);
  EXPECT_EQ(queue.Count(), ZMIDIQueue::kMaxEntries);
  EXPECT_EQ(queue[0].time, 0);  // the oldest survive
  // The note-off takes the place of the last note-on, and the entry before it is untouched. A lost
  // note-off would leave its note sounding.
  plugin.ScheduleMIDIEvent(5000, noteOff);
  EXPECT_EQ(queue.Count(), ZMIDIQueue::kMaxEntries);
  EXPECT_EQ(queue[ZMIDIQueue::kMaxEntries - 1].time, 5000);
  EXPECT_EQ(queue[ZMIDIQueue::kMaxEntries - 2].time, ZMIDIQueue::kMaxEntries - 2);
}

TEST_F(ZAudioPluginBaseAutomation, TouchesReachTheAdapterAndThePlugin) {
  struct Touching : ZTestGains {
    Touching() : ZTestGains(2) {}
    void OnParameterTouchBegin(int32_t index, double value) override { seen.push_back({"begin", index, value}); }
    void OnParameterTouchEnd(int32_t index, double value) override { seen.push_back({"end", index, value}); }
    bool OnParameterContextMenu(int32_t index, ZControl*) override {
      seen.push_back({"menu", index, 0.0});
      return true;
    }
    std::vector<ZRecordingHost::Call> seen;
  };
  Touching touching;
  ZRecordingHost adapter;
  adapter.LinkPlugin(&touching);
  touching.PrepareParameters();
  touching.gains[1].SetValueNormalized(0.25);

  ZParameterTouchEvent begin{nullptr, ZParameterTouchEvent::kBegin, 0};
  touching.TouchAutomation(1, begin);
  // Through the parameter's touch event, as editor controls raise it.
  touching.gains[1].OrderedEvent().ExecuteImmediately({nullptr, &touching.gains[1], ZParameterTouchEvent::kEnd, 0});
  ZParameterTouchEvent outside{nullptr, ZParameterTouchEvent::kBegin, 0};
  // Index 9 has no parameter, so the plug-in is told with the value 0.0, while the adapter records
  // no call.
  touching.TouchAutomation(9, outside);
  EXPECT_EQ(touching.seen, (std::vector<ZRecordingHost::Call>{{"begin", 1, 0.25}, {"end", 1, 0.25}, {"begin", 9, 0.0}}));
  EXPECT_EQ(adapter.Calls(), (std::vector<ZRecordingHost::Call>{{"begin", 1, 0.0}, {"end", 1, 0.0}}));

  // A context click opens the menu without a modifier key, or with one when the option
  // asks for it.
  struct Click {
    bool needsModifier;
    uint8_t modifiers;
    bool opens;
  };
  // The menu opens when "a modifier is down" equals "a modifier is needed". 0x10 and 0x40 are in
  // the modifier mask, 0x01 is not: it counts as no modifier and the last row stays closed.
  const Click clicks[] = {{false, 0, true}, {false, 0x10, false}, {true, 0, false}, {true, 0x40, true}, {true, 0x01, false}};
  for (const Click& c : clicks) {
    touching.seen.clear();
    ZAudioPluginBase::SetContextMenuNeedsModifier(c.needsModifier);
    ZParameterTouchEvent click{nullptr, ZParameterTouchEvent::kContextClick, c.modifiers};
    touching.TouchAutomation(0, click);
    EXPECT_EQ(touching.seen.size(), c.opens ? 1u : 0u) << int(c.modifiers) << c.needsModifier;
    // The event is passed by reference, and its changed kind tells the control that the click was
    // handled.
    EXPECT_EQ(click.kind, c.opens ? ZParameterTouchEvent::kHandled : ZParameterTouchEvent::kContextClick);
  }
  // The option is shared by all plug-ins in the process, so it is put back for the tests that
  // follow.
  ZAudioPluginBase::SetContextMenuNeedsModifier(false);
}

TEST_F(ZAudioPluginBaseAutomation, SendAllAutomationResendsWhatMoved) {
  plugin.gains[1].SetFlag(ZParameterBase::kResend, false);
  for (ZParameterNumber& gain : plugin.gains) gain.SetValueNormalized(0.25);
  plugin.gains[2].SetValueNormalized(0.5 + 5e-9);  // the same to the host
  host.BeginTouch(2);
  host.Forget();
  // Gain 0 moved from 0.5 to 0.25 and is sent. Gain 1 moved too but lacks the resend flag. Gain 2
  // is 5e-9 from its last sent value, below the 1e-8 step. The open touch on 2 is ended whether or
  // not its value was sent.
  plugin.SendAllAutomation();
  EXPECT_EQ(host.Calls(), (std::vector<ZRecordingHost::Call>{{"direct", 0, 0.25}, {"end", 2, 0.0}}));
  EXPECT_EQ(plugin.ParameterTable().EntryAt(0)->GetLastValue(), 0.25);
  EXPECT_EQ(host.GetTouchCount(), 0);
  EXPECT_EQ(plugin.AutomationSuspendCounter().load(), 0);

  // Without an adapter each parameter's fifth event runs.
  ZTestGains alone(2);
  alone.PrepareParameters();
  int reported = 0;
  struct Counter : ZEventReceiver {
    int* count;
    void On(const ZParameterEvent&) { ++*count; }
  } counter;
  counter.count = &reported;
  for (ZParameterNumber& gain : alone.gains) gain.FifthEvent().Subscribe(&counter, &Counter::On);
  alone.SendAllAutomation();
  // Both are reported though neither moved: without a host the event runs before the resend flag
  // and the value are looked at.
  EXPECT_EQ(reported, 2);
}

TEST(ZAudioPluginBaseAutomationThreads, HostChangesMeetingABusyLockAreKeptForTheNextBlock) {
  ZFrameworkRunningScope running;
  struct Case {
    const char* what;
    int lock;  // 0 table, 1 processing, 2 parameter
  };
  // With the table or processing lock busy the whole host change is kept. With the parameter lock
  // busy the value is already set and only its way to the processing is kept, as an edit. One
  // later block has to finish either kind.
  const Case cases[] = {{"table lock", 0}, {"processing lock", 1}, {"parameter lock", 2}};
  for (const Case& c : cases) {
    ZTestGains plugin(2);
    ZRecordingHost host;
    host.LinkPlugin(&plugin);
    plugin.PrepareParameters();
    plugin.StartBlocks();
    ZLockable* locks[] = {&plugin.TableLock(), &plugin.ProcessingLock(), &plugin.ParameterLock()};
    {
      LockHolder busy(*locks[c.lock]);
      plugin.SetParameterFromHost(64, 1, 0.9);
      // Blocks wait for the parameter lock; only the others let a block run meanwhile.
      if (c.lock != 2) {
        plugin.ApplyPendingHostChanges();  // still busy: kept again
        RunBlock(plugin, 256);
        EXPECT_DOUBLE_EQ(plugin.gains[1].GetNormalized(), 0.5) << c.what;
      }
    }
    // The lock is free again. A kept change has lost its offset of 64 and is scheduled for the end
    // of the block.
    plugin.ApplyPendingHostChanges();
    RunBlock(plugin, 256);
    EXPECT_DOUBLE_EQ(plugin.gains[1].GetAutomationValue(), 0.9) << c.what;
    EXPECT_DOUBLE_EQ(plugin.gains[1].GetNormalized(), 0.9) << c.what;
  }
}

TEST(ZAudioPluginBaseAutomationThreads, ANewerChangeWinsOverAKeptOne) {
  ZFrameworkRunningScope running;
  ZTestGains plugin(1);
  plugin.PrepareParameters();
  plugin.StartBlocks();
  {
    LockHolder busy(plugin.TableLock());
    plugin.SetParameterFromHost(64, 0, 0.9);
  }
  // This direct change removes the kept 0.9 under the table lock, so the call below finds nothing
  // older to apply over 0.2.
  plugin.SetParameterFromHost(0, 0, 0.2);
  plugin.ApplyPendingHostChanges();
  RunBlock(plugin, 256);
  EXPECT_DOUBLE_EQ(plugin.gains[0].GetNormalized(), 0.2);
}

// A gain whose value setting lets the test act at that moment.
class HookedGain : public ZParameterNumber {
public:
  // The hook runs after the value is set and is cleared before it is called, so it fires once even
  // if it causes another set.
  bool SetValueNormalized(double value) override {
    const bool changed = ZParameterNumber::SetValueNormalized(value);
    if (auto hook = std::exchange(onSet, nullptr)) hook();
    return changed;
  }
  std::function<void()> onSet;
};

class OneGain : public ZAudioPluginBase {
public:
  OneGain() : ZAudioPluginBase("Gains") { gain.Init(this, ZString("Gain"), ZString(), ZString()); }
  HookedGain gain;
};

// A kept host change applied while the parameter lock is busy keeps its rest for the next
// block; a newer write arriving meanwhile (from a host thread) is not overwritten by it.
TEST(ZAudioPluginBaseAutomationThreads, TheRestOfAKeptChangeGivesWayToANewerOne) {
  ZFrameworkRunningScope running;
  OneGain plugin;
  plugin.PrepareParameters();
  // Before the first block a host change is set at once, and there would be no rest to keep.
  plugin.SetNotYetProcessed(false);
  {
    LockHolder busy(plugin.TableLock());
    plugin.SetParameterFromHost(64, 0, 0.9);
  }
  {
    LockHolder busy(plugin.ParameterLock());
    // Runs while the kept 0.9 is being applied under the table lock. The new thread only tries
    // that lock, so it keeps 0.2 in the slot and returns, and the join cannot hang. The rest of
    // 0.9 then meets the busy parameter lock, finds the slot taken and gives way.
    plugin.gain.onSet = [&] { std::thread([&] { plugin.SetParameterFromHost(kEnd, 0, 0.2); }).join(); };
    plugin.ApplyPendingHostChanges();
    ASSERT_FALSE(plugin.gain.onSet) << "the kept change was not applied";
  }
  plugin.ApplyPendingHostChanges();
  RunBlock(plugin, 256);
  EXPECT_DOUBLE_EQ(plugin.gain.GetAutomationValue(), 0.2);
  EXPECT_NEAR(plugin.gain.GetNormalized(), 0.2, 1e-12);
}

// An audio thread running blocks while a host thread sends a stream of values and a GUI
// thread keeps the table lock busy: the last value always arrives.
TEST(ZAudioPluginBaseAutomationThreads, TheLastHostValueAlwaysArrives) {
  ZFrameworkRunningScope running;
  ZTestGains plugin(5);
  plugin.PrepareParameters();
  plugin.StartBlocks();
  std::atomic<bool> done{false};
  std::thread audio([&] {
    while (!done.load()) {
      if (!plugin.ProcessingLock().Lock(false, true, false)) continue;
      plugin.SetProcessingTimeStamp(ZClock::Now());
      plugin.ApplyPendingHostChanges();
      RunBlock(plugin, 64);
      plugin.ProcessingLock().Unlock(true);
    }
  });
  std::thread gui([&] {
    while (!done.load()) {
      plugin.GetParameterName(1);
      // Parameter 4 is not among the four that the host stream writes, so these changes add
      // contention without touching the checked values.
      plugin.SetParameterFromController(4, 0.1);
    }
  });
  constexpr int kValues = 3000;
  // Offsets run from 1 to 7, so each change has a position and takes the ramp path. Parameters 0
  // to 3 take turns.
  for (int i = 1; i <= kValues; ++i) plugin.SetParameterFromHost(1 + i % 7, i % 4, double(i) / kValues);
  done = true;
  audio.join();
  gui.join();
  // Both threads have ended, so no lock is contended, and this last round picks up whatever was
  // still kept.
  plugin.ApplyPendingHostChanges();
  RunBlock(plugin, 64);
  for (int p = 0; p < 4; ++p) {
    // The last i up to 3000 with i % 4 == p. For p = 1: (3000 - 1) % 4 = 3, so i = 2997, and 2997
    // % 4 = 1.
    const int last = kValues - (kValues - p) % 4;
    EXPECT_DOUBLE_EQ(plugin.gains[size_t(p)].GetAutomationValue(), double(last) / kValues) << p;
    EXPECT_NEAR(plugin.gains[size_t(p)].GetNormalized(), double(last) / kValues, 1e-9) << p;
  }
}

} // namespace
