/*
 * Drives a tracker with mouse, wheel and key events and checks the bound values, the mode bits,
 * the cursor and the help text. Events go in two ways: SendMouse with a position in the control
 * for presses, moves and releases, and Direct straight into ProcessEvent where no position
 * matters. The test values record the steps they were asked for, so precise movement is checked as
 * a count and not as a rounded value. A drag test must send the press first, because the tracker
 * picks its mode there.
 */
#include "library/gui/controls/ZTracker.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace K = ZInputEventKind;

class Slider : public ZTracker {
public:
  Slider(ZControl* parent, ZValueBase* v, ZValueBase* m = nullptr)
      : ZTracker(parent, ZString("Slider"), v, false, m, false) {
    changeEvent.Subscribe(&counter, &Counter::OnChange);
  }
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  };
  // Stands in for showing the menu: it counts the call and returns at once, so a right press in a
  // test does not wait for a choice.
  int32_t RunMenu(ZMenu&) override {
    ++menus;
    return 2;
  }
  Counter counter;
  int menus = 0;
};

// A 111-pixel tracker at x 10: its track maps control x 5 ... 105 to 0 ... 1.
class ZTrackerTest : public ZControlPaintTest {
protected:
  // Automatic sizing is turned off before the layout so that the width stays 111, on which the
  // expected positions rest.
  Slider* Make(ZValueBase* v, ZValueBase* m = nullptr) {
    auto* s = new Slider(window.get(), v, m);
    s->SetFlag(kFlagAutomaticSize, false);
    s->pos = ZPoint(10, 10);
    s->size = ZPoint(111, 20);
    Layout();
    return s;
  }
  // The event keeps its default position, so this suits keys, the wheel and other events whose
  // handling does not depend on where the pointer is.
  void Direct(Slider* s, int32_t kind, int32_t key = 0, uint8_t keys = 0, int32_t wheel = 0) {
    ZInputEvent e;
    e.kind = kind;
    e.key = key;
    e.keyState = keys;
    e.wheelDelta = wheel;
    s->ProcessEvent(e);
  }
};

TEST_F(ZTrackerTest, APressPutsTheHandleThereAndBeyondTheTrackGivesTheEnds) {
  struct Case {
    int32_t x;
    double expected;
  };
  // On the track, x 55 gives (55 - 5) / 100 = 0.5. The points 0 and 110 lie 5 pixels outside it,
  // at -0.05 and 1.05, and must be held to 0 and 1.
  for (const Case& k : {Case{55, 0.5}, Case{5, 0.0}, Case{105, 1.0}, Case{0, 0.0}, Case{110, 1.0}}) {
    ZTestValue v(0.3, 0, 1);
    Slider* s = Make(&v);
    SendMouse(s, K::MouseLeftDown, k.x, 10);
    EXPECT_DOUBLE_EQ(v.x, k.expected) << k.x;
    SendMouse(s, K::MouseMove, 80, 10);
    EXPECT_DOUBLE_EQ(v.x, 0.75);
    SendMouse(s, K::MouseLeftUp, 80, 10);
    EXPECT_EQ(s->trackState, 0);
    delete s;
  }
}

TEST_F(ZTrackerTest, WheelNotchesAndPreciseDragsAtAScale) {
  // Four steps per notch: 60 already counts as a whole notch, 250 as two, and -120 as one
  // downwards.
  for (auto [delta, steps] : {std::pair{60, 4}, std::pair{250, 8}, std::pair{-120, -4}}) {
    ZTestValue v(0.5, 0, 1);
    Slider* s = Make(&v);
    Direct(s, K::MouseWheel, 0, 0, delta);
    EXPECT_EQ(v.stepped, steps) << delta;
    delete s;
  }
  Style()->Scale = 1.5;
  ZTestValue v(0.5, 0, 1);
  v.step = 0.0001;
  Slider* s = Make(&v);
  SendMouse(s, K::MouseLeftDown, 50, 10, KeyStateCtrl);
  EXPECT_EQ(s->trackState, ZTracker::kPrecise);
  // Three pixels up at scale 1.5 are two unscaled pixels, and at four steps each that makes 8.
  SendMouse(s, K::MouseMove, 50, 7, KeyStateCtrl);
  EXPECT_EQ(v.stepped, 8);
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(s->GetCursorAt(50, 7, cursor), 13);
  Style()->Scale = 1.0;
}

TEST_F(ZTrackerTest, EscapeDuringAHandleDragRestoresThePressPosition) {
  ZTestValue v(0.2, 0, 1);
  Slider* s = Make(&v);
  SendMouse(s, K::MouseLeftDown, 55, 10);
  SendMouse(s, K::MouseMove, 70, 10);
  SendMouse(s, K::MouseMove, 90, 10);
  // The press stored 0.2 before the handle jumped to 0.5, and the moves since then must not have
  // overwritten it.
  Direct(s, K::KeyDown, 27);
  EXPECT_DOUBLE_EQ(v.x, 0.2);
  SendMouse(s, K::MouseLeftUp, 90, 10);
  delete s;
  // With Alt the saved position goes to the top limit of an interval tracker.
  ZTestValue low(0.1, 0, 1), high(0.9, 0, 1);
  Slider* range = Make(&low, &high);
  SendMouse(range, K::MouseLeftDown, 55, 10);
  // The press stored the bottom limit's 0.1 and moved that limit to 0.5; this move takes it on to
  // 0.55, the number that later shows up as the top limit.
  SendMouse(range, K::MouseMove, 60, 10);
  Direct(range, K::KeyDown, 27, KeyStateAlt);
  // The top limit took 0.1, below the bottom limit: the range shows them swapped.
  EXPECT_DOUBLE_EQ(low.x, 0.1);
  EXPECT_DOUBLE_EQ(high.x, 0.55);
}

TEST_F(ZTrackerTest, OnAnIntervalTrackerTheRightButtonMovesOnlyTheTopLimit) {
  ZTestValue low(0.1, 0, 1), high(0.9, 0, 1);
  Slider* s = Make(&low, &high);
  // The point 75 maps to (75 - 5) / 100 = 0.7, and the move to 85 gives 0.8.
  SendMouse(s, K::MouseRightDown, 75, 10);
  EXPECT_DOUBLE_EQ(high.x, 0.7);
  SendMouse(s, K::MouseMove, 85, 10);
  EXPECT_DOUBLE_EQ(high.x, 0.8);
  SendMouse(s, K::MouseRightUp, 85, 10);
  EXPECT_DOUBLE_EQ(low.x, 0.1);
  EXPECT_EQ(s->menus, 0);
  EXPECT_EQ(s->trackState, 0);
}

TEST_F(ZTrackerTest, OnAPlainTrackerTheRightPressOpensTheMenuAndCtrlResets) {
  ZTestValue v(0.8, 0, 1);
  v.def = 0.5;
  Slider* s = Make(&v);
  SendMouse(s, K::MouseRightDown, 55, 10);
  EXPECT_EQ(s->menus, 1);
  SendMouse(s, K::MouseRightUp, 55, 10);
  // Still one: the release must not open the menu a second time.
  EXPECT_EQ(s->menus, 1);
  SendMouse(s, K::MouseRightDown, 55, 10, KeyStateCtrl);
  EXPECT_DOUBLE_EQ(v.x, 0.5);
  EXPECT_EQ(s->menus, 1);
  // A right double-click has no top limit to edit.
  Direct(s, K::MouseRightDoubleClick);
  EXPECT_EQ(s->typeInDialog, nullptr);
  // Home with Alt on a plain tracker goes to the bound value.
  Direct(s, K::KeyDown, 36, KeyStateAlt);
  // With no maximum bound, Alt has no top limit to choose, so Home sends the value itself to its
  // minimum.
  EXPECT_DOUBLE_EQ(v.x, 0.0);
}

TEST_F(ZTrackerTest, TheTextBoxOpensTheTypeInAndShowsTheHand) {
  Style()->trackerTextBox = ZRect(80, 0, 110, 19);
  ZTestValue v(0.5, 0, 1);
  Slider* s = Make(&v);
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(s->GetCursorAt(90, 5, cursor), 4);
  SendMouse(s, K::MouseLeftDown, 90, 5);
  // A press inside the box leaves the value alone; the edit opens only at the release.
  EXPECT_DOUBLE_EQ(v.x, 0.5);
  SendMouse(s, K::MouseLeftUp, 90, 5);
  EXPECT_NE(s->typeInDialog, nullptr);
  Style()->trackerTextBox = ZRect();
}

TEST_F(ZTrackerTest, InTabletModeThePreciseDragMeasuresFromTheLastPosition) {
  ZGlobalGUISettings::Get().tabletMode = true;
  ZTestValue v(0.5, 0, 1);
  v.step = 0.0001;
  Slider* s = Make(&v);
  SendMouse(s, K::MouseMiddleDown, 50, 10);
  SendMouse(s, K::MouseMove, 50, 8);
  SendMouse(s, K::MouseMove, 50, 6);
  // The pointer is not put back in tablet mode, so the anchor moves with it: two moves of 2 pixels
  // give 8 + 8 = 16. Measured from the press each time, they would give 8 + 16 = 24.
  EXPECT_EQ(v.stepped, 16);
  EXPECT_EQ(s->savedPoint.y, 6);
  // The setting is global, so it is put back for the tests that follow.
  ZGlobalGUISettings::Get().tabletMode = false;
}

TEST_F(ZTrackerTest, TheHelpNamesTheKind) {
  ZTestValue a(0.5, 0, 1), b(0.6, 0, 1);
  for (auto [m, name, items] : {std::tuple{(ZValueBase*)nullptr, "Tracker", 7}, std::tuple{(ZValueBase*)&b, "Interval tracker", 8}}) {
    Slider* s = Make(&a, m);
    ZXMLNode page("help");
    s->GetHelpText(page);
    int count = 0;
    std::string controlName;
    for (ZXMLNode* c = page.GetFirstChild(); c; c = c->GetNext()) {
      if (c->GetName() == "controlitem") ++count;
      if (c->GetName() == "controlname") controlName = Utf8Of(c->GetValue().ToString());
    }
    EXPECT_EQ(controlName, name);
    // The counts are the sizes of the tracker's two help lists, so adding or removing an entry
    // there means changing them here.
    EXPECT_EQ(count, items);
    delete s;
  }
}

} // namespace
