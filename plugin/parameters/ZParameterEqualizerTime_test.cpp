/*
 * Checks how a time parameter passes its changes to a bound equaliser: the mark at once, the event
 * through the GUI queue, and the bands' working copies on SyncProcessing. The fixture binds one
 * parameter to a three-band equaliser and counts deliveries with Editor. The last test runs the
 * same calls with no equaliser bound.
 */
#include "plugin/parameters/ZParameterEqualizerTime.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZEventQueue.h"

#include <gtest/gtest.h>

namespace {

// Records what the equaliser's change event delivered on the GUI queue.
struct Editor : ZEventReceiver {
  void OnChanged(const ZParameterEvent& e) {
    ++calls;
    last = e.parameter;
  }
  int calls = 0;
  ZParameterBase* last = nullptr;
};

struct EqualizerTime : ::testing::Test {
  EqualizerTime() {
    eq.Bands().Resize(3);
    for (int b = 0; b < 3; ++b) {
      // Every band gets its own numbers, so a copy from the wrong band or field shows up; band 2
      // has frequency 3.0, gain 1.0 and width 0.5.
      eq.Bands()[b].Frequency = 2.0 + b * 0.5;
      eq.Bands()[b].Gain = b * 3.0 - 5.0;
      eq.Bands()[b].Width = 0.25 * b;
    }
    eq.ChangeEvent.Subscribe(&editor, &Editor::OnChanged);
    time.SetEqualizer(&eq);
  }
  // The GUI queue outlives the fixture. Events left by a test that never drains it must run here,
  // while eq and editor still exist.
  ~EqualizerTime() override { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

  ZEqualizer eq;
  Editor editor;
  ZParameterEqualizerTime time;
};

TEST_F(EqualizerTime, IsTheAutoTimeKind) {
  EXPECT_EQ(time.Value().GetMin(), 0.0);
  EXPECT_EQ(time.Value().GetMax(), 1.0);
  EXPECT_EQ(Utf8Of(time.Value().ToText()), "Auto");
}

// Both ways a value arrives (host automation and the editor) mark the equaliser and queue
// one coalesced change event for the editor, carrying the parameter.
TEST_F(EqualizerTime, ChangesMarkTheEqualizerAndQueueItsEvent) {
  struct Case {
    const char* name;
    void (*set)(ZParameterEqualizerTime&);
  } cases[] = {
      {"host", [](ZParameterEqualizerTime& p) { p.SetNormalized(0.5); }},
      {"editor", [](ZParameterEqualizerTime& p) { p.SetValueNormalized(0.5); }},
      {"editor twice", [](ZParameterEqualizerTime& p) { p.SetValueNormalized(0.25), p.SetValueNormalized(0.75); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the mark and the count are reset by hand.
    eq.Changed = 0;
    editor.calls = 0;
    c.set(time);
    EXPECT_EQ(eq.Changed, 1);
    EXPECT_EQ(editor.calls, 0) << "the event runs on the GUI queue, not at once";
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    EXPECT_EQ(editor.calls, 1);
    EXPECT_EQ(editor.last, &time);
  }
}

TEST_F(EqualizerTime, ApplyingTheValueUpdatesEveryBandsWorkingCopies) {
  time.SetValueNormalized(0.5);
  const double value = time.Value().Get();
  // Band 2's gain is 2 * 3.0 - 5.0 = 1.0, so a working gain still at 0.0 shows that setting the
  // value copies nothing yet.
  EXPECT_EQ(eq.Bands()[2].ProcessingGain, 0.0);
  time.SyncProcessing();
  EXPECT_EQ(time.GetProcessing(), value);
  for (int b = 0; b < 3; ++b) {
    const ZEqualizerBand& band = eq.Bands()[b];
    EXPECT_EQ(band.ProcessingFrequency, band.Frequency);
    EXPECT_EQ(band.ProcessingGain, band.Gain);
    EXPECT_EQ(band.ProcessingWidth, band.Width);
  }
}

TEST(ZParameterEqualizerTimeTest, WithoutEqualizerItIsThePlainAutoTime) {
  ZParameterEqualizerTime time;
  time.SetNormalized(0.5);
  time.SetValueNormalized(0.5);
  time.SyncProcessing();
  EXPECT_EQ(time.GetProcessing(), time.Value().Get());
}

} // namespace
