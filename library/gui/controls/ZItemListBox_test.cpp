/*
 * Loads list, tree and menu controls from small XML descriptions and checks the rows, selection
 * and flags that result. A test parses its text into a node, hands the node to LoadAttributes of a
 * control on the headless window, and reads the control back. The list test also runs a layout and
 * sends a mouse press, because cell and check box positions come out of the layout.
 */
#include "library/gui/controls/ZItemListBox.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZTreeControl.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

class RowsFromDescription : public ZHeadlessWindowTest {};

TEST_F(RowsFromDescription, AListTakesItsRowsThenItsSelection) {
  auto* list = new ZItemListBox(window.get(), ZString("List"));
  ZXMLNode node;
  ParseXML(node, "<listbox selected=\"2\" checkboxes=\"1\"><item text=\"A\" check=\"1\"/>"
                 "<item text=\"B\" hascheckbox=\"0\" enabled=\"0\"/><item text=\"C\" selected=\"1\"/></listbox>");
  list->LoadAttributes(node);
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetSelected(), 2);
  EXPECT_TRUE(list->HasItemChecks());
  EXPECT_EQ(list->GetItemState(0), ZListItem::kEnabled | ZListItem::kCheckable | 1);
  EXPECT_EQ(list->GetItemState(1), 0) << "no check box, disabled";
  // The mark comes from the item's own "selected" attribute, the current index from the list's.
  // They are separate states: in a single-selection list, being current does not set the item's
  // mark.
  EXPECT_TRUE(list->GetItem(2)->IsMarked());
  // The item gives no id, so its text serves as one.
  EXPECT_EQ(Utf8Of(list->GetItem(1)->GetId()), "B");

  // The row without a check box: a press where the box would be selects it.
  list->SetFlag(kFlagAutomaticSize, false);
  list->size = ZPoint(200, 120);
  // GetItemRect and GetCheckBoxRect read the column width, row height and box size that
  // UpdateDisplay works out, so both calls must come before the box is asked for.
  window->Layout();
  list->UpdateDisplay();
  const ZRect box = list->GetCheckBoxRect(list->GetItemRect(1));
  ZInputEvent press;
  press.kind = ZInputEventKind::MouseLeftDown;
  // ProcessEvent subtracts windowPos again, so the middle of the box has to be given in window
  // coordinates.
  press.x = (box.left + box.right) / 2 + list->windowPos.x;
  press.y = (box.top + box.bottom) / 2 + list->windowPos.y;
  list->ProcessEvent(press);
  // Row 1 is disabled as well, yet the selection moves from 2 to 1: a press passes over disabled
  // rows only when kSkipDisabled is set.
  EXPECT_EQ(list->GetSelected(), 1);
  EXPECT_EQ(list->GetItem(1)->GetCheck(), 0);
}

// Covers an index past the end, a negative one, and an index into a list without rows. In each
// case the selection keeps its initial 0, even where no row 0 exists.
TEST_F(RowsFromDescription, ASelectionOutsideTheRowsIsIgnored) {
  for (const char* text : {"<listbox selected=\"3\"><item text=\"A\"/><item text=\"B\"/></listbox>",
                           "<listbox selected=\"-1\"><item text=\"A\"/></listbox>", "<listbox selected=\"1\"/>"}) {
    auto* list = new ZItemListBox(window.get(), ZString("List"));
    ZXMLNode node;
    ParseXML(node, text);
    list->LoadAttributes(node);
    EXPECT_EQ(list->GetSelected(), 0) << text;
    delete list;
  }
}

// Both the root and a1 ask to be selected, and the later one in the document wins, although its
// parent a is described as closed.
TEST_F(RowsFromDescription, TheLastSelectedNodeOfATreeIsSelected) {
  ZTreeControl tree(window.get(), ZString("Tree"));
  ZXMLNode node;
  ParseXML(node, "<treecontrol checkboxes=\"1\"><item text=\"root\" selected=\"1\"><item text=\"a\" open=\"0\">"
                 "<item text=\"a1\" selected=\"1\" check=\"5\"/></item><item text=\"b\" enabled=\"0\"/></item>"
                 "</treecontrol>");
  tree.LoadAttributes(node);
  ZTreeItem* root = tree.GetRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetChildCount(), 2);
  ZTreeItem* a1 = root->GetChild(0)->GetChild(0);
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(tree.GetCurrent(), a1);
  EXPECT_EQ(a1->depth, 2);
  // The description says check="5", and 5 & 3 is 1.
  EXPECT_EQ(a1->flags & ZTreeItem::kCheckMask, 1) << "the check is the value's low two bits";
  EXPECT_FALSE(root->GetChild(1)->IsEnabled());
  EXPECT_EQ(root->GetChild(1)->previous, root->GetChild(0));
  EXPECT_TRUE(tree.HasItemChecks());
}

// Loading writes into the node it is given, so a description kept for reuse may differ afterwards
// from the text that was parsed.
TEST_F(RowsFromDescription, ATreeWithoutItemsGainsAnEmptyRoot) {
  ZTreeControl tree(window.get(), ZString("Tree"));
  ZXMLNode node;
  ParseXML(node, "<treecontrol/>");
  tree.LoadAttributes(node);
  ASSERT_NE(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetRoot()->GetChildCount(), 0);
  EXPECT_NE(node.FindSubItem(ZString("item")), nullptr) << "the description gains the empty item";
}

// The tree's own "open" overrides its nodes: a and a1 both say 0 and still end up open. With
// "open" 0 the change stops at a, one level below the root, and a1 keeps its open state.
TEST_F(RowsFromDescription, OpenReachesEveryNodeAndCloseOnlyTheRootsChildren) {
  // Starts with the ">" that ends the treecontrol tag, so that attributes can be put in front of
  // it.
  const char* body = "><item text=\"r\"><item text=\"a\" open=\"0\"><item text=\"a1\" open=\"0\"/></item></item>"
                     "</treecontrol>";
  ZTreeControl opened(window.get(), ZString("Tree"));
  ZXMLNode one;
  ParseXML(one, std::string("<treecontrol open=\"1\"") + body);
  opened.LoadAttributes(one);
  EXPECT_TRUE(opened.GetRoot()->GetChild(0)->IsOpen());
  EXPECT_TRUE(opened.GetRoot()->GetChild(0)->GetChild(0)->IsOpen());
  ZTreeControl closed(window.get(), ZString("Tree2"));
  ZXMLNode two;
  ParseXML(two, "<treecontrol open=\"0\"><item text=\"r\"><item text=\"a\"><item text=\"a1\"/></item></item>"
                "</treecontrol>");
  closed.LoadAttributes(two);
  EXPECT_TRUE(closed.GetRoot()->IsOpen()) << "the root's own bit stays";
  EXPECT_FALSE(closed.GetRoot()->GetChild(0)->IsOpen());
  EXPECT_TRUE(closed.GetRoot()->GetChild(0)->GetChild(0)->IsOpen());
}

TEST_F(RowsFromDescription, MenuIconsAndSeparators) {
  ZMenu menu(window.get(), ZString());
  ZXMLNode node;
  ParseXML(node, "<menu><item text=\"A\" icon=\"\"/><item text=\"B\" icon=\"nosuchicon\"/><item text=\"C\"/>"
                 "<item icon=\"help\"/><item text=\"D\"><item text=\"D1\"><item text=\"D11\" id=\"7\"/></item></item>"
                 "</menu>");
  menu.LoadAttributes(node);
  // Counts the top level: D is one row, and D1 and D11 live in its nested submenus.
  ASSERT_EQ(menu.RowCount(), 5);
  EXPECT_NE(menu.GetRow(0)->GetMarkup().Find(ZString("icon=left")), -1) << "an empty name is icon 0";
  EXPECT_NE(menu.GetRow(1)->GetMarkup().Find(ZString("icon=left")), -1) << "an unknown name is icon 0";
  EXPECT_EQ(menu.GetRow(2)->GetMarkup().Find(ZString("<img")), -1) << "no icon attribute, no icon";
  // An item without an id gets command 0, while D11 with id="7" gets command 7.
  EXPECT_EQ(menu.GetRow(3)->command, 0);
  ZPopupList* sub = menu.GetRow(4)->submenu;
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->RowCount(), 1);
  ASSERT_NE(sub->GetRow(0)->submenu, nullptr);
  EXPECT_EQ(sub->GetRow(0)->submenu->GetRow(0)->command, 7);

  ZMenu empty(window.get(), ZString());
  empty.AddSeparator();
  EXPECT_EQ(empty.RowCount(), 0) << "a menu never starts with a separator";
  menu.AddSeparator();
  menu.AddSeparator();
  // Two separators in a row are both kept: five items and two lines make 7 rows, the lines at 5
  // and 6.
  ASSERT_EQ(menu.RowCount(), 7);
  for (int32_t i : {5, 6}) {
    EXPECT_TRUE(menu.GetRow(i)->IsSeparator());
    EXPECT_EQ(Utf8Of(menu.GetRow(i)->GetMarkup()), "<hline>");
    EXPECT_FALSE(menu.GetRow(i)->IsEnabled());
  }
}

} // namespace
