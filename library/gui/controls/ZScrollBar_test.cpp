/*
 * Drives a vertical bar 200 pixels long through its own methods and through made-up input events,
 * and counts the change events it fires. The fixture's Mouse helper goes straight to HandleMouse
 * with an arrow length of 16, past the style's own measurements. Tests that press on the thumb or
 * beside it therefore call UpdateThumb(16, 10) first.
 */
#include "library/gui/controls/ZScrollBar.h"

#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

namespace K = ZInputEventKind;

struct Changes : ZEventReceiver {
  void On(const ZControlEventInfo&) { ++count; }
  int count = 0;
};

class ZScrollBarTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    window = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 200);
    bar = new ZScrollBar(window.get(), "Bar", ZScrollBar::kVertical, 0, 100, 0, 10);
    bar->pos = ZPoint(0, 0);
    bar->size = ZPoint(16, 200);
    bar->SetFlag(kFlagAutomaticSize, false);
    bar->changeEvent.Subscribe(&changes, &Changes::On);
    window->Layout();
  }
  void TearDown() override {
    window.reset();
    ZGUITest::TearDown();
  }
  void Mouse(int32_t kind, int32_t along) {
    ZInputEvent e;
    e.kind = kind;
    // The bar is vertical, so y alone decides the place along it.
    e.y = along;
    bar->HandleMouse(16, e);
  }
  std::unique_ptr<ZTestWindow> window;
  ZScrollBar* bar = nullptr;
  Changes changes;
};

TEST_F(ZScrollBarTest, SetRangeLimitsPageAndPositionAndDisablesAFullBar) {
  // The range holds ten values, so the page of 20 becomes 10 and the highest position 9 - 10 + 1 =
  // 0.
  bar->SetRange(0, 9, 5, 20, false);
  EXPECT_EQ(bar->page, 10);
  EXPECT_EQ(bar->position, 0);
  EXPECT_FALSE(bar->HasFlag(kFlagEnabled));
  bar->SetRange(0, 99, 95, 10, true);
  EXPECT_EQ(bar->position, 90);
  EXPECT_TRUE(bar->HasFlag(kFlagEnabled));
  // Of the two calls so far, one asked to notify.
  EXPECT_EQ(changes.count, 1);
  bar->hideWhenFull = true;
  bar->SetRange(0, 9, 0, 20, false);
  EXPECT_FALSE(bar->IsVisible());
}

TEST_F(ZScrollBarTest, TheLineStepIsASixteenthOfThePageAndTheWheelMovesByIt) {
  bar->SetRange(0, 999, 0, 100, false);
  EXPECT_EQ(bar->GetLineStep(), 6);
  bar->SetRange(0, 999, 0, 20, false);
  EXPECT_EQ(bar->GetLineStep(), 1);
  bar->SetRange(0, 999, 100, 32, false);
  ZInputEvent wheel;
  wheel.kind = K::MouseWheel;
  // Two notches back with a line step of 32 / 16 = 2 make -4, which a vertical bar subtracts: 100
  // becomes 104.
  wheel.wheelDelta = -240;
  EXPECT_EQ(bar->ProcessEvent(wheel), 1);
  EXPECT_EQ(bar->position, 104);
  wheel.wheelDelta = 30;  // below a notch: one line step
  bar->ProcessEvent(wheel);
  EXPECT_EQ(bar->position, 102);
}

TEST_F(ZScrollBarTest, ScrollIntoViewMovesOnlyWhenTheSpanIsNotVisible) {
  bar->SetRange(0, 199, 0, 100, false);
  changes.count = 0;
  bar->ScrollIntoView(10, 90, true);
  EXPECT_EQ(changes.count, 0);
  // The span lies below the view and is shorter than the page, so the position becomes 199 - 100 =
  // 99.
  bar->ScrollIntoView(180, 199, true);
  EXPECT_EQ(bar->position, 99);
  EXPECT_EQ(changes.count, 1);
  // This span starts before position 99, so the bar moves to its first value.
  bar->ScrollIntoView(0, 19, true);
  EXPECT_EQ(bar->position, 0);
}

TEST_F(ZScrollBarTest, AThumbDragStaysInsideTheRangeAndNeverOverflows) {
  struct Case {
    int32_t min, max, page;
  };
  // The last case spans 2^31 values, which no longer fits in 32 bits even before the
  // multiplication by pixels.
  for (Case c : {Case{10, 1000, 50}, Case{0, 1 << 30, 1000}, Case{INT32_MIN / 2, INT32_MAX / 2, 5}}) {
    SCOPED_TRACE(c.max);
    bar->SetRange(c.min, c.max, c.min, c.page, false);
    bar->UpdateThumb(16, 10);
    // Pressing exactly on the thumb's start makes the grab offset 0.
    Mouse(K::MouseLeftDown, bar->thumbStart);
    Mouse(K::MouseMove, -500);
    EXPECT_EQ(bar->position, c.min);
    // The pointer is clamped to 199, and (199 - 16) / 168 of the span lies past the end, so Limit
    // decides the result.
    Mouse(K::MouseMove, 100000);
    EXPECT_EQ(bar->position, bar->Limit(int64_t(c.max)));
    EXPECT_EQ(int64_t(bar->position), int64_t(c.max) - c.page + 1);
    Mouse(K::MouseLeftUp, 0);
    EXPECT_EQ(bar->grabOffset, -1);
  }
}

TEST_F(ZScrollBarTest, ATrackNoLongerThanItsArrowsKeepsThePosition) {
  bar->size = ZPoint(16, 20);
  window->Layout();
  bar->SetRange(0, 100, 50, 10, false);
  // The drag is set up by hand: 20 pixels less two arrows of 10 leave a track of 0, which would
  // otherwise be the divisor.
  bar->thumbDrag = 1;
  bar->grabOffset = 0;
  ZInputEvent e;
  e.kind = K::MouseMove;
  e.y = 15;
  bar->HandleMouse(10, e);
  EXPECT_EQ(bar->position, 50);
}

TEST_F(ZScrollBarTest, ArrowsTrackAndKeys) {
  bar->SetRange(0, 999, 500, 100, false);
  bar->UpdateThumb(16, 10);
  // A page of 100 gives a line step of 100 / 16 = 6.
  Mouse(K::MouseLeftDown, 3);  // the first arrow
  EXPECT_EQ(bar->position, 494);
  Mouse(K::MouseLeftDown, 198);  // the second arrow
  EXPECT_EQ(bar->position, 500);
  bar->UpdateThumb(16, 10);
  Mouse(K::MouseLeftDown, bar->thumbEnd + 2);  // the track after the thumb: a page
  EXPECT_EQ(bar->position, 600);
  ZInputEvent key;
  key.kind = K::KeyDown;
  // Each key starts from the position the one before left: 0, then 999 - 100 + 1 = 900, a page
  // back to 800, a line on to 806.
  for (auto [code, expected] : {std::pair{0x24, 0}, std::pair{0x23, 900}, std::pair{0x21, 800}, std::pair{0x28, 806}}) {
    key.key = code;
    EXPECT_EQ(bar->ProcessEvent(key), 1);
    EXPECT_EQ(bar->position, expected) << code;
  }
}

TEST_F(ZScrollBarTest, DescriptionValuesAreKeptUntilTheNextRangeAndStateRoundTrips) {
  ZXMLNode node("scrollbar");
  ZParseXML(node, "<scrollbar vertical=\"0\" mmin=\"0\" mmax=\"100\" position=\"500\"/>");
  bar->LoadAttributes(node);
  EXPECT_TRUE(bar->IsHorizontal());
  EXPECT_EQ(bar->position, 500);
  // Feeding the bar its own values makes SetRange limit them: 100 - 10 + 1 = 91.
  bar->SetRange(bar->min, bar->max, bar->position, bar->page, false);
  EXPECT_EQ(bar->position, 91);
  ZXMLNode state("state");
  EXPECT_TRUE(bar->SaveState(state));
  // Different values are put in first, so that the checks below prove what LoadState restored.
  bar->SetRange(0, 5, 0, 2, false);
  bar->LoadState(state);
  EXPECT_EQ(bar->max, 100);
  EXPECT_EQ(bar->position, 91);
  EXPECT_EQ(bar->page, 10);
  // Reversed ranges and odd texts stay inside [min, max - page + 1] or at min.
  ZParseXML(state, "<state mmin=\"50\" mmax=\"-3\" pos=\"abc\" pagesize=\"-8\"/>");
  // The range counts -3 - 50 + 1 = -52 values, so the page is raised to 1; the upper bound of -3
  // is below min, so the position is 50 whatever the text yields.
  bar->LoadState(state);
  EXPECT_EQ(bar->page, 1);
  EXPECT_EQ(bar->position, 50);
}

} // namespace
