// The interval editor in a headless graph editor: ordered limits, wheel steps, selection,
// double clicks and the Shift-click text dialog.
#include "library/gui/editors/ZIntervalEditor.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/testing/ZScriptedModalSystem.h"

#include <gtest/gtest.h>

namespace {

namespace K = ZInputEventKind;

// Three bands over a plot 400 pixels wide and 200 high: pixel = 400 x position.
class ZIntervalEditorTest : public ZScriptedModalTest {
protected:
  // The limits at 0.3, 0.5 and 0.7 lie at pixels 120, 200 and 280, and three limits need four
  // intervals. Only interval 1 (pixels 120 to 200) gets a value, so the tests can compare it with
  // bands whose value pointer is null.
  void SetUp() override {
    ZScriptedModalTest::SetUp();
    graph = new ZGraphEditor(window.get(), ZString("Graph"));
    graph->SetFlag(kFlagAutomaticSize, false);
    graph->size = ZPoint(401, 201);
    graph->Flags = 0;
    graph->clientRect = ZRect(0, 0, 400, 200);
    graph->UpdateLayout(graph->clientRect, 12, 36);
    bands.limits = {&a, &b, &c};
    bands.intervals.resize(4);
    bands.intervals[1].value = &gain;
    graph->AddGraph(bands);
  }
  // CloseTextDialog needs a running GUI, so it comes before the base class takes the environment
  // down. The editor is a fixture member and outlives this call, so it is removed from the graph
  // first.
  void TearDown() override {
    bands.CloseTextDialog();
    graph->RemoveGraph(bands);
    ZScriptedModalTest::TearDown();
  }
  // Hands the event straight to the editor, so the result tells whether the editor itself took it;
  // false leaves it to the graph.
  bool Send(int32_t kind, int32_t x, int32_t y, uint8_t keys = 0, int32_t wheel = 0) {
    ZInputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.keyState = keys;
    e.wheelDelta = wheel;
    return bands.ProcessEvent(*graph, e);
  }
  // A failed ASSERT_TRUE returns from this helper alone: the move and release are then not sent,
  // but the calling test goes on.
  void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    ASSERT_TRUE(Send(K::MouseLeftDown, fromX, fromY));
    Send(K::MouseMove, toX, toY);
    Send(K::MouseLeftUp, toX, toY);
  }
  ZGraphEditor* graph = nullptr;
  ZIntervalEditor bands;
  // With the range 0 to 1 a plain value equals its normalised one. The gain of 0.5 puts the value
  // line at y 100 of the 200 pixel high plot.
  ZTestValue a{0.3, 0, 1}, b{0.5, 0, 1}, c{0.7, 0, 1}, gain{0.5, 0, 1};
};

TEST_F(ZIntervalEditorTest, WithoutIntervalsNothingPaintsOrTakesInput) {
  ZIntervalEditor empty;
  graph->AddGraph(empty);
  ZBitmap bitmap;
  bitmap.SetSize(420, 220);
  ZGraphRecordingDrawer d(&bitmap, graph);
  empty.Paint(*graph, d);
  EXPECT_TRUE(d.fills.empty());
  ZInputEvent press;
  press.x = 100;
  press.y = 100;
  EXPECT_FALSE(empty.ProcessEvent(*graph, press));
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(empty.GetCursor(*graph, 100, 100, cursor), -1);
  graph->RemoveGraph(empty);
}

TEST_F(ZIntervalEditorTest, ADraggedLimitPushesItsNeighboursAndThePushStopsAtTheEnds) {
  Drag(120, 50, 240, 50);  // limit 0 from 0.3 to 0.6
  // Limit 1 stood at 0.5, below the new 0.6, so it is pushed to 0.60001. Limit 2 at 0.7 still has
  // room and must not move.
  EXPECT_DOUBLE_EQ(a.GetNormalized(), 0.6);
  EXPECT_DOUBLE_EQ(b.GetNormalized(), 0.6 + 0.00001);
  EXPECT_DOUBLE_EQ(c.GetNormalized(), 0.7);
  Drag(280, 50, 80, 50);  // limit 2 down to 0.2
  // The push runs through both lower limits: limit 1 goes from 0.60001 to 0.19999, and limit 0
  // from 0.6 to 0.19998.
  EXPECT_DOUBLE_EQ(c.GetNormalized(), 0.2);
  EXPECT_DOUBLE_EQ(b.GetNormalized(), 0.2 - 0.00001);
  EXPECT_DOUBLE_EQ(a.GetNormalized(), 0.2 - 0.00002);
  // Down to 0: nothing fits left of it, so the walk pushes it back up from the first.
  a.SetNormalized(0.0);
  b.SetNormalized(0.00001);
  c.SetNormalized(0.5);
  bands.limits[1]->SetNormalized(0.0);
  // Called directly after writing the value, as a drag could not set up this exact state. Limit 0
  // cannot go below 0, so the changed limit gives way and the gap of 0.00001 survives.
  bands.KeepLimitsOrdered(1);
  EXPECT_DOUBLE_EQ(a.GetNormalized(), 0.0);
  EXPECT_DOUBLE_EQ(b.GetNormalized(), 0.00001);
  // At the top the push stops short of 1.
  a.SetNormalized(0.2);
  b.SetNormalized(0.99999);
  c.SetNormalized(1.0);
  bands.limits[1]->SetNormalized(1.0);
  bands.KeepLimitsOrdered(1);
  // Unlike at the lower end, the gap is not kept here: limits 1 and 2 both end at exactly 1.0.
  EXPECT_EQ(b.GetNormalized(), 1.0);
  EXPECT_EQ(c.GetNormalized(), 1.0);
}

TEST_F(ZIntervalEditorTest, TheWheelStepsTheValueByAHundredthWhateverTheDelta) {
  // The cases build on each other, starting from 0.5, so their order matters. A delta of 30 moves
  // a full hundredth just as 120 does, while 240 moves two, from 0.51 to 0.53.
  struct Case {
    int32_t delta;
    double after;
  } cases[] = {{120, 0.51}, {30, 0.52}, {-30, 0.51}, {240, 0.53}};
  for (const Case& k : cases) {
    EXPECT_TRUE(Send(K::MouseWheel, 160, 100, 0, k.delta));
    EXPECT_NEAR(gain.GetNormalized(), k.after, 1e-12) << k.delta;
  }
  EXPECT_FALSE(Send(K::MouseWheel, 160, 100, KeyStateCtrl, 120));
  // Pixel 20 is position 0.05, left of limit 0, which makes it interval 0.
  EXPECT_FALSE(Send(K::MouseWheel, 20, 100, 0, 120));  // the first band has no value
}

TEST_F(ZIntervalEditorTest, ClicksSelectBandsAndDoubleClicksOnALimitAreLeftToTheGraph) {
  // Pixel 160 is position 0.4, inside band 1, and y 20 is far from the value line at 100, so the
  // click selects without grabbing anything.
  EXPECT_TRUE(Send(K::MouseLeftDown, 160, 20));
  EXPECT_TRUE(Send(K::MouseLeftUp, 160, 20));
  EXPECT_EQ(bands.GetSelection(), 1);
  bands.clickDeselects = true;
  // Band 1 is already selected, so with clickDeselects the same click clears the selection to -1.
  Send(K::MouseLeftDown, 160, 20);
  Send(K::MouseLeftUp, 160, 20);
  EXPECT_EQ(bands.GetSelection(), -1);
  // One pixel beside the limit at 120 still counts as a hit on it.
  EXPECT_FALSE(Send(K::MouseLeftDoubleClick, 121, 20));  // on limit 0
  // Inside this struct "bands" is the list of received indices and hides the fixture's editor of
  // the same name.
  struct Clicks : ZEventReceiver {
    void On(const ZIntervalEvent& e) { bands.push_back(e.a); }
    std::vector<int32_t> bands;
  } clicks;
  bands.valueDoubleClick.Subscribe(&clicks, &Clicks::On);
  EXPECT_TRUE(Send(K::MouseLeftDoubleClick, 160, 100));  // on the value line of band 1
  // Runs the events waiting in the GUI queue before the receiver's list is read.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(clicks.bands, std::vector<int32_t>({1}));
  EXPECT_FALSE(Send(K::MouseLeftDoubleClick, 160, 20));
}

TEST_F(ZIntervalEditorTest, ShiftClickOpensTheTextDialogAndTheTypedValueApplies) {
  struct Changes : ZEventReceiver {
    void On(const ZIntervalEvent& e) { values.push_back(e.a); }
    std::vector<int32_t> values;
  } changes;
  bands.valueChanged.Subscribe(&changes, &Changes::On);
  // Released without Shift: nothing opens.
  Send(K::MouseLeftDown, 160, 100, KeyStateShift);
  Send(K::MouseLeftUp, 160, 100);
  EXPECT_EQ(bands.GetTextDialog(), nullptr);
  Send(K::MouseLeftDown, 160, 100, KeyStateShift);
  // The modifier at the release decides, so Shift has to be passed with this event as well as with
  // the press.
  EXPECT_TRUE(Send(K::MouseLeftUp, 160, 100, KeyStateShift));
  ZEditDialog* dialog = bands.GetTextDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->id, ZString("ValueByText"));
  EXPECT_EQ(dialog->GetText(), ZString("0.50"));
  dialog->SetText(ZString("0.25"));
  // Confirming carries the typed text into the gain and reports the change once, with the interval
  // index 1 as payload.
  FindButton(dialog, "Ok")->Click(ZPoint());
  EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.25);
  EXPECT_EQ(changes.values, std::vector<int32_t>({1}));
  EXPECT_EQ(gain.GetNormalized(), 0.25);
}

TEST_F(ZIntervalEditorTest, CtrlDragsAreFineAndTheCursorTellsWhatIsUnderThePointer) {
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(bands.GetCursor(*graph, 121, 50, cursor), 12);   // a limit
  EXPECT_EQ(bands.GetCursor(*graph, 160, 100, cursor), 11);  // a value
  // The centre point lies midway between the limits, (120 + 200) / 2 = 160, and level 0 is the
  // bottom of the plot at y 200.
  EXPECT_EQ(bands.GetCursor(*graph, 160, 200, cursor), 4);   // band 1's centre point at level 0
  EXPECT_EQ(bands.GetCursor(*graph, 160, 30, cursor), 0);
  ASSERT_TRUE(Send(K::MouseLeftDown, 160, 100));
  EXPECT_TRUE(Send(K::MouseMove, 160, 90, KeyStateCtrl));
  // Ten pixels of a 200 pixel plot are 0.05 of the range; with Ctrl held the value rises by a
  // fifth of that.
  EXPECT_NEAR(gain.GetNormalized(), 0.51, 1e-12);
  // A running drag keeps its cursor even when the pointer is far from the value.
  EXPECT_EQ(bands.GetCursor(*graph, 0, 0, cursor), 11);
  Send(K::MouseLeftUp, 160, 90);
  // The release ended the drag, so a further move is not taken.
  EXPECT_FALSE(Send(K::MouseMove, 160, 50));
}

} // namespace
