/*
 * Checks the registry and the creators from the outside, by building small XML descriptions under
 * a headless window and looking at the resulting children, layouts and defaults. Tests reach the
 * new controls by child index, so the order of elements in each description matters. The name
 * table drives both the lookup test and the class test, and has to stay in step with the
 * registered elements. Some later tests go beyond the registry, to moving a control between
 * parents and to the nesting limit.
 */
#include "library/gui/controls/ZGUIElementRegistry.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZEditorWindow.h"
#include "library/gui/controls/ZKnob.h"
#include "library/gui/controls/ZLabel.h"
#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZStatic.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/editors/ZGraphEditorControl.h"
#include "library/gui/ZGraphEditor.h"
#include "library/modulation/ZPointArray.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZLayout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

// The root element's name is not looked up, only those of its children, so descriptions use an
// arbitrary "w". Build adds to what the window already holds and clears nothing, which means that
// child indexes continue after a second call.
class ZGUIElementRegistryTest : public ZHeadlessWindowTest {
protected:
  // Builds the description's children under the window.
  void Build(const char* xml) {
    ZXMLNode node;
    ZParseXML(node, xml);
    window->LoadAttributes(node);
  }
  ZControl* Child(int32_t i) { return window->GetChild(i); }
};

// The order here need not match the order of registration. A new element has to be added to this
// table too, and both counts of 47 in the first test raised.
const char* const kElements[] = {
    "grid",        "top",           "left",         "right",        "bottom",     "corner",
    "vertical",    "horizontal",    "overlay",      "occupyborder", "control",    "panel",
    "display",     "editor",        "container",    "static",       "label",      "multilinestatic",
    "button",      "repeaterbutton", "checkbox",    "comboedit",    "edit",       "multilineedit",
    "tabset",      "listbox",       "treecontrol",  "menubar",      "progressbar", "scrollbar",
    "tracker",     "vtracker",      "rotator",      "knob",         "valuebutton", "zoomer",
    "splitter",    "switcher",      "selector",     "directorytree", "coloreditor", "colorselectbutton",
    "filelistbox", "fileselector",  "grapheditor",  "signalgeneratoreditor", "vector2deditor"};

// Looks up each name as written and in upper case, and expects the very same creator both times,
// which shows that hash and comparison both ignore case.
TEST_F(ZGUIElementRegistryTest, AllElementNamesAreFoundInAnyCase) {
  ZGUIElementRegistry& registry = EnsureGUIElementRegistry();
  EXPECT_EQ(&registry, &EnsureGUIElementRegistry());
  EXPECT_EQ(registry.GetElementCount(), 47);
  static_assert(sizeof(kElements) / sizeof(kElements[0]) == 47);
  for (const char* name : kElements) {
    std::string upper = name;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    ZGUIControlCreator* creator = registry.FindElement(ZString(name));
    ASSERT_NE(creator, nullptr) << name;
    EXPECT_EQ(registry.FindElement(ZString(upper.c_str())), creator) << name;
    EXPECT_TRUE(creator->GetName() == name);
  }
  // The near misses "buttons" and "butto" show that a name must match in full, neither longer nor
  // shorter; "value" belongs to descriptions of values and is no element.
  for (const char* none : {"", "value", "item", "buttons", "butto"}) EXPECT_EQ(registry.FindElement(ZString(none)), nullptr);
  // The registry is rebuilt after the shared resources are cleared.
  ZSharedResources::Instance().SetGUIElementRegistry(nullptr);
  // Asks for the registry afresh, since the reference taken at the top named the one just cleared.
  EXPECT_EQ(EnsureGUIElementRegistry().GetElementCount(), 47);
}

// Of the elements under the window only the button and the label give controls. The button comes
// before the vertical layout exists, so that layout counts one control, the label.
TEST_F(ZGUIElementRegistryTest, UnknownNamesBuildNothingAndCaseDoesNotMatter) {
  Build("<w><BUTTON id=\"b\"/><value type=\"int\"/><item/><vertical><item/><Label id=\"l\"/></vertical></w>");
  ASSERT_EQ(window->GetChildCount(), 2);
  EXPECT_NE(dynamic_cast<ZButton*>(Child(0)), nullptr);
  EXPECT_TRUE(Child(0)->id == "b");
  EXPECT_NE(dynamic_cast<ZLabel*>(Child(1)), nullptr);
  EXPECT_EQ(window->layouts.Count(), 1);
  EXPECT_EQ(window->layouts[0]->Count(), 1);
}

// The panel joins the window's layout, but the button inside it has the panel as parent, and the
// panel has no layout to offer.
TEST_F(ZGUIElementRegistryTest, ControlsUnderControlsAreChildrenOutsideLayouts) {
  Build("<w><vertical><panel id=\"p\"><button id=\"inner\"/></panel></vertical></w>");
  ZControl* panel = Child(0);
  ASSERT_NE(dynamic_cast<ZPanel*>(panel), nullptr);
  ASSERT_EQ(panel->GetChildCount(), 1);
  EXPECT_EQ(panel->GetChild(0)->placingLayout, nullptr);
  EXPECT_EQ(panel->layouts.Count(), 0);
  EXPECT_EQ(panel->placingLayout, window->layouts[0]);
}

// Both layouts belong to the window. After the grid closes it is still the last layout, so "c"
// joins it: the outer layout holds only "a", the inner one "b" and "c".
TEST_F(ZGUIElementRegistryTest, AnInnerLayoutTakesTheControlsThatFollow) {
  Build("<w><vertical><label id=\"a\"/><grid columns=\"2\"><label id=\"b\"/></grid><label id=\"c\"/></vertical></w>");
  ASSERT_EQ(window->layouts.Count(), 2);
  ZLayout* outer = window->layouts[0];
  ZLayout* inner = window->layouts[1];
  EXPECT_NE(dynamic_cast<ZGridLayout*>(inner), nullptr);
  ASSERT_EQ(outer->Count(), 1);
  EXPECT_TRUE(outer->At(0)->id == "a");
  ASSERT_EQ(inner->Count(), 2);
  EXPECT_TRUE(inner->At(0)->id == "b");
  EXPECT_TRUE(inner->At(1)->id == "c");
}

// The first panel becomes the client control while its node is read and so skips the layout. The
// second then takes over that role and skips it as well. Only the third, with clientlayout="0",
// joins.
TEST_F(ZGUIElementRegistryTest, AClientControlJoinsNoLayout) {
  Build("<w><vertical><panel id=\"first\" clientlayout=\"1\"/><panel id=\"second\" clientlayout=\"1\"/>"
        "<panel id=\"plain\" clientlayout=\"0\"/></vertical></w>");
  // The role has moved on to the second panel, and the flag with it, yet the first panel is not
  // put into the layout afterwards.
  EXPECT_EQ(window->clientControl, Child(1));
  EXPECT_FALSE(Child(0)->HasFlag(kFlagIsClientControl));
  EXPECT_TRUE(Child(1)->HasFlag(kFlagIsClientControl));
  // Each was the client control when it was made.
  ASSERT_EQ(window->layouts[0]->Count(), 1);
  EXPECT_EQ(window->layouts[0]->At(0), Child(2));
}

// A missing type is an error and throws, while a type without a creator only gives null, so
// callers have to handle both outcomes.
TEST_F(ZGUIElementRegistryTest, ValuesNeedATypeAndAKnownOne) {
  ZGUIElementRegistry& registry = EnsureGUIElementRegistry();
  ZXMLNode untyped;
  ZParseXML(untyped, "<value min=\"1\"/>");
  try {
    registry.CreateValue(untyped);
    FAIL() << "a value without type";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.GetMessage() == "Could not find required attribute (type).");
  }
  ZXMLNode unknown;
  ZParseXML(unknown, "<value type=\"nonsense\"/>");
  EXPECT_EQ(registry.CreateValue(unknown), nullptr);
}

// Children are numbered in the order of the description: 0 is the label, 3 the plain rotator, 4
// the knob, 5 the rotator with attributes, 6 the scrollbar and 7 the checkbox.
TEST_F(ZGUIElementRegistryTest, CreatorsSetTheirElementsDefaults) {
  Build("<w><label/><static/><multilinestatic/><rotator/><knob/><rotator controltype=\"knob\" font=\"bold\"/>"
        "<scrollbar/><checkbox/></w>");
  ZControl* label = Child(0);
  EXPECT_EQ(label->layoutPlacement, 1);
  EXPECT_EQ(label->layoutRatio, ZPoint(0, 0));
  EXPECT_EQ(label->controlType, 7);
  EXPECT_EQ(static_cast<ZTextControl*>(label)->textOpacity, 180);
  EXPECT_FALSE(label->HasFlag(kFlagTabStop));
  EXPECT_EQ(Child(1)->layoutRatio, ZPoint(0, 100));
  EXPECT_EQ(Child(2)->layoutRatio, ZPoint(100, 100));
  auto* rotator = dynamic_cast<ZKnob*>(Child(3));
  auto* knob = dynamic_cast<ZKnob*>(Child(4));
  ASSERT_NE(rotator, nullptr);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(rotator->controlType, 13);
  EXPECT_EQ(rotator->fontIndex, 4);
  EXPECT_EQ(knob->controlType, 14);
  EXPECT_EQ(knob->fontIndex, 0);
  // Attributes are read after the creator's defaults: the type goes from 13 to 14 and the font
  // from 4 to 1, "bold".
  EXPECT_EQ(Child(5)->controlType, 14);
  EXPECT_EQ(Child(5)->fontIndex, 1);
  EXPECT_EQ(Child(6)->controlType, 16);
  EXPECT_EQ(Child(6)->layoutRatio, ZPoint(0, 100));
  EXPECT_EQ(Child(7)->controlType, 10);
}

// Every control element builds its own class: only "control" and "display" are plain
// controls (of their types).
TEST_F(ZGUIElementRegistryTest, EveryControlElementBuildsItsOwnClass) {
  // Controls pile up in the one window, so the count taken before each build is the index of the
  // control it adds. An unchanged count means that the element was a layout.
  for (const char* name : kElements) {
    const size_t before = size_t(window->GetChildCount());
    Build((std::string("<w><") + name + "/></w>").c_str());
    if (size_t(window->GetChildCount()) == before) continue;  // a layout
    ZControl* c = Child(int32_t(before));
    const bool plain = std::string(name) == "control" || std::string(name) == "display";
    // Applied to a dereferenced pointer of a polymorphic class, typeid gives the object's actual
    // class, so a derived control does not pass for a plain one.
    EXPECT_EQ(typeid(*c) == typeid(ZControl), plain) << name;
  }
}

// Beyond the classes, this checks that the editor is an ordinary child and that the graph editor
// is usable without any attributes: enabled, with an inner editor and a two-point envelope.
TEST_F(ZGUIElementRegistryTest, TheEditorAndGraphEditorElementsBuildTheEditorClasses) {
  Build("<w><editor id=\"e\"/><grapheditor id=\"g\"/></w>");
  auto* editor = dynamic_cast<ZEditorWindow*>(Child(0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->controlType, 6);
  EXPECT_EQ(editor->parent, window.get());  // a child, not a window of its own
  EXPECT_FALSE(editor->IsWindow());
  EXPECT_TRUE(editor->id == "e");

  auto* graph = dynamic_cast<ZGraphEditorControl*>(Child(1));
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->id == "g");
  EXPECT_TRUE(graph->HasFlag(kFlagEnabled));
  ASSERT_NE(graph->editor, nullptr);
  EXPECT_TRUE(graph->editor->id == "EnvelopeEditorGraph");
  // It edits the graph's own points: the straight line from 0 to 1.
  ZPointArray* points = graph->GetEnvelope();
  ASSERT_EQ(points, &graph->graph.Points);
  EXPECT_EQ(points->Count(), 2);
  // On the straight line from 0 to 1 the value equals the position, so 0.25 must give 0.25; the
  // tolerance leaves room for rounding only.
  for (double x : {0.0, 0.25, 0.5, 1.0}) EXPECT_NEAR(points->GetValue(x), x, 1e-12) << x;
}

// Covers both outcomes of SetParent: the current parent changes nothing, and null takes the
// control out of its window and layout and makes it the window of its whole sub-tree.
TEST_F(ZGUIElementRegistryTest, SetParentMovesAControlAndItsTree) {
  Build("<w><vertical><panel id=\"p\"><button id=\"b\"/></panel></vertical></w>");
  ZControl* panel = Child(0);
  ZControl* button = panel->GetChild(0);
  window->focusControl = button;
  panel->SetParent(window.get());
  EXPECT_EQ(window->GetChildCount(), 1); // same parent: nothing happens
  EXPECT_EQ(panel->placingLayout, window->layouts[0]);
  panel->SetParent(nullptr);
  EXPECT_EQ(window->GetChildCount(), 0);
  EXPECT_EQ(window->layouts[0]->Count(), 0);
  EXPECT_EQ(panel->window, panel);
  EXPECT_EQ(button->window, panel);
  EXPECT_EQ(window->focusControl, button); // the old window is not the one that now holds it
  // The detached panel has no parent left to destroy it, so the test does.
  delete panel;
}

// The tree is put together by hand because the XML reader has the same depth limit and would
// refuse such a text itself. Each of the 1100 nested controls needs its own BuildChildren call, so
// the limit of 1000 is passed during the build.
TEST_F(ZGUIElementRegistryTest, DescriptionsNestedTooDeeplyFail) {
  ZXMLNode root("w");
  ZXMLNode* at = &root;
  for (int i = 0; i < 1100; ++i) at = at->GetOrAddSubItem(ZString("control"));
  EXPECT_THROW(window->LoadAttributes(root), ZException);
}

} // namespace
