/*
 * Tests buttons mostly through events dispatched to a test window. A click is a left press and
 * release at the control's middle, so the layout must run first to place the control. Its click
 * event reaches subscribers only when Pump empties the GUI queue, except with a modal value, where
 * it runs at once. The repeater test moves the clock by hand, and the overlay test reads back
 * painted pixels.
 */
#include "library/gui/controls/ZButton.h"

#include "library/gui/controls/ZControlAcceptFilesT.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace K = ZInputEventKind;

// Stores the window's modal result as it is while the handler runs, which lets a test tell whether
// the click came before or after the dialog ended.
struct Clicks : ZEventReceiver {
  void OnClick(const ZClickEventInfo& e) {
    times.push_back(ZClock::Now() - start);
    windowResultAtClick = e.control->window ? e.control->window->modalResult : -1;
  }
  std::vector<int64_t> times;
  int64_t start = 0;
  int32_t windowResultAtClick = -1;
};

class ZButtonTest : public ZControlPaintTest {
protected:
  // A press and a release in the middle of the control, with the key state.
  void ClickOn(ZControl* c, uint8_t keys = 0) {
    // Event positions are in window coordinates, so the control's window position is added: for a
    // 60 by 24 button the point lies 30 right of and 12 below its corner.
    ZInputEvent e;
    e.x = c->windowPos.x + c->GetWidth() / 2;
    e.y = c->windowPos.y + c->GetHeight() / 2;
    e.keyState = keys;
    e.kind = K::MouseLeftDown;
    window->DispatchEvent(e);
    e.kind = K::MouseLeftUp;
    window->DispatchEvent(e);
  }
  ZButton* Place(ZButton* b, int32_t x) {
    b->pos = ZPoint(x, 10);
    b->size = ZPoint(60, 24);
    // Without this the layout could replace the fixed 60 by 24. With it, buttons at x 10 and 80 do
    // not overlap, as the first ends at 70.
    b->SetFlag(kFlagAutomaticSize, false);
    return b;
  }
  ZButton* Button(const char* name, int32_t x) { return Place(new ZButton(window.get(), name, ZContentRef(ZString(name), 24)), x); }
  void Pump() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
};

TEST_F(ZButtonTest, StandardButtonsHaveTheirTextsAndModalValues) {
  struct Case {
    ZButton::Standard type;
    const char* text;
    int32_t modal;
  };
  const Case cases[] = {{ZButton::kOk, "Ok", 1},   {ZButton::kCancel, "Cancel", 2}, {ZButton::kClose, "Close", 2},
                        {ZButton::kYes, "Yes", 3}, {ZButton::kNo, "No", 4},         {ZButton::kProcess, "Process", 0}};
  for (const Case& c : cases) {
    ZButton b(window.get(), "B", c.type);
    EXPECT_TRUE(b.GetContent().GetText() == c.text) << c.text;
    EXPECT_EQ(b.modalValue, c.modal);
    EXPECT_GE(b.minClientSize.y, 24);
    EXPECT_EQ(b.GetContent()->Alignment, 0);
  }
  // 9 lies outside the enum and must pass both range checks: the one for the text and the one for
  // the modal value.
  ZButton other(window.get(), "B", ZButton::Standard(9));
  EXPECT_TRUE(other.GetContent().GetText().IsEmpty());
  EXPECT_EQ(other.modalValue, 0);
}

TEST_F(ZButtonTest, RadioMembersSwitchTheGroupAndOnlyUnswitchableOnesSwitchItOff) {
  int32_t group = 1;
  ZButton* a = Button("A", 10);
  ZButton* b = Button("B", 80);
  for (ZButton* m : {a, b}) {
    m->buttonFlags |= ZButton::kSwitchable;
    m->SetRadioGroupValue(&group);
  }
  a->SetSwitchedValue(1);
  b->SetSwitchedValue(2);
  // The two members form a ring, so a switch started at either one reaches the other and stops on
  // coming back.
  a->nextGroupMember = b;
  b->nextGroupMember = a;
  Layout();
  ClickOn(a);  // on already: stays on
  EXPECT_EQ(group, 1);
  ClickOn(b);
  EXPECT_EQ(group, 2);
  EXPECT_TRUE(b->IsOn());
  EXPECT_FALSE(a->IsOn());
  // Now a click on the on member writes its unswitched value, by default -1. Neither switched
  // value equals that, so both buttons are off.
  b->buttonFlags |= ZButton::kUnswitchable;
  ClickOn(b);
  EXPECT_EQ(group, -1);
  // Loading "switched" 1 into an on, unswitchable member switches it off too.
  group = 2;
  ZXMLNode state("s");
  ZParseXML(state, "<s switched=\"1\"/>");
  b->LoadState(state);
  EXPECT_EQ(group, -1);
  // A zero never switches a member.
  group = 1;
  ZParseXML(state, "<s switched=\"0\"/>");
  b->LoadState(state);
  EXPECT_EQ(group, 1);
}

TEST_F(ZButtonTest, OnlySwitchableButtonsChangeTheirBoundByte) {
  uint8_t stored = 0;
  ZButton* plain = Button("P", 10);
  plain->BindSwitchedState(&stored);
  Layout();
  // kToggles is set by default, so it is the missing kSwitchable that keeps the byte at 0 here.
  ClickOn(plain);
  EXPECT_EQ(stored, 0);
  plain->buttonFlags |= ZButton::kSwitchable;
  ClickOn(plain);
  EXPECT_EQ(stored, 1);
  ClickOn(plain);
  EXPECT_EQ(stored, 0);
  // Without the toggle flag a switchable button keeps its state.
  plain->buttonFlags = uint8_t(plain->buttonFlags & ~ZButton::kToggles);
  ClickOn(plain);
  EXPECT_EQ(stored, 0);
}

TEST_F(ZButtonTest, TheSharedContentFormReadsItsSwitchedStateFromTheOutsideFlag) {
  uint8_t outside = 1;
  const ZContentRef shared(ZString("Advanced"), 24);
  auto* b = new ZButton(window.get(), ZString("Advanced"), shared, &outside);
  EXPECT_TRUE(b->IsSwitched());
  // Written directly, without telling the button; IsSwitched still sees it because it reads
  // through the pointer.
  outside = 0;
  EXPECT_FALSE(b->IsSwitched());
  EXPECT_EQ(b->GetContent().GetText(), ZString("Advanced"));
  // A null flag binds the button to its own byte, so switching it below must leave the outside
  // byte at 0.
  auto* own = new ZButton(window.get(), ZString("Own"), shared, nullptr);
  EXPECT_FALSE(own->IsSwitched());
  own->SetSwitched(true);
  EXPECT_TRUE(own->IsSwitched());
  EXPECT_EQ(outside, 0);
}

TEST_F(ZButtonTest, CtrlAltClicksDoNotPressButWithShiftTheyDo) {
  ZButton* b = Button("B", 10);
  Clicks clicks;
  b->clickEvent.Subscribe(&clicks, &Clicks::OnClick);
  Layout();
  ClickOn(b, KeyStateCtrl | KeyStateAlt);
  Pump();
  EXPECT_TRUE(clicks.times.empty());
  // With Shift added the key state is no longer exactly Ctrl+Alt, so the press counts.
  ClickOn(b, KeyStateCtrl | KeyStateAlt | KeyStateShift);
  Pump();
  EXPECT_EQ(clicks.times.size(), 1u);
}

TEST_F(ZButtonTest, AClickIsQueuedAndNothingIsQueuedWithoutSubscribers) {
  ZButton* b = Button("B", 10);
  Layout();
  // Empties the queue first, so that the counts below come from this test's clicks alone.
  Pump();
  ClickOn(b);
  EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&b->clickEvent), 0);
  Clicks clicks;
  b->clickEvent.Subscribe(&clicks, &Clicks::OnClick);
  ClickOn(b);
  EXPECT_TRUE(clicks.times.empty());
  EXPECT_EQ(ZEventQueue::GUIQueue().CountOf(&b->clickEvent), 1);
  Pump();
  EXPECT_EQ(clicks.times.size(), 1u);
  // A release outside the client area does not click.
  ZInputEvent e;
  e.x = b->windowPos.x + 5;
  e.y = b->windowPos.y + 5;
  e.kind = K::MouseLeftDown;
  window->DispatchEvent(e);
  // Called directly with x at -3, left of the client area, so only the position check in Release
  // decides.
  b->Release(ZPoint(-3, 5));
  Pump();
  EXPECT_EQ(clicks.times.size(), 1u);
}

TEST_F(ZButtonTest, AModalValueEndsTheDialogAfterTheClickSubscribersRan) {
  ZXMLNode description("button");
  ZParseXML(description, "<button modalvalue=\"cancel\"/>");
  ZButton* b = Button("B", 10);
  b->LoadAttributes(description);
  EXPECT_EQ(b->modalValue, 2);
  Clicks clicks;
  b->clickEvent.Subscribe(&clicks, &Clicks::OnClick);
  Layout();
  // Click ends the modal window only if the window reports a native one, so the test has to
  // pretend.
  window->PretendNative();
  window->ShowModalNoLoop();
  ClickOn(b);
  ASSERT_EQ(clicks.times.size(), 1u);  // at once, not queued
  // The subscriber saw 0 while the result is 2 afterwards, which proves that the handler ran
  // before EndModal.
  EXPECT_EQ(clicks.windowResultAtClick, 0);
  EXPECT_EQ(window->modalResult, 2);
  window->SetFlag(kFlagNativeWindow, false);
}

TEST_F(ZButtonTest, ModalValueNamesAndWrongAttributesGiveTheDefaults) {
  struct Case {
    const char* xml;
    int32_t modal;
    int32_t type;
  };
  // "OK" shows that case is ignored, while an empty and an unknown name both end at 0. The last
  // row has malformed and out of range numbers and checks only that modal value and type stay at
  // their defaults.
  const Case cases[] = {
      {"<b modalvalue=\"OK\"/>", 1, 8},        {"<b modalvalue=\"no\"/>", 4, 8},
      {"<b modalvalue=\"\"/>", 0, 8},          {"<b modalvalue=\"maybe\"/>", 0, 8},
      {"<b showbackground=\"0\"/>", 0, 1},     {"<b switchedvalue=\"x1\" unswitchedvalue=\"-99999999999\"/>", 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    ZButton* b = Button("B", 10);
    ZXMLNode node("b");
    ZParseXML(node, c.xml);
    b->LoadAttributes(node);
    EXPECT_EQ(b->modalValue, c.modal);
    EXPECT_EQ(b->controlType, c.type);
    delete b;
  }
}

// Notes when each click happens (the click events themselves run later from the queue).
struct TimedRepeater : ZRepeaterButton {
  using ZRepeaterButton::ZRepeaterButton;
  void Click(ZPoint p) override {
    // The clock stands still until the test advances it, so a click made right at the press is
    // noted as 0.
    times.push_back(ZClock::Now() - start);
    ZRepeaterButton::Click(p);
  }
  std::vector<int64_t> times;
  int64_t start = ZClock::Now();
};

TEST_F(ZButtonTest, TheRepeaterClicksAtOnceThenAtShrinkingIntervalsAndNotOnRelease) {
  auto* r = new TimedRepeater(window.get(), "R", ZContentRef(ZString("+"), 24));
  Place(r, 10);
  auto& clicks = *r;
  Layout();
  ZInputEvent e;
  e.x = r->windowPos.x + 10;
  e.y = r->windowPos.y + 10;
  e.kind = K::MouseLeftDown;
  window->DispatchEvent(e);
  // Hold it for two seconds, one millisecond at a time.
  for (int i = 0; i < 2000; ++i) {
    // Steps of one millisecond let a due timer message be handled in the very millisecond it falls
    // due, so the times below can be compared exactly.
    clock->Advance(1);
    Service()->ProcessPendingMessages();
  }
  e.kind = K::MouseLeftUp;
  window->DispatchEvent(e);
  // Another 1000 ms pass after the release; a timer still running would add clicks and break the
  // count of 5.
  for (int i = 0; i < 100; ++i) {
    clock->Advance(10);
    Service()->ProcessPendingMessages();
  }
  Pump();
  // The next would come at 2047 ms, after the release.
  ASSERT_EQ(clicks.times.size(), 5u);
  // The gaps are 500, 450, 405 and 364 ms, each about nine tenths of the one before. The count of
  // 5 also shows that the release added no click.
  EXPECT_EQ(clicks.times[0], 0);
  EXPECT_EQ(clicks.times[1], 500);
  EXPECT_EQ(clicks.times[2], 950);
  EXPECT_EQ(clicks.times[3], 1355);
  EXPECT_EQ(clicks.times[4], 1719);
  EXPECT_FALSE(r->IsRepeating());
}

TEST_F(ZButtonTest, TheLargeContentNeedsItsFlagAndRoomAndTheSwitchedContentTheState) {
  ZButton* b = Button("B", 10);
  b->SetSwitchedContent(ZContentRef(ZString("On"), 24));
  b->SetLargeContent(ZContentRef(ZString("A rather large caption"), 24));
  ZMeasuringDrawer drawer(b);
  // There is ample room, but without its flag the large content is not considered.
  EXPECT_TRUE(b->GetContentFor(drawer.Get(), 500, 100).GetText() == "B");
  b->buttonFlags |= ZButton::kLargeContent;
  EXPECT_TRUE(b->GetContentFor(drawer.Get(), 500, 100).GetText() == "A rather large caption");
  // 20 pixels are too narrow for the long caption, so the normal content returns; once the button
  // is on, the switched content takes its place.
  EXPECT_TRUE(b->GetContentFor(drawer.Get(), 20, 100).GetText() == "B");
  b->SetSwitched(true);
  EXPECT_TRUE(b->GetContentFor(drawer.Get(), 20, 100).GetText() == "On");
  b->ClearSwitchedContent();
  EXPECT_TRUE(b->GetContentFor(drawer.Get(), 20, 100).GetText() == "B");
}

TEST_F(ZButtonTest, SwitchableButtonsSaveTheirStateAndOthersNothing) {
  ZButton* b = Button("B", 10);
  ZXMLNode node("s");
  // The button is not switchable yet, so no attribute may appear.
  b->SaveState(node);
  EXPECT_FALSE(node.HasAttribute("switched"));
  b->buttonFlags |= ZButton::kSwitchable;
  b->SetSwitched(true);
  b->SaveState(node);
  ASSERT_TRUE(node.HasAttribute("switched"));
  EXPECT_EQ(node.GetCachedAttribute().GetInt32(), 1);
  ZXMLNode empty("s");
  b->LoadState(empty);  // missing: the current state
  EXPECT_TRUE(b->IsSwitched());
}

TEST_F(ZButtonTest, AnOnNoBackgroundButtonDrawsItsOverlay) {
  ZButton* b = Button("B", 10);
  b->SetType(false);
  // An opaque own colour is used as it is, without the brightening that standard colour 1 gets, so
  // the expected pixel can be worked out by hand.
  b->ownColor = ZColor::FromValue(0xFFFF0000u);
  b->buttonFlags |= ZButton::kSwitchable;
  b->SetSwitched(true);
  Layout();
  Render("button_overlay");
  // Alpha 255 x 230 + 230 >> 8 = 230, then 255 x 231 >> 8 = 230: red over the grey window.
  uint32_t p = Pixel(b->windowPos.x + 2, b->windowPos.y + 2);
  // The window's grey is 0x30, or 48 per channel. Red comes to 230 + 48 * 25 / 255, about 234.7,
  // and blue to the grey's share alone, about 4.7; the tolerance of 2 allows for rounding in the
  // blend.
  EXPECT_NEAR(double((p >> 16) & 0xFF), 255 * 230 / 255.0 + 48 * 25 / 255.0, 2);
  EXPECT_NEAR(double(p & 0xFF), 48 * 25 / 255.0, 2);
  // Off and not hovered, the overlay is fully transparent and the bare window colour must show.
  b->SetSwitched(false);
  Render();
  EXPECT_EQ(Pixel(b->windowPos.x + 2, b->windowPos.y + 2), 0x303030u);
}

TEST_F(ZButtonTest, FilesDroppedOnAnEnabledButtonReachTheDropEvent) {
  struct Drops : ZEventReceiver {
    void On(const ZDropEventInfo& e) { count = e.files->Count(); }
    // Starts at -1 so that an event that never came differs from one with an empty list.
    int32_t count = -1;
  } drops;
  auto* b = new ZControlAcceptFilesT<ZButton>(window.get(), ZString("Load"), ZContentRef(ZString("Load"), 24));
  b->dropEvent.Subscribe(&drops, &Drops::On);
  EXPECT_TRUE(b->HasFlag(kFlagAcceptsFiles));
  ZStringArray files;
  // An empty list is refused even though the button is enabled and has a subscriber.
  EXPECT_FALSE(b->AcceptFiles(files));
  files.Add(ZString("/tmp/a.preset"));
  EXPECT_TRUE(b->AcceptFiles(files));
  EXPECT_EQ(drops.count, 1);
  // The same list that was accepted above is now refused, so the enabled state alone makes the
  // difference.
  b->SetEnabled(false);
  EXPECT_FALSE(b->AcceptFiles(files));
}

} // namespace
