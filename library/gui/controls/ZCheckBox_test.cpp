/*
 * Checks the check box's state rules and the rich text of its option rows. The first group drives
 * real boxes with made-up key and mouse events, while a subclass counts change events and answers
 * the reset menu without showing it. The second group paints an option row into a bitmap and
 * compares its pixels with hand-written mark-up painted on the same bench. Both paintings must use
 * the same background and size, or the comparison means nothing.
 */
#include "library/gui/controls/ZCheckBox.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZCheckBoxGroup.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/text/testing/ZRichTextTesting.h"
#include "library/io/ui/ZContent.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace K = ZInputEventKind;

// A box with a fixed size, an event counter and a scripted reset menu.
class Box : public ZCheckBox {
public:
  Box(ZControl* parent, Binding binding) : ZCheckBox(parent, ZString("Box"), ZContentRef(ZString("Box"), 24), binding) {
    // Subscribed after the base constructor has run, so the counter covers only what a test does
    // to the finished box.
    changeEvent.Subscribe(&counter, &Counter::OnChange);
    SetFlag(kFlagAutomaticSize, false);
    size = ZPoint(60, 20);
  }
  struct Counter : ZEventReceiver {
    void OnChange(const ZControlEventInfo&) { ++changes; }
    int changes = 0;
  };
  // Stands in for the modal menu. A negative choice answers 2, which ShowMenu treats as nothing
  // chosen; another value is handed over as the chosen row with result 1.
  int32_t RunMenu(ZMenu& menu) override {
    ++menus;
    if (choice < 0) return 2;
    menu.chosenValue = choice;
    return 1;
  }
  Counter counter;
  int menus = 0;
  int32_t choice = -1;
};

class ZCheckBoxTest : public ZControlPaintTest {
protected:
  void Key(ZCheckBox* b, int32_t kind, int32_t key) {
    ZInputEvent e;
    e.kind = kind;
    e.key = key;
    b->ProcessEvent(e);
  }
  // Needs a finished layout, since the point is built from windowPos and clientRect. Two pixels
  // inside the corner, it passes the box's own hit test.
  void Press(ZCheckBox* b) {
    ZInputEvent e;
    e.kind = K::MouseLeftDown;
    e.x = b->windowPos.x + b->clientRect.left + 2;
    e.y = b->windowPos.y + b->clientRect.top + 2;
    b->ProcessEvent(e);
  }
};

TEST_F(ZCheckBoxTest, BoundStatesAreBroughtIntoRange) {
  struct Case {
    int8_t held;
    uint8_t state;
  };
  // Covers both sides of the range: 5 and 127 come down to 2, and -3, held as byte 253, reads as
  // 1. The expected value is looked for in the caller's byte, which the constructor rewrites.
  for (const Case& k : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}, Case{-3, 1}, Case{127, 2}}) {
    uint8_t byte = uint8_t(k.held);
    ZCheckBox box(window.get(), ZString("B"), ZContentRef(ZString("B"), 24), ZCheckBox::Binding::Byte(&byte));
    EXPECT_EQ(byte, k.state) << int(k.held);
    EXPECT_EQ(box.defaultState, k.state);
  }
  // A value for the own byte passes the same bounds, so 9 becomes 2.
  ZCheckBox own(window.get(), ZString("B"), ZContentRef(), ZCheckBox::Binding::Value(9));
  EXPECT_EQ(own.GetState(), 2);
  EXPECT_EQ(own.controlType, 10);
}

TEST_F(ZCheckBoxTest, EnterCyclesThreeStatesAndTogglesTwo) {
  Box* three = new Box(window.get(), ZCheckBox::Binding::None());
  three->options |= ZCheckBox::kThreeState;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Key(three, K::KeyDown, 0x0D);
    seen.push_back(three->GetState());
  }
  // Four presses from 0 show the wrap: the third goes from 2 back to 0 and the fourth starts again
  // at 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(three->counter.changes, 4);
  // Starts a two-state box at 2 to show that any nonzero state toggles to 0 rather than to 1.
  Box* two = new Box(window.get(), ZCheckBox::Binding::Value(2));
  Key(two, K::KeyDown, 0x0D);
  EXPECT_EQ(two->GetState(), 0);
  Key(two, K::KeyDown, 0x0D);
  EXPECT_EQ(two->GetState(), 1);
}

TEST_F(ZCheckBoxTest, RadioMembersStayCheckedAndSwitchTheOthersOff) {
  ZCheckBoxGroup group;
  Box* a = new Box(window.get(), ZCheckBox::Binding::Value(1));
  Box* b = new Box(window.get(), ZCheckBox::Binding::Value(1));
  Box* c = new Box(window.get(), ZCheckBox::Binding::None());
  for (Box* m : {a, b, c}) group.Add(m);
  // The second checked member joined a group that already had its current member.
  EXPECT_EQ(group.current, a);
  EXPECT_EQ(b->GetState(), 0);
  Layout();
  // The press stores 0 and the group puts 1 back, so the state looks untouched while the event
  // still counts once.
  Press(a);
  EXPECT_EQ(a->GetState(), 1);
  EXPECT_EQ(a->counter.changes, 1);
  Press(c);
  EXPECT_EQ(c->GetState(), 1);
  EXPECT_EQ(a->GetState(), 0);
  EXPECT_EQ(group.current, c);
  // "check" 0 on the checked member leaves it checked.
  ZXMLNode node("checkbox");
  // LoadAttributes stores 0, which differs from the held 1, so the group update runs and checks
  // the member again.
  ZParseXML(node, "<checkbox check=\"0\"/>");
  c->LoadAttributes(node);
  EXPECT_EQ(c->GetState(), 1);
  // Writing a state through SetState fires nothing and updates the group.
  b->SetState(ZCheckBox::Binding::Value(1));
  EXPECT_EQ(group.current, b);
  EXPECT_EQ(c->GetState(), 0);
  EXPECT_EQ(b->counter.changes, 0);
}

TEST_F(ZCheckBoxTest, TheRightButtonResetsOrOpensTheMenu) {
  struct Case {
    uint8_t keys;
    bool menu;
  };
  // The third case shows that Ctrl must be the only modifier: adding Shift brings the menu back.
  for (const Case& k : {Case{0, true}, Case{KeyStateCtrl, false}, Case{KeyStateCtrl | KeyStateShift, true}}) {
    Box* box = new Box(window.get(), ZCheckBox::Binding::None());
    Key(box, K::KeyDown, 0x0D);
    ZInputEvent e;
    e.kind = K::MouseRightUp;
    e.keyState = k.keys;
    box->ProcessEvent(e);
    EXPECT_EQ(box->menus, k.menu ? 1 : 0) << int(k.keys);
    // The scripted menu chooses nothing here, so the state stays at the 1 set by Enter; only the
    // direct reset returns it to 0.
    EXPECT_EQ(box->GetState(), k.menu ? 1 : 0) << int(k.keys);
    delete box;
  }
  // The menu's first row resets; at the default nothing changes and the result is false.
  Box* box = new Box(window.get(), ZCheckBox::Binding::None());
  box->choice = 1;
  Key(box, K::KeyDown, 0x0D);
  EXPECT_TRUE(box->ShowMenu());
  EXPECT_EQ(box->GetState(), 0);
  // A null event skips the menu. The box is already at 0, so nothing is stored and the answer is
  // false.
  EXPECT_FALSE(box->ResetToDefault(nullptr));
}

TEST_F(ZCheckBoxTest, SavedStatesAreBoundedAndAMissingCheckRestoresTheDefault) {
  Box* box = new Box(window.get(), ZCheckBox::Binding::None());
  // A default of 1 separates a missing attribute, which gives 1, from the unreadable "x", which
  // gives 0.
  box->defaultState = 1;
  struct Case {
    const char* xml;
    int state;
  };
  const Case cases[] = {{"<s check=\"2\"/>", 2}, {"<s/>", 1},           {"<s check=\"0\"/>", 0},
                        {"<s check=\"7\"/>", 2}, {"<s check=\"-4\"/>", 1}, {"<s check=\"x\"/>", 0}};
  // The same box is loaded again and again, so each case must replace what the one before it left.
  for (const Case& k : cases) {
    ZXMLNode node("s");
    ZParseXML(node, k.xml);
    box->LoadState(node);
    EXPECT_EQ(box->GetState(), k.state) << k.xml;
  }
  ZXMLNode saved("s");
  // The node has no "check" yet, so loading gives the default 1, and saving then writes that 1
  // into the same node.
  box->LoadState(saved);
  box->SaveState(saved);
  ASSERT_TRUE(saved.HasAttribute("check"));
  EXPECT_EQ(saved.GetCachedAttribute().GetInt32(), 1);
  // Seven loads and one save have run by now, none of which may raise a change event.
  EXPECT_EQ(box->counter.changes, 0);
}

TEST_F(ZCheckBoxTest, DescriptionsSetOptionsDefaultAndState) {
  ZXMLNode node("checkbox");
  ZParseXML(node, "<checkbox threestate=\"1\" default=\"1\" check=\"1\" radiobutton=\"1\"/>");
  Box* box = new Box(window.get(), ZCheckBox::Binding::None());
  box->LoadAttributes(node);
  EXPECT_EQ(box->options, ZCheckBox::kThreeState | ZCheckBox::kRadioButton);
  EXPECT_EQ(box->defaultState, 1);
  EXPECT_EQ(box->GetState(), 1);
  // An index outside 0 to 2 throws, while a valid state with no picture set gives an empty
  // reference.
  EXPECT_THROW(box->GetStateImage(3), ZException);
  EXPECT_EQ(box->GetStateImage(1).Get(), nullptr);
}

// The option row's document painted by the rich-text bench, against documents read from
// mark-up written out by hand.
class OptionRow : public ::testing::Test {
protected:
  std::vector<uint32_t> PaintRow(const char* title, const char* description) {
    ZControl parent(nullptr, ZString());
    ZCheckBox box(&parent, ZString("Locked"), ZString(title), ZString(description), ZCheckBox::Binding::Value(1));
    const ZContentRef content = box.GetContent();
    EXPECT_FALSE(content.IsNull());
    EXPECT_EQ(content->Alignment, ZContent::kAlignLeft);
    EXPECT_EQ(box.GetState(), 1);
    EXPECT_NE(content->RichText, nullptr);
    // The expectation above does not stop the test, so this return keeps a null document from
    // being dereferenced below.
    if (!content->RichText) return {};
    ZRichTextContext context(content->RichText, &bench.drawer, -1, ZColor());
    // The bench's bitmap is reused within a test, so pixels left by an earlier painting must be
    // covered first.
    bench.bitmap.Fill(ZColor::FromValue(ZRichTextTestBench::kBack));
    // The right and bottom bounds are the last pixel's indices, hence the minus one on width and
    // height.
    content->RichText->Paint(&bench.drawer, 0, 0, bench.bitmap.Width - 1, bench.bitmap.Height - 1, false, -1, ZColor());
    return Pixels();
  }
  std::vector<uint32_t> PaintMarkup(const char* markup) {
    bench.Read(markup);
    bench.Paint();
    return Pixels();
  }
  // Reads row by row from the top, so two vectors are equal only when each pixel matches at the
  // same place.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < bench.bitmap.Height; ++y)
      for (int32_t x = 0; x < bench.bitmap.Width; ++x) out.push_back(bench.At(x, y));
    return out;
  }
  ZRichTextTestBench bench{240, 80};
};

TEST_F(OptionRow, TheTitleIsBoldOverTheDescriptionParagraph) {
  const std::vector<uint32_t> row = PaintRow("Locked", "Points keep their place.");
  EXPECT_EQ(row, PaintMarkup("<b>Locked</b><p>Points keep their place."));
  // The unequal comparisons prove that the bench can show the difference; without them two blank
  // paintings would also pass.
  EXPECT_NE(row, PaintMarkup("Locked<p>Points keep their place.")) << "the title is bold";
  EXPECT_NE(row, PaintMarkup("<b>Locked</b> Points keep their place.")) << "the description is a paragraph";
}

TEST_F(OptionRow, AnEmptyDescriptionStillEndsInAnEmptyParagraph) {
  EXPECT_EQ(PaintRow("Snap", ""), PaintMarkup("<b>Snap</b><p>"));
}

TEST_F(OptionRow, MarkupInTheTitleIsReadAsMarkup) {
  const std::vector<uint32_t> row = PaintRow("<i>Drawing</i> mode", "x");
  EXPECT_EQ(row, PaintMarkup("<b><i>Drawing</i> mode</b><p>x"));
  // The escaped form would show the tags as text, so a difference here proves that the title was
  // parsed.
  EXPECT_NE(row, PaintMarkup("<b>&lt;i&gt;Drawing&lt;/i&gt; mode</b><p>x"));
}

} // namespace
