#include "library/gui/controls/ZSubControl.h"

#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : ZEventReceiver {
  void OnAction(const ZSubControlEventInfo& info) {
    buttons.push_back(info.button);
    items.push_back(info.subControl);
    states.push_back(info.subControl->GetState());
  }
  void OnDestroy(const ZSubControlDestroyInfo& info) { destroyed.push_back(info.subControl); }
  std::vector<ZControl*> buttons;
  std::vector<ZSubControl*> items;
  std::vector<uint8_t> states;
  std::vector<ZSubControl*> destroyed;
};

class ZSubControlTest : public ZHeadlessWindowTest {};

TEST_F(ZSubControlTest, AStateBoundToTheCallersByteIsReadAndWrittenThere) {
  uint8_t callers = 1;
  ZProbeControl* target = window->Add(0, 0, 10, 10);
  auto* enable = new ZEnableSubControl(target, &callers, 0);
  window->AddSubControl(enable);
  EXPECT_FALSE(enable->HasOwnState());
  EXPECT_TRUE(target->HasFlag(kFlagEnabled));
  EXPECT_EQ(enable->order, 10);
  EXPECT_EQ(enable->flagsA & ZSubControl::kEnabledWithOwner, 0);
  EXPECT_NE(enable->flagsB & ZSubControl::kEnableToggle, 0);
  // The caller's change is seen at the next Apply.
  callers = 0;
  EXPECT_TRUE(target->HasFlag(kFlagEnabled));
  enable->Apply();
  EXPECT_FALSE(target->HasFlag(kFlagEnabled));
  // A click writes the caller's byte and applies it again.
  enable->ButtonClicked(nullptr, 1);
  EXPECT_EQ(callers, 1);
  EXPECT_TRUE(target->HasFlag(kFlagEnabled));
  // Mode 1 switches the target's byte 8 0x02 instead.
  auto* mode = new ZEnableSubControl(target, uint8_t(0), 1);
  window->AddSubControl(mode);
  EXPECT_TRUE(mode->HasOwnState());
  EXPECT_FALSE(target->HasFlag(kFlagChildrenFollowEnabled));
  mode->ButtonClicked(nullptr, 1);
  EXPECT_TRUE(target->HasFlag(kFlagChildrenFollowEnabled));
}

TEST_F(ZSubControlTest, DescriptionsGiveTheOwnStateTheToggleAndTheCaption) {
  ZSubControl plain;
  EXPECT_EQ(plain.GetState(), 0);
  EXPECT_EQ(plain.flagsA, 0xD3);
  EXPECT_EQ(plain.flagsB, 0x01);
  EXPECT_FALSE(plain.secondContent.IsNull());
  ZSubControlDescription absent{ZString("Next"), ZContentRef(), 1, ZSubControlState{7, nullptr, false}};
  ZSubControl next(absent);
  EXPECT_EQ(next.GetState(), 0);  // no present value: 0, whatever the description's byte
  EXPECT_FALSE(next.statePresent);
  EXPECT_NE(next.flagsA & ZSubControl::kToggle, 0);
  EXPECT_TRUE(next.caption == "Next");
  ZSubControl own({ZString("Loop"), ZContentRef(), 0, ZSubControlState::Own(5)});
  EXPECT_EQ(own.GetState(), 5);
  EXPECT_EQ(own.flagsA & ZSubControl::kToggle, 0);
}

TEST_F(ZSubControlTest, ClicksSetTheStateThenRunTheActionAtOnce) {
  Recorder recorder;
  Recorder forwarded;
  auto* item = new ZSubControl;
  item->actionEvent.Subscribe(&recorder, &Recorder::OnAction);
  item->forwardedEvent.Subscribe(&forwarded, &Recorder::OnAction);
  window->AddSubControl(item);
  ZProbeControl* button = window->Add(0, 0, 5, 5);
  item->ButtonClicked(button, 1);
  EXPECT_TRUE(forwarded.items.empty());  // queued, not run
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(forwarded.items.size(), 1u);
  EXPECT_EQ(forwarded.buttons[0], button);
  ASSERT_EQ(recorder.items.size(), 1u);
  EXPECT_EQ(recorder.buttons[0], button);
  EXPECT_EQ(recorder.items[0], item);
  EXPECT_EQ(recorder.states[0], 1);
  EXPECT_TRUE(item->statePresent);
}

TEST_F(ZSubControlTest, OwnColorizeSurvivesAddingAndTheOwnersFillsTheRest) {
  window->colorize = ZColor(10, 20, 30, 0);
  auto* inherits = new ZSubControl;
  auto* own = new ZSubControl;
  own->colorize = ZColor(200, 100, 50, 1);
  window->AddSubControl(inherits);
  window->AddSubControl(own);
  EXPECT_EQ(inherits->colorize, ZColor(10, 20, 30, 0));
  EXPECT_EQ(own->colorize, ZColor(200, 100, 50, 1));
  EXPECT_EQ(own->owner, window.get());
}

TEST_F(ZSubControlTest, SortingByOrderKeepsEqualOrdersInInsertionOrder) {
  ZSubControl a, b, c, d, e;
  a.order = 160;
  b.order = 10;
  c.order = 160;
  d.order = 10;
  e.order = 0;
  ZSubControl* items[] = {&a, &b, &c, &d, &e};
  ZSubControl::SortByOrder(items, 5);
  const ZSubControl* expected[] = {&e, &b, &d, &a, &c};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(items[i], expected[i]) << i;
}

TEST_F(ZSubControlTest, ButtonsTiedToTheOwnerAreShownButDisabledWhileItsByteIsClear) {
  auto* item = new ZSubControl;
  item->flagsA = uint8_t(item->flagsA | ZSubControl::kEnabledWithOwner);
  window->AddSubControl(item);
  window->SetFlag(kFlagChildrenFollowEnabled, false);
  EXPECT_TRUE(item->ButtonVisible());
  EXPECT_FALSE(item->ButtonEnabled());
  window->SetFlag(kFlagChildrenFollowEnabled, true);
  EXPECT_TRUE(item->ButtonEnabled());
  item->flagsA = uint8_t(item->flagsA & ~ZSubControl::kEnabled);
  EXPECT_FALSE(item->ButtonEnabled());
  item->flagsA = 0;
  EXPECT_FALSE(item->ButtonVisible());
}

TEST_F(ZSubControlTest, StateIsSavedFromTheBoundByteAndAValuedItemReportsItsEnd) {
  uint8_t callers = 1;
  auto* item = new ZSubControl({ZString("Link"), ZContentRef(), 1, ZSubControlState::Bound(&callers)});
  item->id = ZString("Link");
  item->keepsState = true;
  window->AddSubControl(item);
  ZXMLNode node("state");
  EXPECT_TRUE(item->SaveState(node));
  ZXMLNode off("state");
  ZVariant no;
  no.SetBool(false);
  off.SetAttribute("Link", no);
  item->LoadState(off);
  EXPECT_EQ(callers, 0);
  item->LoadState(node);
  EXPECT_EQ(callers, 1);
  Recorder recorder;
  auto* valued = new ZValuedSubControl;
  valued->destroyEvent.Subscribe(&recorder, &Recorder::OnDestroy);
  delete valued;
  ASSERT_EQ(recorder.destroyed.size(), 1u);
  EXPECT_EQ(recorder.destroyed[0], valued);
}

} // namespace
