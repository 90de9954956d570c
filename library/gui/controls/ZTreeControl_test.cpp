/*
 * Drives the tree control with hand-made input events and checks rows, item flags, the current
 * item, scroll position, pixels and saved XML state. The fixture owns the setup: a small item tree
 * in a test window, helpers that send keys and presses straight to the control, and a recorder for
 * posted events. Tests lay the window out before they use row geometry, since rows and their
 * positions come from that pass. Posted events reach the recorder through the GUI queue, so tests
 * pump it before they compare the log.
 */
#include "library/gui/controls/ZTreeControl.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/gui/controls/ZGUIElementRegistry.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// Records the order of the tree's posted events.
struct Events : ZEventReceiver {
  void OnSelect(const ZControlEventInfo&) { log.push_back("select"); }
  void OnOpen(const ZItemEventInfo& e) { log.push_back("open " + Text(e.item)); }
  void OnCheck(const ZItemEventInfo& e) { log.push_back("check " + Text(e.item)); }
  // The event carries the item as an untyped pointer, so the cast must name the exact type. The
  // tests set no item names, so the identity is the content's text.
  static std::string Text(void* item) { return Utf8Of(static_cast<ZTreeItem*>(item)->GetIdentity()); }
  std::vector<std::string> log;
};

class ZTreeControlTest : public ZControlPaintTest {
protected:
  // The style metrics are set before the tree is constructed, so the tree never sees other values.
  // Automatic sizing is off to hold the size at 200 by 100, on which the page and scroll numbers
  // below depend.
  void SetUp() override {
    ZControlPaintTest::SetUp();
    Style()->metrics[10] = 20;
    Style()->metrics[11] = 11;
    tree = new ZTreeControl(window.get(), "Tree");
    tree->pos = ZPoint(0, 0);
    tree->size = ZPoint(200, 100);
    tree->SetFlag(kFlagAutomaticSize, false);
    root = tree->CreateRoot();
    tree->selectEvent.Subscribe(&events, &Events::OnSelect);
    tree->itemOpenEvent.Subscribe(&events, &Events::OnOpen);
    tree->itemCheckEvent.Subscribe(&events, &Events::OnCheck);
  }
  ZTreeItem* Add(ZTreeItem* parent, const char* text) { return parent->AddChild(ZContentRef(ZString(text), 24)); }
  // Root "R" with "A" (children "A1", "A2"), "B" and "C" (child "C1").
  void BuildThreeChildren() {
    root->content.SetText(ZString("R"));
    a = Add(root, "A");
    a1 = Add(a, "A1");
    a2 = Add(a, "A2");
    b = Add(root, "B");
    c = Add(root, "C");
    c1 = Add(c, "C1");
  }
  // The event goes directly to the tree and not through the window, so the outcome does not hang
  // on which control has the focus.
  void Key(int32_t code) {
    ZInputEvent e;
    e.kind = K::KeyDown;
    e.key = code;
    tree->ProcessEvent(e);
  }
  // Takes coordinates local to the tree, as row geometry gives them, and adds the tree's window
  // position because mouse events carry window coordinates.
  void Press(int32_t x, int32_t y, int32_t kind = K::MouseLeftDown) {
    ZInputEvent e;
    e.kind = kind;
    e.x = tree->windowPos.x + x;
    e.y = tree->windowPos.y + y;
    tree->ProcessEvent(e);
  }
  std::vector<ZTreeItem*> Rows() {
    std::vector<ZTreeItem*> rows;
    for (int32_t i = 0; i < tree->RowCount(); ++i) rows.push_back(tree->GetRow(i));
    return rows;
  }
  // Delivers the events waiting in the queue; until then the log does not show them.
  void Pump() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }

  ZTreeControl* tree = nullptr;
  ZTreeItem *root = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *c = nullptr, *c1 = nullptr;
  Events events;
};

TEST_F(ZTreeControlTest, AHiddenRootListsItsChildrenAtLevelOne) {
  BuildThreeChildren();
  // Closed branches contribute no rows for their children, which leaves just A, B and C below the
  // hidden root.
  a->SetOpen(false);
  c->SetOpen(false);
  tree->treeFlags = uint8_t(tree->treeFlags & ~ZTreeControl::kShowRoot);
  Layout();
  EXPECT_EQ(Rows(), (std::vector<ZTreeItem*>{a, b, c}));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(tree->GetRowGeometry(i).level, 1);
  EXPECT_EQ(tree->GetRowGeometry(0).itemX, tree->clientRect.left + 2 + 14);
  // Nothing was selected by the test: with the root hidden, the first row is current after the
  // layout.
  EXPECT_EQ(tree->GetCurrent(), a);
  // Shown, the root is the one row at level 1 and its children are at level 2.
  tree->treeFlags |= ZTreeControl::kShowRoot;
  // treeFlags is a plain field, so changing it does no work by itself; this call brings the row
  // list up to date.
  tree->UpdateItems();
  EXPECT_EQ(Rows(), (std::vector<ZTreeItem*>{root, a, b, c}));
  EXPECT_EQ(tree->GetRowGeometry(0).level, 1);
  EXPECT_EQ(tree->GetRowGeometry(1).level, 2);
}

TEST_F(ZTreeControlTest, ATreeWithoutARootPassesEventsOnAndPaintsNothing) {
  tree->SetRoot(nullptr);
  Layout();
  EXPECT_EQ(tree->RowCount(), 0);
  ZInputEvent e;
  e.kind = K::KeyDown;
  e.key = 0x20;  // with a root, Space would open or check
  // Zero means the event was not taken, so it stays available to others.
  EXPECT_EQ(tree->ProcessEvent(e), 0);
  Render();
  EXPECT_EQ(Pixel(50, 10), 0x242424u);
}

// Space acts on the check box only when the tree has kItemChecks and the item has kHasCheckBox.
// The test sets the first and later clears the second, so the three presses open A, check it (0 to
// 1) and close it again.
TEST_F(ZTreeControlTest, SpaceOpensAnItemWithoutACheckBoxAndTogglesAChecked) {
  BuildThreeChildren();
  a->SetOpen(false);
  Layout();
  tree->SelectItem(a, false);
  Key(0x20);
  EXPECT_TRUE(a->IsOpen());
  tree->listFlags |= ZListControl::kItemChecks;
  Key(0x20);
  EXPECT_TRUE(a->IsOpen());
  EXPECT_EQ(a->flags & 3, 1);
  a->flags = uint8_t(a->flags & ~ZTreeItem::kHasCheckBox);
  Key(0x20);
  EXPECT_FALSE(a->IsOpen());
}

TEST_F(ZTreeControlTest, ClosingABranchOverTheCurrentItemMakesItCurrentThenOpenThenSelect) {
  BuildThreeChildren();
  Layout();
  tree->SelectItem(a2, false);
  Pump();
  // Pumping before the clear flushes what the layout and SelectItem posted, so the log then holds
  // only the effects of ToggleOpen.
  events.log.clear();
  tree->ToggleOpen(a);
  // A2 loses its row when A closes, so the current item moves up to the branch that hid it.
  EXPECT_EQ(tree->GetCurrent(), a);
  EXPECT_FALSE(a->IsOpen());
  Pump();
  EXPECT_EQ(events.log, (std::vector<std::string>{"open A", "select"}));
  // Opening shows the branch; an item without children does not toggle.
  tree->ToggleOpen(a);
  EXPECT_EQ(Rows(), (std::vector<ZTreeItem*>{root, a, a1, a2, b, c, c1}));
  // B has no children, so the call leaves the open bit it was created with.
  tree->ToggleOpen(b);
  EXPECT_TRUE(b->IsOpen());
}

TEST_F(ZTreeControlTest, ToggleCheckClearsEveryNonZeroStateAndSkipsDisabledItems) {
  BuildThreeChildren();
  Layout();
  Pump();
  // State 2 is written directly into the low two bits, with the other flags kept. From 2 the
  // toggle goes to 0 and from 0 to 1, so toggling never produces a 2 here.
  b->flags = uint8_t((b->flags & ~3) | 2);
  tree->ToggleCheck(b);
  EXPECT_EQ(b->flags & 3, 0);
  tree->ToggleCheck(b);
  EXPECT_EQ(b->flags & 3, 1);
  b->flags = uint8_t(b->flags & ~ZTreeItem::kEnabled);
  tree->ToggleCheck(b);
  EXPECT_EQ(b->flags & 3, 1);
  Pump();
  // Three calls leave two entries: the one on the disabled item changes nothing and posts nothing.
  EXPECT_EQ(events.log, (std::vector<std::string>{"check B", "check B"}));
}

TEST_F(ZTreeControlTest, ClicksOnBoxesCheckBoxesRowsAndBelowTheRows) {
  BuildThreeChildren();
  tree->listFlags |= ZListControl::kItemChecks;
  Layout();
  const int32_t rowA = 1;  // root, A, A1, A2, B, C, C1
  auto g = tree->GetRowGeometry(rowA);
  Press(g.lineX, g.midY);  // A's box
  EXPECT_FALSE(a->IsOpen());
  // Closing A changed the rows, so the geometry is read again. A keeps index 1 because only rows
  // below it went away.
  g = tree->GetRowGeometry(rowA);
  Press(g.itemX + 2, g.midY);  // A's check box
  EXPECT_EQ(a->flags & 3, 1);
  Press(g.contentX + 20, g.midY);  // A's text
  EXPECT_EQ(tree->GetCurrent(), a);
  // The press on the box closed A, so a double-click on its text has to open it.
  Press(g.contentX + 20, g.midY, K::MouseLeftDoubleClick);
  EXPECT_TRUE(a->IsOpen());
  ZStyleCursor* cursor = nullptr;
  // Over the open/close box the tree asks for cursor type 4, the link cursor; over the text it
  // asks for none of its own.
  EXPECT_EQ(tree->GetCursorAt(g.lineX, g.midY, cursor), 4);
  EXPECT_EQ(tree->GetCursorAt(g.contentX + 20, g.midY, cursor), 0);
}

TEST_F(ZTreeControlTest, APressBelowTheLastRowIsTakenAndChangesNothing) {
  Add(root, "Only");
  Layout();
  ASSERT_EQ(tree->RowCount(), 2);
  tree->SelectItem(root, false);
  ZInputEvent e;
  e.kind = K::MouseLeftDown;
  e.x = 50;
  // Two rows of 20 pixels end well above 70, while the tree is 100 high, so the press lands inside
  // the control but on no row.
  e.y = 70;
  EXPECT_EQ(tree->ProcessEvent(e), 1);
  EXPECT_EQ(tree->GetCurrent(), root);
  EXPECT_TRUE(root->IsOpen());
}

TEST_F(ZTreeControlTest, KeysMoveTheSelectionByRowsAndPages) {
  // Seven rows of 20 pixels in a page of 100.
  BuildThreeChildren();
  Layout();
  ASSERT_EQ(tree->RowCount(), 7);
  ASSERT_EQ(tree->rowHeight, 20);
  ASSERT_EQ(tree->scrollBar->page, 100);
  tree->SelectItem(root, false);
  // Page Down moves by the rows that fit a page: 100 / 20 = 5, from row 0 to row 5. The second
  // press would reach row 10 and stops at the last one, row 6.
  Key(0x22);
  EXPECT_EQ(tree->GetCurrent(), tree->GetRow(5));
  Key(0x22);
  EXPECT_EQ(tree->GetCurrent(), tree->GetRow(6));
  Key(0x28);  // Down on the last row: nothing
  EXPECT_EQ(tree->GetCurrent(), tree->GetRow(6));
  Key(0x24);
  EXPECT_EQ(tree->GetCurrent(), root);
  Key(0x26);  // Up on the first row: nothing
  EXPECT_EQ(tree->GetCurrent(), root);
  Key(0x23);
  EXPECT_EQ(tree->GetCurrent(), c1);
  // The selected row stays in view (its bottom may lie on position + page).
  EXPECT_EQ(tree->scrollBar->position, 7 * 20 - 1 - 100);
  // Key-ups of the navigation keys are taken; others are not.
  ZInputEvent up;
  up.kind = K::KeyUp;
  // 0x21 is Page Up, which the tree handles; 0x41 is the letter A, which it leaves to others.
  up.key = 0x21;
  EXPECT_EQ(tree->ProcessEvent(up), 1);
  up.key = 0x41;
  EXPECT_EQ(tree->ProcessEvent(up), 0);
}

TEST_F(ZTreeControlTest, EnsureVisibleBeforeTheFirstLayoutAppliesAtTheNextRebuild) {
  BuildThreeChildren();
  tree->UpdateRowHeight(10, 11);
  // Zeroing the height by hand imitates a tree that has not been laid out. No scroll position can
  // be worked out from it, so the item to show has to be remembered.
  tree->rowHeight = 0;
  tree->RebuildRows();  // rows without a height yet
  // Cleared once more, so that SelectItem finds no height whatever RebuildRows did to it.
  tree->rowHeight = 0;
  tree->SelectItem(c1, false);  // shows the item through EnsureVisible
  EXPECT_EQ(tree->pendingVisible, c1);
  // The layout supplies the height, scrolls to the remembered item and forgets it. The position is
  // the same 39 that a direct selection of the last row gives.
  Layout();
  EXPECT_EQ(tree->pendingVisible, nullptr);
  EXPECT_EQ(tree->scrollBar->position, 7 * 20 - 1 - 100);
}

TEST_F(ZTreeControlTest, StateKeepsOpenCheckedAndSelectedItemsByTheirTexts) {
  BuildThreeChildren();
  tree->listFlags |= ZListControl::kItemChecks;
  c->SetOpen(false);
  a1->flags = uint8_t(a1->flags | 1);
  Layout();
  tree->SelectItem(a2, false);
  ZXMLNode state("state");
  EXPECT_TRUE(tree->SaveState(state));
  // Everything changes, then the state comes back.
  a->SetOpen(false);
  // C was saved closed and is opened here, so the check after the load shows that loading also
  // closes items and does not merely open them.
  c->SetOpen(true);
  a1->flags = uint8_t(a1->flags & ~3);
  tree->SelectItem(b, false);
  tree->LoadState(state);
  EXPECT_TRUE(a->IsOpen());
  EXPECT_FALSE(c->IsOpen());
  EXPECT_EQ(a1->flags & 3, 1);
  EXPECT_EQ(tree->GetCurrent(), a2);
}

// The saved form does not keep the partly checked state: 2 is written, the bits are cleared, and
// the load brings back 1.
TEST_F(ZTreeControlTest, APartlyCheckedItemIsSavedAndLoadedCheckedAndALoadAddsTheSelectedNode) {
  BuildThreeChildren();
  tree->listFlags |= ZListControl::kItemChecks;
  a1->flags = uint8_t((a1->flags & ~3) | 2);
  Layout();
  ZXMLNode state("state");
  tree->SaveState(state);
  a1->flags = uint8_t(a1->flags & ~3);
  tree->LoadState(state);
  EXPECT_EQ(a1->flags & 3, 1);
  ZXMLNode bare("s");
  // Loading writes into the node it is given: a state without a "selected" child gains an empty
  // one. An empty path selects the root, which is shown here.
  tree->LoadState(bare);
  ASSERT_NE(bare.FindSubItem(ZString("selected")), nullptr);
  EXPECT_EQ(bare.FindSubItem(ZString("selected"))->GetChildCount(), 0);
  EXPECT_EQ(tree->GetCurrent(), root);
}

// The default is an empty string, so a missing id and an empty id look the same to callers.
ZString IdOf(const ZXMLNode* node) {
  ZString out;
  return node->GetAttributeString(out, ZHashedString("id"), ZString());
}

// Gives the ids from the top level down to the selected item; the root is not part of the path. A
// state without a "selected" node gives an empty list.
std::vector<std::string> StoredPath(ZXMLNode& state) {
  std::vector<std::string> ids;
  if (ZXMLNode* selected = state.FindSubItem(ZString("selected")))
    for (ZXMLNode* n = selected->GetFirstChild(); n; n = n->GetNext()) ids.push_back(Utf8Of(IdOf(n)));
  return ids;
}

// An unnamed item is stored by its empty name like any other: a path through one comes
// back as itself, not as the top-level item that happens to bear the inner name.
TEST_F(ZTreeControlTest, APathThroughAnUnnamedItemComesBackAsItself) {
  BuildThreeChildren();
  ZTreeItem* unnamed = Add(root, "");
  ZTreeItem* inside = Add(unnamed, "X");
  ZTreeItem* topX = Add(root, "X");
  unnamed->SetOpen(true);
  Layout();
  tree->SelectItem(inside, false);
  ZXMLNode state("state");
  EXPECT_TRUE(tree->SaveState(state));
  // The empty first entry is what keeps this path apart from the top-level X, whose path would be
  // "X" alone.
  EXPECT_EQ(StoredPath(state), (std::vector<std::string>{"", "X"}));
  // The open and check marks still name their items: no unnamed entry there.
  for (ZXMLNode* n = state.GetFirstChild(); n; n = n->GetNext()) {
    if (n->GetName() == ZString("item")) {
      EXPECT_FALSE(IdOf(n).IsEmpty());
    }
  }
  tree->SelectItem(b, false);
  unnamed->SetOpen(false);
  // SetOpen only changes a flag bit, so the rows must be brought in line before the load.
  tree->UpdateItems();
  tree->LoadState(state);
  EXPECT_EQ(tree->GetCurrent(), inside);
  // The state holds no open mark for this item, so it is open again because the restored selection
  // lies inside it.
  EXPECT_TRUE(unnamed->IsOpen());

  struct Case {
    const char* xml;
    ZTreeItem** expected;
  };
  // A path is followed one level at a time, and a missing id counts as an empty one. Ids match
  // without regard to case, so "x" finds X. Where an id has no match the walk stops at the item
  // reached so far: "" then "gone" ends at the unnamed item, and "A" then "" ends at A, which has
  // no unnamed child. With no path at all the root is selected.
  const Case cases[] = {
      // Saved before unnamed items were stored (the unnamed level left out): as before.
      {"<s open=\"1\"><selected><item id=\"X\"/></selected></s>", &topX},
      {"<s open=\"1\"><selected><item id=\"\"/></selected></s>", &unnamed},
      {"<s open=\"1\"><selected><item/><item id=\"x\"/></selected></s>", &inside},
      {"<s open=\"1\"><selected><item id=\"\"/><item id=\"gone\"/></selected></s>", &unnamed},
      {"<s open=\"1\"><selected><item id=\"A\"/><item id=\"\"/></selected></s>", &a},
      {"<s open=\"1\"><item id=\"\" open=\"1\"/></s>", &root},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.xml);
    ZXMLNode stored("s");
    ZParseXML(stored, k.xml);
    tree->LoadState(stored);
    EXPECT_EQ(tree->GetCurrent(), *k.expected);
  }
  // A stored "" also finds an unnamed item's open mark.
  EXPECT_TRUE(unnamed->IsOpen());
}

// Only open marks: the state still counts as written, so its owner keeps it.
TEST_F(ZTreeControlTest, AStateOfOnlyOpenItemsCountsAsWritten) {
  BuildThreeChildren();
  Layout();
  // With no current item there is no path to store, so the open marks alone must make SaveState
  // return true.
  tree->SelectItem(nullptr, false);
  ZXMLNode state("state");
  EXPECT_TRUE(tree->SaveState(state));
  EXPECT_EQ(state.FindSubItem(ZString("selected")), nullptr);
  ZXMLNode* open = state.FindSubItem(ZString("item"));
  ASSERT_NE(open, nullptr);
  // The first mark belongs to A, so the root's own open state is not written ahead of it.
  EXPECT_EQ(IdOf(open), ZString("A"));
}

TEST_F(ZTreeControlTest, ABrokenSelectedPathSelectsTheDeepestItemReached) {
  BuildThreeChildren();
  Layout();
  struct Case {
    const char* xml;
    bool showRoot;
    ZTreeItem** expected;
  };
  // An unknown first id leaves the walk at the root, even though the next id, A1, exists deeper
  // down. The last case holds unreadable "open" and "check" values and a path of empty ids; no
  // item here is unnamed, so the root is selected and the load still completes.
  const Case cases[] = {
      {"<s open=\"1\"><selected><item id=\"gone\"/><item id=\"A1\"/></selected></s>", true, &root},
      {"<s open=\"1\"><selected><item id=\"a\"/><item id=\"gone\"/></selected></s>", true, &a},
      {"<s open=\"1\"><item id=\"A\" open=\"1\"/><selected><item id=\"A\"/><item id=\"A2\"/></selected></s>", true, &a2},
      {"<s open=\"1\"/>", true, &root},
      {"<s/>", false, &a},  // the hidden root: the first row becomes current
      {"<s open=\"x\"><selected><item/><item id=\"\"/></selected><item id=\"B\" check=\"77\"/></s>", true, &root},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.xml);
    // The flag is set before the load because the fallback depends on it: a hidden root has no row
    // and cannot become current.
    tree->treeFlags = uint8_t(k.showRoot ? tree->treeFlags | ZTreeControl::kShowRoot : tree->treeFlags & ~ZTreeControl::kShowRoot);
    ZXMLNode state("s");
    ZParseXML(state, k.xml);
    tree->LoadState(state);
    EXPECT_EQ(tree->GetCurrent(), *k.expected);
  }
}

TEST_F(ZTreeControlTest, AfterALoadInAutoOpenModeTheTopLevelIsClosed) {
  BuildThreeChildren();
  tree->treeFlags |= ZTreeControl::kAutoOpen;
  Layout();
  ZXMLNode state("s");
  // Both marks say open, so the closed result comes from the mode and not from absent marks.
  ZParseXML(state, "<s open=\"1\"><item id=\"A\" open=\"1\"/><item id=\"C\" open=\"1\"/></s>");
  tree->LoadState(state);
  EXPECT_FALSE(a->IsOpen());
  EXPECT_FALSE(c->IsOpen());
}

TEST_F(ZTreeControlTest, RowsArePaintedWhereTheGeometryPutsThem) {
  BuildThreeChildren();
  tree->listFlags |= ZListControl::kItemChecks;
  b->flags = uint8_t(b->flags | 1);
  Layout();
  tree->SelectItem(a, false);
  Render("tree_rows");
  // The current row is filled with the shape colour at alpha 90 over the tree's background.
  auto rowA = tree->GetRowGeometry(1);
  // The sample lies near the right edge, clear of the text and boxes, so it shows only the row's
  // fill.
  uint32_t selected = Pixel(tree->clientRect.right - 20, rowA.top + 2);
  EXPECT_NE(selected, 0x242424u);
  auto rowB = tree->GetRowGeometry(4);
  EXPECT_EQ(Pixel(tree->clientRect.right - 20, rowB.top + 2), 0x242424u);
  // B's check box is filled in the middle; A1's only framed.
  EXPECT_EQ(Pixel(rowB.checkBox.left + 5, rowB.checkBox.top + 5), 0xFFFFFFu);
  auto rowA1 = tree->GetRowGeometry(2);
  EXPECT_EQ(Pixel(rowA1.checkBox.left + 5, rowA1.checkBox.top + 5), 0x242424u);
  EXPECT_EQ(Pixel(rowA1.checkBox.left, rowA1.checkBox.top + 5), 0xFFFFFFu);
  // The text of "B" lies right of its content start.
  auto rowC = tree->GetRowGeometry(4);
  // One bright pixel within 12 of the content start is enough, so the check does not depend on the
  // exact shape of the letter.
  bool ink = false;
  for (int32_t y = rowC.top; y <= rowC.bottom && !ink; ++y)
    for (int32_t x = rowC.contentX; x < rowC.contentX + 12; ++x) ink |= (Pixel(x, y) & 0xFF) > 0xC0;
  EXPECT_TRUE(ink);
}

TEST_F(ZTreeControlTest, TheDescriptionElementMakesAnOwnedRootAndReadsShowRoot) {
  ZXMLNode node("w");
  // Out-of-range numbers are limited on reading: the height of -5 becomes 0 and 100000 rows become
  // 1000.
  ZParseXML(node, "<w><treecontrol showroot=\"0\" itemchecks=\"1\" itemheight=\"-5\" minvisiblerows=\"100000\"/></w>");
  ZGUIElementRegistry::BuildChildren(window.get(), node, false);
  // The fixture's own tree is child 0 of the window, so the first built control is child 1 and the
  // next one child 2.
  auto* built = dynamic_cast<ZTreeControl*>(window->GetChild(1));
  ASSERT_NE(built, nullptr);
  ASSERT_NE(built->GetRoot(), nullptr);
  EXPECT_TRUE(built->treeFlags & ZTreeControl::kOwnsRoot);
  EXPECT_FALSE(built->ShowsRoot());
  EXPECT_TRUE(built->HasItemChecks());
  EXPECT_EQ(built->itemHeight, 0);
  EXPECT_EQ(built->minVisibleRows, 1000);
  int32_t w = 0, h = 0;
  built->GetPlasticBase(w, h);
  // The base height is the minimum row count times the row height, so the limited 1000 and not the
  // requested 100000 sets it.
  EXPECT_EQ(h, 1000 * built->rowHeight);
  // Without the attributes the constructor's values stay.
  ZParseXML(node, "<w><treecontrol/></w>");
  ZGUIElementRegistry::BuildChildren(window.get(), node, false);
  auto* plain = dynamic_cast<ZTreeControl*>(window->GetChild(2));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->itemHeight, 20);
  EXPECT_EQ(plain->minVisibleRows, 2);
  EXPECT_FALSE(plain->HasItemChecks());
  uint8_t interest = 0;
  plain->GetInputInterest(interest);
  EXPECT_EQ(interest, 3);
}

TEST_F(ZTreeControlTest, TheHelpPageListsTheTreesKeys) {
  ZXMLNode page("help");
  tree->GetHelpText(page);
  ASSERT_EQ(page.GetChildCount(), 6);
  EXPECT_TRUE(page.GetFirstChild()->GetValue().ToString() == "Tree-control");
  EXPECT_TRUE(page.GetLastChild()->GetValue().ToString() ==
              "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}

} // namespace
