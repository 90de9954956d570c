/*
 * Checks knobs, value buttons and vertical trackers, which share the drag and type-in behaviour of
 * a value control, along with the cursor of buttons and check boxes. Controls are made either from
 * an XML description loaded into the window or directly in code, and the two ways give different
 * drag divisors. The mouse tests switch automatic sizing off and run a layout first, so that the
 * areas they click have known places. Change events are counted to tell an edit by the user from a
 * value that moved by itself.
 */
#include "library/gui/controls/ZKnob.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZCheckBox.h"
#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/controls/ZVerticalTracker.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/controls/testing/ZTestValue.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

class ZKnobTest : public ZControlPaintTest {
protected:
  // Loads the description into the shared window and returns its last child, so the control wanted
  // must be the last one the description adds. Repeated calls in one test keep adding to the same
  // window.
  ZControl* FromDescription(const char* xml) {
    ZXMLNode node("w");
    ZParseXML(node, xml);
    window->LoadAttributes(node);
    return window->children[window->children.Count() - 1];
  }
  // Turns a control's help into "name: value" lines in the order they were added. Values are cut
  // to 40 bytes, enough to compare titles and prefixes.
  static std::vector<std::string> HelpOf(ZControl* c) {
    ZXMLNode page("help");
    c->GetHelpText(page);
    std::vector<std::string> entries;
    for (ZXMLNode* child = page.GetFirstChild(); child; child = child->GetNext()) {
      entries.push_back(Utf8Of(child->GetName()) + ": " + Utf8Of(child->GetValue().ToString()).substr(0, 40));
    }
    return entries;
  }
};

TEST_F(ZKnobTest, DescriptionsMakeEachKindWithItsDefaultsAndDivisorOne) {
  struct Case {
    const char* xml;
    int32_t type;
    ZPoint ratio;
    int32_t font;
  };
  const Case cases[] = {
      {"<w><knob><value type=\"int\" min=\"0\" max=\"2\"/></knob></w>", 14, ZPoint(100, 0), 0},
      {"<w><rotator><value type=\"int\" min=\"0\" max=\"2\"/></rotator></w>", 13, ZPoint(100, 0), 4},
      {"<w><valuebutton><value type=\"int\" min=\"0\" max=\"2\"/></valuebutton></w>", 19, ZPoint(100, 0), 0},
      {"<w><vtracker><value type=\"int\" min=\"0\" max=\"2\"/></vtracker></w>", 12, ZPoint(0, 100), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.xml);
    auto* c = dynamic_cast<ZValueControl*>(FromDescription(k.xml));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->controlType, k.type);
    EXPECT_EQ(c->layoutRatio, k.ratio);
    EXPECT_EQ(c->fontIndex, k.font);
    // These values have three steps, 0 to 2, yet the divisor is 1. A control made in code for
    // three options gets 333, as the next test shows.
    EXPECT_EQ(c->dragDivisor, 1);
    EXPECT_TRUE(c->HasFlag(kFlagShowsHover));
  }
  // No value child is given here, so these two controls must also load without a value described.
  auto* tracker = dynamic_cast<ZVerticalTracker*>(FromDescription("<w><vtracker/></w>"));
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->minClientSize.y, 80);
  auto* button = dynamic_cast<ZValueButton*>(FromDescription("<w><valuebutton/></w>"));
  ASSERT_NE(button, nullptr);
  EXPECT_NE(button->barVisible, 0);
  EXPECT_EQ(button->textOpacity, 180);
  EXPECT_EQ(button->alphaIndex, 43);
  EXPECT_EQ(button->textColourIndex, 47);
}

// The expected figures match 1000 divided by the number of options, rounded down: 1000 / 3 is 333
// and 1000 / 501 is 1.
TEST_F(ZKnobTest, ConstructedInCodeTheDivisorFollowsTheValue) {
  ZTestValue three({"A", "B", "C"});
  ZTestValue* many = ZTestValue::Discrete(501);
  ZKnob a(window.get(), ZString("A"), &three, false);
  ZValueButton b(window.get(), ZString("B"), &three, false);
  ZKnob c(window.get(), ZString("C"), many, false);
  EXPECT_EQ(a.dragDivisor, 333);
  EXPECT_EQ(b.dragDivisor, 333);
  EXPECT_EQ(c.dragDivisor, 1);
  delete many;
}

TEST_F(ZKnobTest, ALaterLabelReplacesTheContentAndReleasesTheOldOne) {
  auto* knob = dynamic_cast<ZKnob*>(FromDescription("<w><knob/></w>"));
  ASSERT_NE(knob, nullptr);
  EXPECT_TRUE(knob->GetLabel().GetText().IsEmpty());
  ZContentRef held = knob->GetLabel();
  // One reference is the knob's and one is held's. Keeping held alive lets the count be read after
  // the knob has dropped its own.
  EXPECT_EQ(held.GetReferenceCount(), 2);
  ZXMLNode node("knob");
  ZParseXML(node, "<knob label=\"Feedback\"/>");
  knob->LoadAttributes(node);
  EXPECT_EQ(Utf8Of(knob->GetLabel().GetText()), "Feedback");
  // LoadAttributes builds the label with flags 24, and SetLabel then sets 25 on the knob's private
  // copy.
  EXPECT_EQ(knob->GetLabel().GetTextFlags(), 25);
  EXPECT_EQ(held.GetReferenceCount(), 1);  // the knob let go of it
  EXPECT_EQ(Utf8Of(knob->GetLabelText()), "Feedback");
}

// The face is a square as high as the client area, so h + 5 lies right of it and 5 lies on it. The
// cursor tells the two areas apart before any press: 4 over the type-in area, 11 where a drag
// starts.
TEST_F(ZKnobTest, AClickRightOfTheKnobAreaOpensTheTypeInAndOnItDrags) {
  ZTestValue v(0.5, 0, 1);
  auto* knob = new ZKnob(window.get(), ZString("Gain"), &v, false);
  knob->SetFlag(kFlagAutomaticSize, false);
  knob->pos = ZPoint(10, 10);
  knob->size = ZPoint(120, 40);
  Layout();
  int32_t h = knob->clientRect.bottom - knob->clientRect.top + 1;
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(knob->GetCursorAt(knob->clientRect.left + h + 5, 20, cursor), 4);
  EXPECT_EQ(knob->GetCursorAt(knob->clientRect.left + 5, 20, cursor), 11);
  SendMouse(knob, K::MouseLeftDown, knob->clientRect.left + h + 5, 20);
  EXPECT_FALSE(knob->IsDragging());
  SendMouse(knob, K::MouseLeftUp, knob->clientRect.left + h + 5, 20);
  // The dialog is looked for after the release; the press by itself just has to start no drag.
  EXPECT_NE(knob->typeInDialog, nullptr);
  SendMouse(knob, K::MouseLeftDown, knob->clientRect.left + 5, 20);
  EXPECT_TRUE(knob->IsDragging());
  SendMouse(knob, K::MouseLeftUp, knob->clientRect.left + 5, 20);
}

// A press starts a drag at once, but a release at the same point must leave the value at 0.5 and
// count no change. With Shift held through press and release, the same click opens the type-in.
TEST_F(ZKnobTest, AValueButtonDragsOnAPlainClickAndEditsOnlyWithShiftOrADoubleClick) {
  ZTestValue v(0.5, 0, 1);
  auto* field = new ZValueButton(window.get(), ZString("Mix"), &v, false);
  field->SetFlag(kFlagAutomaticSize, false);
  field->pos = ZPoint(10, 10);
  field->size = ZPoint(120, 20);
  Layout();
  ZChangeCounter counter(field);
  SendMouse(field, K::MouseLeftDown, 100, 10);
  EXPECT_TRUE(field->IsDragging());
  SendMouse(field, K::MouseLeftUp, 100, 10);
  EXPECT_EQ(v.x, 0.5);
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(field->typeInDialog, nullptr);
  SendMouse(field, K::MouseLeftDown, 100, 10, KeyStateShift);
  SendMouse(field, K::MouseLeftUp, 100, 10, KeyStateShift);
  EXPECT_NE(field->typeInDialog, nullptr);
}

// The first seven entries come from the shared value control; the control's own name and
// description follow, which makes 9.
TEST_F(ZKnobTest, EachHelpPageListsTheSevenValueItemsBeforeItsTitle) {
  ZTestValue v(0.5, 0, 1);
  struct Case {
    ZValueControl* control;
    const char* name;
  };
  const Case cases[] = {{new ZKnob(window.get(), ZString("K"), &v, false), "Knob"},
                        {new ZValueButton(window.get(), ZString("B"), &v, false), "Value button"},
                        {new ZVerticalTracker(window.get(), ZString("T"), &v, false), "Vertical slider"}};
  for (const Case& k : cases) {
    std::vector<std::string> help = HelpOf(k.control);
    ASSERT_EQ(help.size(), 9u) << k.name;
    // rfind with position 0 looks for the prefix at the start of the text and nowhere else.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(help[size_t(i)].rfind("controlitem: ", 0), 0u) << k.name;
    EXPECT_EQ(help[7], std::string("controlname: ") + k.name);
    EXPECT_EQ(help[8].rfind("control: ", 0), 0u);
  }
}

TEST_F(ZKnobTest, AutomationRepaintsTheNewTextWithoutAChangeEvent) {
  ZTestValue v(0.5, 0, 1);
  auto* knob = new ZKnob(window.get(), ZString("Gain"), &v, false);
  knob->SetFlag(kFlagAutomaticSize, false);
  knob->pos = ZPoint(10, 10);
  knob->size = ZPoint(120, 40);
  Layout();
  ZChangeCounter counter(knob);
  Render();
  std::vector<uint32_t> before;
  // Samples one line of pixels across the knob's full width, x 10 to 129, at y 30, the middle of
  // its 40 rows.
  for (int32_t x = 10; x < 130; ++x) before.push_back(Pixel(x, 30));
  v.Write(0.25);  // the host moved the parameter
  // Write changes the value without telling the knob, so Refresh is what makes it take over the
  // new text.
  knob->Refresh();
  EXPECT_EQ(Utf8Of(knob->GetContent().GetText()), "0.25");
  Render("knob_automation");
  std::vector<uint32_t> after;
  for (int32_t x = 10; x < 130; ++x) after.push_back(Pixel(x, 30));
  EXPECT_NE(before, after);
  // Queued events have to run before the count is read, or a change event still waiting would go
  // unnoticed.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(counter.changes, 0);
}

// The points include negative and far outside ones: these two controls answer with cursor 4
// without looking at the position.
TEST_F(ZKnobTest, ButtonsAndCheckBoxesShowTheHandEverywhere) {
  ZButton button(window.get(), ZString("B"), ZContentRef(ZString("Go"), 24));
  ZCheckBox box(window.get(), ZString("C"), ZContentRef(ZString("On"), 24), ZCheckBox::Binding::None());
  ZStyleCursor* cursor = nullptr;
  for (ZPoint p : {ZPoint(0, 0), ZPoint(-5, 3), ZPoint(1000, 1000)}) {
    EXPECT_EQ(button.GetCursorAt(p.x, p.y, cursor), 4);
    EXPECT_EQ(box.GetCursorAt(p.x, p.y, cursor), 4);
  }
}

} // namespace
