#include "library/gui/controls/ZSwitcher.h"

#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"

#include <gtest/gtest.h>

namespace {

namespace K = ZInputEventKind;

class Switch : public ZSwitcher {
public:
  Switch(ZControl* parent, ZValueBase* v, bool arrows) : ZSwitcher(parent, ZString("Mode"), v, false, arrows) {
    changeEvent.Subscribe(&counter, &Counter::OnChange);
  }
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  };
  int32_t RunMenu(ZMenu&) override {
    ++resetMenus;
    return 2;
  }
  void ShowMenuNonModal(ZMenu&) override { ++valueMenus; }
  Counter counter;
  int resetMenus = 0;
  int valueMenus = 0;
};

class ZSwitcherTest : public ZControlPaintTest {
protected:
  Switch* Make(ZValueBase* v, bool arrows = true) {
    auto* s = new Switch(window.get(), v, arrows);
    s->SetFlag(kFlagAutomaticSize, false);
    s->pos = ZPoint(10, 10);
    s->size = ZPoint(120, 20);
    Layout();
    return s;
  }
  int32_t Event(Switch* s, int32_t kind, int32_t key = 0, uint8_t keys = 0, int32_t wheel = 0) {
    ZInputEvent e;
    e.kind = kind;
    e.key = key;
    e.keyState = keys;
    e.wheelDelta = wheel;
    e.x = s->windowPos.x + 10;
    e.y = s->windowPos.y + 10;
    return s->ProcessEvent(e);
  }
};

TEST_F(ZSwitcherTest, AtTheRangeEndNothingMovesAndNothingFires) {
  ZTestValue* v = ZTestValue::Discrete(4);
  v->x = 3;
  Switch* s = Make(v);
  s->OnRightArrow();
  Event(s, K::MouseWheel, 0, 0, 120);
  Event(s, K::KeyDown, 38);
  EXPECT_EQ(v->x, 3);
  EXPECT_EQ(s->counter.changes, 0);
  // Three notches down from the top.
  Event(s, K::MouseWheel, 0, 0, -360);
  EXPECT_EQ(v->x, 0);
  EXPECT_EQ(s->counter.changes, 1);
  s->OnLeftArrow();
  Event(s, K::KeyDown, 40);
  EXPECT_EQ(s->counter.changes, 1);
  delete s;
  delete v;
}

TEST_F(ZSwitcherTest, TheArrowsAreRepeatersRightFirstAndStepTheValue) {
  ZTestValue* v = ZTestValue::Discrete(4);
  Switch* s = Make(v);
  ASSERT_NE(s->rightButton, nullptr);
  ASSERT_NE(s->leftButton, nullptr);
  EXPECT_TRUE(s->rightButton->id == "Right");
  EXPECT_EQ(s->rightButton->controlType, 1);
  EXPECT_EQ(s->layouts.Count(), 2);
  s->OnRightArrow();
  EXPECT_EQ(v->x, 1);
  EXPECT_EQ(s->counter.changes, 1);
  delete s;
  delete v;
}

TEST_F(ZSwitcherTest, APanelDestroyingItsChildrenTakesTheArrowsFirst) {
  // The parent deletes the switcher's arrows before the switcher (DestroyChildren goes
  // depth first): the switcher's destructor must not reach into them.
  ZTestValue* v = ZTestValue::Discrete(4);
  auto* panel = new ZControl(window.get(), ZString("Panel"));
  new Switch(panel, v, true);
  panel->DestroyChildren(0);
  EXPECT_EQ(panel->children.Count(), 0);
  delete panel;
  delete v;
}

TEST_F(ZSwitcherTest, MenusAndResetsByModifiers) {
  ZTestValue v({"A", "B", "C"}, 2);
  v.def = 0;
  Switch* s = Make(&v);
  Event(s, K::MouseLeftUp);
  EXPECT_EQ(s->valueMenus, 1);
  Event(s, K::MouseRightUp, 0, KeyStateCtrl | KeyStateShift);
  EXPECT_EQ(s->resetMenus, 1);
  EXPECT_EQ(v.x, 2);
  Event(s, K::MouseRightUp, 0, KeyStateCtrl);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(s->counter.changes, 1);
  Event(s, K::KeyDown, 0x0D);
  EXPECT_EQ(s->valueMenus, 2);
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(s->GetCursorAt(0, 0, cursor), 4);
}

TEST_F(ZSwitcherTest, WithoutAValueClicksAndEnterFollowTheArrows) {
  Switch* bare = Make(nullptr, false);
  EXPECT_EQ(Event(bare, K::MouseLeftDown), 1);
  EXPECT_EQ(Event(bare, K::MouseLeftUp), 1);
  Switch* arrows = Make(nullptr, true);
  EXPECT_EQ(Event(arrows, K::MouseLeftDown), 0);
  EXPECT_EQ(Event(arrows, K::MouseLeftUp), 0);
  EXPECT_EQ(Event(arrows, K::KeyDown, 0x0D), 0);
  EXPECT_EQ(Event(bare, K::KeyDown, 0x0D), 0);
  // Up and Down are still taken, without effect.
  EXPECT_EQ(Event(bare, K::KeyDown, 38), 1);
}

TEST_F(ZSwitcherTest, AParentDestroyingItsChildrenTakesTheArrowsFirst) {
  // DestroyChildren deletes the innermost controls first: the arrow buttons go before the
  // switcher, which must not reach them afterwards.
  ZTestValue* v = ZTestValue::Discrete(4);
  auto* group = new ZControl(window.get(), ZString("Group"));
  auto* s = new ZSwitcher(group, ZString("Mode"), v, false, true);
  ASSERT_NE(s->rightButton, nullptr);
  group->DestroyChildren(0);
  EXPECT_EQ(group->GetChildCount(), 0);
  delete group;
  delete v;
}

} // namespace
