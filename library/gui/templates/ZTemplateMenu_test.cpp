#include "library/gui/templates/ZTemplateMenu.h"

#include "library/gui/templates/testing/ZFontTemplateTesting.h"
#include "library/gui/templates/testing/ZTemplateTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZCountedMenu : public ZTemplateMenu {
public:
  using ZTemplateMenu::ZTemplateMenu;
  int32_t menus = 0;

protected:
  // The option menu is counted, not shown.
  int32_t RunMenu(ZMenu&) override {
    ++menus;
    return -1;
  }
  void ShowMenuNonModal(ZMenu&) override { ++menus; }
  int32_t RunModalWindow(ZControl*) override {
    ++menus;
    return 0;
  }
};

class ZChangeCounter : public ZEventReceiver {
public:
  void OnChange(const ZControlEventInfo&) { ++changes; }
  int32_t changes = 0;
};

class ZTemplateMenuTest : public ZTemplateTest {
protected:
  void SetUp() override {
    ZTemplateTest::SetUp();
    value.entries = {"Delays # Tape", "Delays # Digital", "Filters # Low", "Filters # High"};
    value.steps = 4;
  }
  ZCountedMenu* Menu(const char* xml) {
    auto* m = Make<ZCountedMenu>(&value);
    m->LoadTemplate(*Element(xml), &pictures);
    m->changeEvent.Subscribe(&changes, &ZChangeCounter::OnChange);
    return m;
  }
  int32_t Send(ZControl* c, int32_t kind, int32_t x = 5, uint8_t keys = 0, int32_t wheel = 0, int32_t key = 0) {
    ZInputEvent e;
    e.control = c;
    e.kind = kind;
    e.x = c->windowPos.x + x;
    e.y = c->windowPos.y + 5;
    e.keyState = keys;
    e.wheelDelta = wheel;
    e.key = key;
    return c->ProcessEvent(e);
  }
  ZFakeControlValue value;
  ZChangeCounter changes;
};

TEST_F(ZTemplateMenuTest, TheEntryTextWithAndWithoutItsCategory) {
  Paint(Menu("<m size='120,20' hidecategory='1'/>"));
  ASSERT_EQ(recorder->Of("Text").size(), 1u);
  EXPECT_EQ(recorder->Of("Text")[0].text, "Tape");
  Paint(Menu("<m size='120,20'/>"));
  ASSERT_EQ(recorder->Of("Text").size(), 1u);
  EXPECT_EQ(recorder->Of("Text")[0].text, "Delays Tape");
  // An empty name: background only, no text and no arrows.
  value.entries[0] = "";
  Paint(Menu("<m size='120,20' colorbg='202020' showarrows='1' arrowcolor='FFFFFF' arroww='6' arrowh='4'/>"));
  EXPECT_EQ(recorder->Of("FillRectangle").size(), 1u);
  EXPECT_TRUE(recorder->Of("Text").empty());
  value.entries[0] = "Tape";
  Paint(Menu("<m size='120,20' showarrows='1' arroww='6' arrowh='4'/>"));
  EXPECT_EQ(Pixel(2, 9), 0u); // arrows without colours draw nothing
}

TEST_F(ZTemplateMenuTest, ClickSwitchWrapsBothWays) {
  ZCountedMenu* m = Menu("<m size='120,20' clickswitch='1'/>");
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Send(m, ZInputEventKind::MouseLeftDown), 1);
    seen.push_back(value.Index());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 0}));
  Send(m, ZInputEventKind::MouseRightDown);
  EXPECT_EQ(value.Index(), 3);
  EXPECT_EQ(Send(m, ZInputEventKind::MouseRightUp), 1);
  Send(m, ZInputEventKind::MouseLeftDown, 5, KeyStateShift);
  EXPECT_EQ(value.Index(), 3); // the base handler
  EXPECT_EQ(changes.changes, 5);
}

TEST_F(ZTemplateMenuTest, TheWheelMovesByQuarterNotchesOfTheDelta) {
  ZCountedMenu* m = Menu("<m size='120,20'/>");
  struct Case {
    int32_t delta, index;
  };
  value.position = 0.0;
  for (const Case c : {Case{240, 1}, Case{1200, 3}, Case{-60, 2}, Case{60, 3}}) {
    Send(m, ZInputEventKind::MouseWheel, 5, 0, c.delta);
    EXPECT_EQ(value.Index(), c.index) << c.delta;
  }
  Send(m, ZInputEventKind::KeyDown, 5, 0, 0, 0x28);
  EXPECT_EQ(value.Index(), 2);
  EXPECT_EQ(Send(m, ZInputEventKind::KeyDown, 5, 0, 0, 0x0D), 1);
  EXPECT_EQ(m->menus, 1);
}

TEST_F(ZTemplateMenuTest, ArrowZonesAtTheScale) {
  ZCountedMenu* m = Menu("<m size='200,20' arrowwidth='20'/>");
  m->scaleX = m->scaleY = 1.5;
  value.position = 0.0;
  Send(m, ZInputEventKind::MouseLeftDown, 29);
  EXPECT_EQ(value.Index(), 0); // the first entry: unchanged, but the change event runs
  EXPECT_EQ(changes.changes, 1);
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(m->GetCursorAt(29, 5, cursor), 4);
  EXPECT_EQ(m->GetCursorAt(100, 5, cursor), 0);
  Send(m, ZInputEventKind::MouseLeftDown, 170);
  EXPECT_EQ(m->menus, 1);
  Send(m, ZInputEventKind::MouseLeftDown, 171);
  EXPECT_EQ(value.Index(), 1);
  m->size = ZPoint(0, 20); // no extent: clicks are ignored
  Send(m, ZInputEventKind::MouseLeftDown, 0);
  EXPECT_EQ(value.Index(), 1);
  EXPECT_EQ(m->menus, 1);
}

// An entry's name is fitted as a value text is: a name too wide for the menu (which
// wrapped into a second line at the template's size) is drawn whole on one line in the
// largest size that fits, a name with a break of its own keeps its two lines, and one
// that fits keeps the template's size.
TEST_F(ZTemplateMenuTest, AnEntryNameIsDrawnWholeInTheLargestSizeThatFits) {
  ZInstallRobotoForFitting(roots);
  struct Case {
    const char* name;
    bool smaller;
  };
  const Case cases[] = {{"Straight 1/16", true}, {"Ping^Pong", true}, {"1/4", false}};
  for (const Case& c : cases) {
    value.entries[0] = c.name;
    value.position = 0.0;
    ZCountedMenu* m = Menu("<m size='70,20' contentcorner='5,0' fontheight='20' fontlayout='right'/>");
    Paint(m);
    const std::vector<ZRecordingDrawer::Call> calls = recorder->Of("Text");
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].dest, ZRect(5, 0, 64, 19)) << c.name;
    ZLargerSizes larger;
    EXPECT_EQ(ZExpectWholeInTheLargestSize(calls[0], m->fontTemplate, m->fontTemplate.TransformText(ZString(c.name)),
                                           larger, c.name),
              c.smaller)
        << c.name;
  }
}

} // namespace
