/*
 * Feeds a value control synthetic mouse, wheel and key events without a native window and checks
 * the resulting steps, values, change events and cursors. A subclass counts the change events and
 * answers the menu calls itself, so no test waits in a menu. The fixture places the control, and a
 * ZTestValue records in `stepped` how far it was moved.
 */
#include "library/gui/controls/ZValueControl.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

class Drag : public ZValueControl {
public:
  Drag(ZControl* parent, ZValueBase* v) : ZValueControl(parent, ZString("Drag"), v, false) {
    changeEvent.Subscribe(&counter, &Counter::OnChange);
  }
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  };
  // Answers 2 at once in place of a modal loop, so a right click can be checked by its count.
  int32_t RunMenu(ZMenu&) override {
    ++menus;
    return 2;
  }
  void ShowMenuNonModal(ZMenu&) override { ++optionMenus; }
  Counter counter;
  int menus = 0;
  int optionMenus = 0;
};

class ZValueControlTest : public ZControlPaintTest {
protected:
  Drag* Make(ZValueBase* v) {
    auto* d = new Drag(window.get(), v);
    // With automatic sizing on, the layout could replace the fixed size set below.
    d->SetFlag(kFlagAutomaticSize, false);
    d->pos = ZPoint(10, 10);
    d->size = ZPoint(80, 40);
    Layout();
    return d;
  }
  void Key(Drag* d, int32_t code, uint8_t keys = 0) {
    ZInputEvent e;
    e.kind = K::KeyDown;
    e.key = code;
    e.keyState = keys;
    d->ProcessEvent(e);
  }
  void Wheel(Drag* d, int32_t delta) {
    ZInputEvent e;
    e.kind = K::MouseWheel;
    e.wheelDelta = delta;
    d->ProcessEvent(e);
  }
};

// The divisor is 1000 / options in whole numbers: 3 options give 333, 501 give 1. No options, a
// plain value and null give 1 as well.
TEST_F(ZValueControlTest, TheDivisorFollowsTheOptionCount) {
  struct Case {
    int32_t options;
    int32_t divisor;
  };
  const Case cases[] = {{0, 1}, {1, 1000}, {3, 333}, {10, 100}, {500, 2}, {501, 1}, {1000, 1}};
  for (const Case& k : cases) {
    ZTestValue* v = ZTestValue::Discrete(k.options);
    EXPECT_EQ(ZValueControl::DivisorFor(v), k.divisor) << k.options;
    delete v;
  }
  ZTestValue plain(0.5, 0, 1);
  EXPECT_EQ(ZValueControl::DivisorFor(&plain), 1);
  EXPECT_EQ(ZValueControl::DivisorFor(nullptr), 1);
}

// A pixel is 4 units at scale 1 and 2 units at scale 2. With divisor 1 and no Ctrl each unit makes
// four steps; otherwise the units are divided by the divisor. With ten options 25 pixels are 100
// units, one step, while 24 pixels are 96 units and give none.
TEST_F(ZValueControlTest, DragStepsFollowTheTable) {
  struct Case {
    int32_t options;  // 0: a plain value
    double scale;
    int32_t pixels;
    uint8_t keys;
    int32_t steps;
  };
  const Case cases[] = {
      {0, 1.0, 3, 0, 48},              // 12 units, x4
      {0, 1.0, 3, KeyStateCtrl, 12},   // fine
      {0, 2.0, 3, KeyStateCtrl, 6},    // 6 units at scale 2
      {1000, 1.0, 3, 0, 48},           // divisor 1: the coarse factor applies
      {10, 1.0, 25, 0, 1},             // divisor 100: 25 pixels per option, no factor
      {10, 1.0, 24, 0, 0},             // not quite an option yet
      {0, 1.0, -2, 0, -32},            // downwards
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.options << " options, scale " << k.scale << ", " << k.pixels << " px");
    Style()->Scale = k.scale;
    ZTestValue* v = k.options ? ZTestValue::Discrete(k.options) : new ZTestValue(0.5, 0, 1);
    if (!k.options) v->step = 0.0001;
    if (k.options) v->x = k.options / 2;
    Drag* d = Make(v);
    SendMouse(d, K::MouseLeftDown, 40, 20, k.keys);
    ASSERT_TRUE(d->IsDragging());
    // Window y grows downwards, so the pixels are subtracted: a positive count drags up and raises
    // the value.
    SendMouse(d, K::MouseMove, 40, 20 - k.pixels, k.keys);
    EXPECT_EQ(v->stepped, k.steps);
    SendMouse(d, K::MouseLeftUp, 40, 20 - k.pixels, k.keys);
    EXPECT_FALSE(d->IsDragging());
    delete d;
    delete v;
  }
  Style()->Scale = 1.0;
}

// The ninth move brings the sum to 108 units: one option is taken at divisor 100 and 8 units stay.
// The tenth adds 12, hence 20. Without the carry each 12-unit move would round to nothing.
TEST_F(ZValueControlTest, TheCarryKeepsSlowDragsMoving) {
  ZTestValue* v = ZTestValue::Discrete(10);
  Drag* d = Make(v);
  SendMouse(d, K::MouseLeftDown, 40, 20);
  // Without a native window the start follows the pointer: ten moves of 3 pixels are 120
  // units, one option and 20 units left over.
  for (int i = 1; i <= 10; ++i) SendMouse(d, K::MouseMove, 40, 20 - 3 * i);
  EXPECT_EQ(v->stepped, 1);
  EXPECT_EQ(d->dragCarry, 20);
  delete d;
  delete v;
}

// A wheel notch of 120 makes four steps, and a smaller nonzero delta counts as a full notch in its
// direction: 60 gives 4, -1 gives -4.
TEST_F(ZValueControlTest, WheelAndKeysStepByTheirAmounts) {
  struct Case {
    int32_t wheel;
    int32_t steps;
  };
  for (const Case& k : {Case{60, 4}, Case{120, 4}, Case{240, 8}, Case{-360, -12}, Case{-1, -4}, Case{0, 0}}) {
    ZTestValue v(0.5, 0, 1);
    Drag* d = Make(&v);
    Wheel(d, k.wheel);
    EXPECT_EQ(v.stepped, k.steps) << k.wheel;
    delete d;
  }
  ZTestValue v(0.5, 0, 1);
  Drag* d = Make(&v);
  Key(d, 38);
  Key(d, 37, KeyStateCtrl);
  Key(d, 40);
  EXPECT_EQ(v.stepped, 10 - 1 - 10);
  Key(d, 35);
  EXPECT_DOUBLE_EQ(v.x, 1.0);
  Key(d, 36);
  EXPECT_DOUBLE_EQ(v.x, 0.0);
}

// Minimum and maximum are both 2, so neither key can move the value, yet each must report a
// change.
TEST_F(ZValueControlTest, HomeAndEndOnAFlatValueStillFire) {
  ZTestValue flat(2, 2, 2);
  Drag* d = Make(&flat);
  Key(d, 35);
  Key(d, 36);
  EXPECT_EQ(flat.x, 2);
  EXPECT_EQ(d->counter.changes, 2);
}

// Ten pixels are 160 steps of 0.001, from 0.5 to 0.66. The pixel after Escape adds 16 steps to the
// restored value, giving 0.516; measured from the press it would be 0.676.
TEST_F(ZValueControlTest, EscapeRestoresThePressValueAndTheDragGoesOn) {
  ZTestValue v(0.5, 0, 1);
  v.step = 0.001;
  Drag* d = Make(&v);
  SendMouse(d, K::MouseLeftDown, 40, 20);
  SendMouse(d, K::MouseMove, 40, 10);
  EXPECT_NEAR(v.x, 0.66, 1e-9);
  Key(d, 27);
  EXPECT_DOUBLE_EQ(v.x, 0.5);
  EXPECT_TRUE(d->IsDragging());
  SendMouse(d, K::MouseMove, 40, 9);
  EXPECT_NEAR(v.x, 0.516, 1e-9);
  // Not dragging, Escape is not the control's.
  SendMouse(d, K::MouseLeftUp, 40, 9);
  int before = d->counter.changes;
  Key(d, 27);
  EXPECT_EQ(d->counter.changes, before);
}

TEST_F(ZValueControlTest, ShiftClickAndDoubleClickEditInsteadOfDragging) {
  ZTestValue v(0.5, 0, 1);
  Drag* d = Make(&v);
  SendMouse(d, K::MouseLeftDown, 40, 20, KeyStateShift);
  EXPECT_FALSE(d->IsDragging());
  ZStyleCursor* cursor = nullptr;
  // Without a native window the Shift state is not read: the vertical resize cursor.
  EXPECT_EQ(d->GetCursorAt(40, 20, cursor), 11);
  SendMouse(d, K::MouseLeftUp, 40, 20, KeyStateShift);
  EXPECT_NE(d->typeInDialog, nullptr);
  // An option value with a divisor of at least 2 gets the option menu instead.
  ZTestValue mode({"A", "B", "C"});
  Drag* o = Make(&mode);
  ZInputEvent twice;
  twice.kind = K::MouseLeftDoubleClick;
  o->ProcessEvent(twice);
  EXPECT_EQ(o->optionMenus, 1);
  EXPECT_EQ(o->typeInDialog, nullptr);
  // While dragging the pointer is hidden; horizontal controls show the left-right cursor.
  SendMouse(d, K::MouseLeftDown, 40, 20);
  EXPECT_EQ(d->GetCursorAt(40, 20, cursor), 13);
  SendMouse(d, K::MouseLeftUp, 40, 20);
  d->dragState |= ZValueControl::kHorizontalDrag;
  EXPECT_EQ(d->GetCursorAt(40, 20, cursor), 12);
  // The horizontal flag is still set, so cursor 4 shows that the menu flag takes precedence.
  d->dragState |= ZValueControl::kClickShowsMenu;
  EXPECT_EQ(d->GetCursorAt(40, 20, cursor), 4);
}

// The tap length is the clock time from press to release, 250 ms passed on as 0.25 seconds. Ctrl
// with the right button restores the default and opens no menu.
TEST_F(ZValueControlTest, AltTapsAndTheRightButtonResets) {
  ZTestValue v(0.5, 0, 10);
  v.def = 1;
  Drag* d = Make(&v);
  SendMouse(d, K::MouseLeftDown, 40, 20, KeyStateAlt);
  clock->Advance(250);
  SendMouse(d, K::MouseLeftUp, 40, 20, KeyStateAlt);
  EXPECT_EQ(v.tapSeconds, std::vector<double>{0.25});
  SendMouse(d, K::MouseRightDown, 40, 20, KeyStateCtrl);
  SendMouse(d, K::MouseRightUp, 40, 20, KeyStateCtrl);
  EXPECT_DOUBLE_EQ(v.x, 1);
  EXPECT_EQ(d->menus, 0);
  SendMouse(d, K::MouseRightDown, 40, 20);
  SendMouse(d, K::MouseRightUp, 40, 20);
  EXPECT_EQ(d->menus, 1);
}

// Each 3-pixel move with Ctrl makes 12 fine steps. Measured from the press, the second would count
// 6 pixels and bring the total to 36 instead of 24.
TEST_F(ZValueControlTest, TabletModeMeasuresFromThePreviousPosition) {
  ZGlobalGUISettings::Get().tabletMode = true;
  ZTestValue v(0.5, 0, 1);
  v.step = 0.0001;
  Drag* d = Make(&v);
  SendMouse(d, K::MouseLeftDown, 40, 20, KeyStateCtrl);
  SendMouse(d, K::MouseMove, 40, 17, KeyStateCtrl);
  SendMouse(d, K::MouseMove, 40, 14, KeyStateCtrl);
  EXPECT_EQ(v.stepped, 24);
  EXPECT_EQ(d->dragStart.y, 14);
  // The setting is global and would carry over into later tests; the EXPECTs above do not return
  // early, so this line is reached.
  ZGlobalGUISettings::Get().tabletMode = false;
}

TEST_F(ZValueControlTest, TheHelpPageEndsWithTheSevenValueControlItems) {
  ZTestValue v(0.5, 0, 1);
  Drag* d = Make(&v);
  ZXMLNode page("help");
  d->GetHelpText(page);
  std::vector<std::string> items;
  ZXMLSubItemIterator it;
  for (it.Start(&page, ZString("controlitem")); it.Next();) items.push_back(Utf8Of(it.Current()->GetValue().ToString()));
  // Must stop the test on a wrong count, since items[6] would read past a shorter list.
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0], "<control>Click and drag using the left mouse button</control> to change the value.");
  EXPECT_EQ(items[6].rfind("<control>Alt + press then release</control>", 0), 0u);
}

} // namespace
