/*
 * Checks how a control behaves alone and within its tree: defaults, ids, child order, focus,
 * visibility, captions, change events and input interest. Windows are mostly built on the stack
 * directly under the module's root, while their children are created on the heap and left to the
 * parent to destroy. Change events are tested along two paths: ExecuteOnChange calls subscribers
 * at once, and PostOnChange queues the call until Gui()->OnTimer pumps the queue.
 */
#include "library/gui/controls/ZControl.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/io/ui/ZContentRef.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/window/testing/ZGUITestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZControlTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
  }
  ZControl* Root() { return module->GetRootControl(); }
};

// Keeps the sender as well as the count, so a test can tell that the event named the right
// control.
struct ChangeCounter : ZEventReceiver {
  void OnChange(const ZControlEventInfo& info) {
    ++count;
    last = info.control;
  }
  int count = 0;
  ZControl* last = nullptr;
};

TEST_F(ZControlTest, AControlUnderTheRootIsAWindowOfItsOwnListedNowhere) {
  ZControl window(Root(), "Main");
  // The root is passed as parent but not stored as one, and it does not list the window either.
  // The window's lifetime is therefore the test's own, which is what allows it to live on the
  // stack.
  EXPECT_EQ(window.parent, nullptr);
  EXPECT_TRUE(window.IsWindow());
  EXPECT_EQ(Root()->GetChildCount(), 0);
  EXPECT_EQ(window.module, module.get());
  EXPECT_TRUE(window.id == "Main");
  // Resetting also replaces the id given to the constructor, so a name has to be set after this
  // call to last.
  window.InitDefaults();
  EXPECT_TRUE(window.id == "IDNotDefined");
}

TEST_F(ZControlTest, TheResetWritesTheDefaultFlagBytes) {
  ZControl c(Root(), "C");
  const uint8_t expected[11] = {0x0e, 0x12, 0xc0, 0xc0, 0x01, 0x23, 0x6a, 0x01, 0x03, 0xf8, 0x51};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(c.stateFlags[i], expected[i]) << "byte " << i;
  // Only the low six bits of this byte are compared; the test makes no demand on the upper two.
  EXPECT_EQ(c.stateFlags[11] & 0x3F, 0x0F);
  EXPECT_TRUE(c.HasFlag(kFlagEnabled));
  EXPECT_TRUE(c.HasFlag(kFlagTabStop));
  EXPECT_EQ(c.layoutRatio, ZPoint(100, 100));
  EXPECT_EQ(c.maxSize, ZPoint(ZControl::kNoLimit, ZControl::kNoLimit));
}

TEST_F(ZControlTest, IdPathsJoinTheNonEmptyIdsOutermostFirst) {
  ZControl window(Root(), "Main");
  auto* panel = new ZControl(&window, "Panel");
  auto* unnamed = new ZControl(panel, "");
  auto* knob = new ZControl(unnamed, "Knob");
  // The unnamed level adds neither text nor a second separator.
  EXPECT_TRUE(knob->GetIdPath(0) == "Main_Panel_Knob");
  // The argument is the number of leading characters cut from each id, not from the joined path:
  // with 1, Main becomes ain and Panel becomes anel.
  EXPECT_TRUE(knob->GetIdPath(1) == "ain_anel_nob");
}

TEST_F(ZControlTest, CountingSortingAndTheFocusRing) {
  ZControl window(Root(), "W");
  ZControl* a = new ZControl(&window, "a");
  ZControl* b = new ZControl(&window, "b");
  for (ZControl* parent : {a, b})
    for (int i = 0; i < 3; ++i) new ZControl(parent, "leaf");
  // Two children plus two times three leaves makes 8; the window itself is not counted.
  EXPECT_EQ(window.CountDescendants(), 8);
  EXPECT_EQ(a->GetChild(0)->CountDescendants(), 0);
  window.BuildFocusRing();
  // Pre-order, closing back to the start.
  EXPECT_EQ(window.focusNext, a);
  EXPECT_EQ(a->focusNext, a->GetChild(0));
  EXPECT_EQ(a->GetChild(2)->focusNext, b);
  // The last leaf of the last branch leads back to the window, and focusPrev of the window is the
  // same link seen from the other side.
  EXPECT_EQ(b->GetChild(2)->focusNext, &window);
  EXPECT_EQ(window.focusPrev, b->GetChild(2));
  a->sortKey = 1;
  b->sortKey = 1;
  // c keeps its default key, which sorts below 1, so it moves from last place to first.
  ZControl* c = new ZControl(&window, "c");
  window.SortChildren();
  EXPECT_EQ(window.GetChild(0), c);
  EXPECT_EQ(window.GetChild(1), a); // equal keys keep their order
  EXPECT_EQ(window.GetChild(2), b);
}

TEST_F(ZControlTest, DestroyChildrenFromAnIndexKeepsTheSurvivors) {
  ZControl window(Root(), "W");
  ZControl* kept[2] = {new ZControl(&window, "0"), new ZControl(&window, "1")};
  new ZControl(&window, "2");
  ZControl* survivor = new ZControl(&window, "3");
  survivor->SetFlag(kFlagSurvivesDestroyChildren, true);
  new ZControl(&window, "4");
  // Points at a child that is about to be destroyed. Without the reset checked below, the window
  // would keep a dangling focus pointer.
  window.focusControl = window.GetChild(4);
  // Of the five children, indexes 0 and 1 lie before the start, 2 and 4 are destroyed, and 3 is
  // spared by its flag. Three remain, and the survivor moves from index 3 to 2.
  EXPECT_TRUE(window.DestroyChildren(2));
  ASSERT_EQ(window.GetChildCount(), 3);
  EXPECT_EQ(window.GetChild(0), kept[0]);
  EXPECT_EQ(window.GetChild(1), kept[1]);
  EXPECT_EQ(window.GetChild(2), survivor);
  EXPECT_EQ(window.focusControl, nullptr);
}

TEST_F(ZControlTest, DeletingAWindowClosesTheWindowsItOwnsAndLeavesThemWithoutOwner) {
  auto* owner = new ZControl(Root(), "Owner");
  ZControl owned(Root(), "Owned");
  // The link has two ends, the owner's list and the owned window's pointer, and both are set by
  // hand here. The owned window is on the stack, so deleting the owner may detach it but must not
  // delete it.
  owner->ownedWindows.Append(&owned);
  owned.owner = owner;
  delete owner;
  EXPECT_EQ(owned.owner, nullptr);
}

TEST_F(ZControlTest, SetVisibleReportsOnlyChanges) {
  ZTestWindow window(Root(), 100, 100);
  ZProbeControl* child = window.Add(0, 0, 10, 10);
  // The control is already visible, so nothing changes and the answer is false.
  EXPECT_FALSE(child->SetVisible(true));
  EXPECT_TRUE(child->SetVisible(false));
  EXPECT_EQ(child->CountKind(ZInputEventKind::ControlHidden), 1);
  // Without this flag a request to show is refused, and the refusal also reads as no change.
  child->SetFlag(kFlagMayBecomeVisible, false);
  EXPECT_FALSE(child->SetVisible(true));
  EXPECT_FALSE(child->IsVisible());
  // Hiding a control of zero size tells nobody.
  ZProbeControl* empty = window.Add(0, 0, 0, 10);
  EXPECT_TRUE(empty->SetVisible(false));
  EXPECT_EQ(empty->CountKind(ZInputEventKind::ControlHidden), 0);
}

TEST_F(ZControlTest, HidingTheFocusedControlMovesTheFocusAlongTheRing) {
  ZTestWindow window(Root(), 100, 100);
  ZProbeControl* a = window.Add(0, 0, 10, 10);
  ZProbeControl* b = window.Add(20, 0, 10, 10);
  window.Layout();
  ASSERT_EQ(a->SetFocus(), 1);
  EXPECT_EQ(window.focusControl, a);
  // b follows a in the ring, so it takes over the focus instead of the window being left with a
  // hidden focus control.
  a->SetVisible(false);
  EXPECT_EQ(window.focusControl, b);
}

TEST_F(ZControlTest, SetCaptionDropsTheContentAndRefreshesOnlyOnChange) {
  ZControl c(Root(), "C");
  c.captionContent = new ZContentRef;
  // The text was empty already, hence the answer 0, yet the attached content is still removed. The
  // return value speaks for the text alone.
  EXPECT_EQ(c.SetCaption(ZString(), 0), 0);
  EXPECT_EQ(c.captionContent, nullptr);
  EXPECT_EQ(c.SetCaption("Delay", 2), 1);
  EXPECT_TRUE(c.GetCaption() == "Delay");
  EXPECT_TRUE(c.GetCaptionContent().GetText() == "Delay");
  EXPECT_EQ(c.GetCaptionContent().GetTextFlags(), ZContentRef::kSingleLine | ZContentRef::kVCenter);
}

TEST_F(ZControlTest, BackgroundTypeIsTheNearestPaintingAncestors) {
  ZControl window(Root(), "W");
  window.controlType = 6;
  auto* a = new ZControl(&window, "a");
  a->controlType = 1;
  auto* b = new ZControl(a, "b");
  b->controlType = 0;
  auto* leaf = new ZControl(b, "leaf");
  // None of the types set on the three ancestors is 2, so the answer is not simply a copy of one
  // of them. In the second check a has type 4 and the answer is 4, which shows that b with type 0
  // is passed over.
  EXPECT_EQ(leaf->GetBackgroundType(), 2);
  a->controlType = 4;
  EXPECT_EQ(leaf->GetBackgroundType(), 4);
  ZColor c;
  leaf->colorize = ZColor(1, 2, 3, 4);
  EXPECT_EQ(leaf->GetColorize(c).alpha, 4);
}

TEST_F(ZControlTest, PostedChangesRunAtTheNextPumpOncePerPost) {
  ZControl c(Root(), "C");
  c.PostOnChange(); // no subscriber: nothing queued
  EXPECT_EQ(ZEventQueue::GUIQueue().Count(), 0);
  ChangeCounter counter;
  c.changeEvent.Subscribe(&counter, &ChangeCounter::OnChange);
  // Three posts give three calls: queued changes are not merged, and none runs before the pump.
  c.PostOnChange();
  c.PostOnChange();
  c.PostOnChange();
  EXPECT_EQ(counter.count, 0);
  Gui()->OnTimer();
  EXPECT_EQ(counter.count, 3);
  EXPECT_EQ(counter.last, &c);
  // Runs without a pump, taking the count from 3 to 4 immediately.
  c.ExecuteOnChange();
  EXPECT_EQ(counter.count, 4);
}

struct ThrowingChange : ZEventReceiver {
  void OnChange(const ZControlEventInfo&) {
    ++calls;
    throw std::runtime_error("broken subscriber");
  }
  int calls = 0;
};

TEST_F(ZControlTest, ASubscriberThatThrowsIsReportedAndEndsTheChangeCall) {
  // Has to exist before the subscriber throws, so that the report is caught here.
  ZReportRecorder reports;
  ZControl c(Root(), "C");
  ThrowingChange broken;
  ChangeCounter after;
  c.changeEvent.Subscribe(&broken, &ThrowingChange::OnChange);
  c.changeEvent.Subscribe(&after, &ChangeCounter::OnChange);
  // The exception stays inside the call, but it ends the round: the subscriber registered second
  // is not reached.
  c.ExecuteOnChange();
  EXPECT_EQ(broken.calls, 1);
  EXPECT_EQ(after.count, 0);
  ASSERT_EQ(reports.Count(), 1u);
  EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ExecuteOnChange");
  // A queued change still calls every subscriber.
  c.PostOnChange();
  Gui()->OnTimer();
  // The broken subscriber throws again, going from 1 to 2, and this time the next one still runs,
  // going from 0 to 1.
  EXPECT_EQ(broken.calls, 2);
  EXPECT_EQ(after.count, 1);
}

TEST_F(ZControlTest, DefaultsOfControlsWithoutOverrides) {
  ZControl window(Root(), "W");
  // Only sizing services have no default: the failure names the service.
  try {
    window.ComputePlasticSize(0, 100);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetCode(), 1);
    EXPECT_TRUE(e.GetContext().IsEmpty());
    EXPECT_TRUE(e.GetMessage() == "Service \"compute plastic control size\" is not implemented.");
  }
  // Starts at a value other than 0 so that the check proves the call wrote it; w and h below start
  // at 5 and 7 for the same reason.
  uint8_t interest = 9;
  window.GetInputInterest(interest);
  EXPECT_EQ(interest, 0);
  // A drop on a window goes nowhere.
  EXPECT_FALSE(window.Drop(nullptr, ZString("text"), ZPoint(1, 1)));
  EXPECT_FALSE(window.DragOver(nullptr, ZString("text"), ZPoint(1, 1)));
  int32_t w = 5, h = 7;
  window.GetPlasticBase(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(ZControlTest, InputInterestCollectsTheClientAndVisibleChildren) {
  struct Wants : ZControl {
    Wants(ZControl* p, uint8_t a) : ZControl(p, "C"), answer(a) {}
    // Assigns instead of adding bits, so a parent has to combine the answers of its children
    // itself.
    void GetInputInterest(uint8_t& i) const override { i = answer; }
    uint8_t answer;
  };
  ZControl window(Root(), "W");
  auto* one = new Wants(&window, 1);
  auto* two = new Wants(&window, 2);
  uint8_t interest = 0;
  window.GetInputInterest(interest);
  // Both visible children count: 1 | 2 = 3.
  EXPECT_EQ(interest, 3);
  two->SetVisible(false);
  window.GetInputInterest(interest);
  // The variable still held 3 from the previous call, so a result of 1 shows that collecting
  // starts afresh each time and leaves out the hidden child.
  EXPECT_EQ(interest, 1);
  window.SetClientControl(one);
  // With the other child hidden, the 3 can come only from the client control.
  one->answer = 3;
  window.GetInputInterest(interest);
  EXPECT_EQ(interest, 3);
}

} // namespace
