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
    eq.Bands.resize(3);
    for (int b = 0; b < 3; ++b)
      for (int i = 0; i < ZEqualizer::Band::kPointValues; ++i) eq.Bands[b].Points[i] = b * 10 + i + 0.5;
    eq.ChangeEvent.Subscribe(&editor, &Editor::OnChanged);
    time.SetEqualizer(&eq);
  }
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
  EXPECT_EQ(eq.Bands[2].Working[3], 0.0);
  time.SyncProcessing();
  EXPECT_EQ(time.GetProcessing(), value);
  for (const ZEqualizer::Band& band : eq.Bands)
    for (int i = 0; i < ZEqualizer::Band::kPointValues; ++i) EXPECT_EQ(band.Working[i], band.Points[i]);
}

TEST(ZParameterEqualizerTimeTest, WithoutEqualizerItIsThePlainAutoTime) {
  ZParameterEqualizerTime time;
  time.SetNormalized(0.5);
  time.SetValueNormalized(0.5);
  time.SyncProcessing();
  EXPECT_EQ(time.GetProcessing(), time.Value().Get());
}

} // namespace
