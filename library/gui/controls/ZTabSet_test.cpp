/*
 * Drives a ZTabSet with synthetic input, state nodes and descriptions, and checks its tab
 * rectangles, selection, scrolling, paint order and pixels. Make puts a MenuTabSet along the top
 * of the fixture's window; most tests then call Layout before they ask for a tab's centre or read
 * a pixel. TabStyle fixes the margins and the overlap, so expected widths can be worked out by
 * hand, and it records the tabs as they are painted. Selection changes are posted to the GUI
 * queue, so a test sees them after the queue has run.
 */
#include "library/gui/controls/ZTabSet.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// kPad is the left and right margin together, 6 + 6. kStep is what a tab adds to the row besides
// its content: 12 less the 3 pixels it shares with its neighbour, so 9.
constexpr int32_t kPad = 12, kOverlap = 3, kStep = kPad - kOverlap;

// The test style with tab margins (6 each side) and an overlap of 3.
class TabStyle : public ZControlTestStyle {
public:
  TabStyle() {
    metrics[ZTabSet::kMetricLeft] = 6;
    metrics[ZTabSet::kMetricRight] = 6;
    metrics[ZTabSet::kMetricOverlap] = kOverlap;
  }
  static ZStyle* Make() { return new TabStyle; }
  // A clone starts with an empty order. The constructor sets the same three metrics again, so
  // widths stay the same.
  ZStyle* Clone() override { return new TabStyle; }
  // Notes the selected flag in call order and fills the tab in one of two flat colours, so a test
  // can tell from a pixel which tab lies on top.
  void PaintTabItem(ZControl*, ZDrawer& drawer, const ZRect& rect, bool selected) override {
    order.push_back(selected);
    drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom,
                         selected ? ZColor(0x60, 0xA0, 0xFF) : ZColor(0x50, 0x50, 0x58), 1);
  }
  std::vector<bool> order;
};

// A tab set whose menu is answered by the test.
class MenuTabSet : public ZTabSet {
public:
  using ZTabSet::ZTabSet;
  // Stands in for the real menu: it copies the id and the rows for the test to inspect, then
  // answers at once. The result 1 comes with chosenValue set; 2 means the menu closed without a
  // choice.
  int32_t RunTabMenu(ZMenu& menu) override {
    menuId = menu.id;
    rows.clear();
    for (int32_t i = 0; i < menu.RowCount(); ++i) {
      rows.push_back(menu.GetRow(i)->content.GetText());
      values.push_back(menu.GetRow(i)->command);
    }
    if (choice < 0) return 2;
    menu.chosenValue = choice;
    return 1;
  }
  ZString menuId;
  std::vector<ZString> rows;
  std::vector<int32_t> values;
  // The command value to answer with. A negative value closes the menu without a choice, which is
  // the default.
  int32_t choice = -1;
};

class TabSet : public ZControlPaintTest {
protected:
  // gtest constructs the fixture before it calls SetUp, so the factory is already set by then.
  // Recorded depends on it, because its static_cast needs the window's style to be a TabStyle.
  TabSet() { styleFactory = &TabStyle::Make; }
  // A tab set filling the window's top 24 pixels with the named tabs.
  MenuTabSet& Make(bool fitAll, std::initializer_list<const char*> names) {
    tabs = new MenuTabSet(window.get(), ZString("Tabs"), fitAll);
    // The row takes the window's width at this moment, so a test that wants a narrow row must
    // resize the window before it calls Make.
    ZPlaceFixed(tabs, 0, 0, window->size.x, 24);
    // The test style has no icons: arrows of a real width.
    tabs->leftButton->minClientSize = ZPoint(12, 12);
    tabs->rightButton->minClientSize = ZPoint(12, 12);
    // These tabs have no pages. PagesFollowTheSelection passes an empty list here and adds its own
    // tabs with pages.
    for (const char* n : names) tabs->AddTab(ZContentRef(ZString(n), 24), nullptr);
    changes.Watch(tabs);
    return *tabs;
  }
  // Runs the queue first, because a posted change is not counted until it is delivered. The result
  // is a running total, so a test with several steps compares it with an earlier reading.
  int32_t Changes() {
    ZEventQueue::GUIQueue().ExecutePendingEvents();
    return changes.changes;
  }
  // Hands the key straight to the tab set and returns its answer: 1 when the key was consumed, 0
  // when it was not.
  int32_t Key(int32_t kind, int32_t key) {
    ZInputEvent e;
    e.kind = kind;
    e.key = key;
    return tabs->ProcessEvent(e);
  }
  ZPoint Centre(int32_t position) {
    ZRect r = tabs->GetTabRect(position);
    return ZPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  TabStyle& Recorded() { return *static_cast<TabStyle*>(window->GetStyle()); }

  MenuTabSet* tabs = nullptr;
  ZChangeCounter changes;
};

// The spare width is dealt from left to right, each tab taking the rest divided by the tabs still
// to come: 13 / 3 = 4, 9 / 2 = 4, 5 / 1 = 5. The layout is skipped, so clientRect and the sizes
// can be set to exact numbers.
TEST_F(TabSet, FitAllDealsTheSparePixelsFloorFirst) {
  Make(true, {"a", "b", "c"});
  tabs->clientRect = ZRect(0, 0, 100, 19);
  const int32_t sizes[3] = {10, 20, 30};
  for (int32_t i = 0; i < 3; ++i) tabs->GetTab(i)->size = sizes[i];
  // Spare 100 - 3 x 9 - 60 = 13 pixels: 4, 4 and 5.
  const int32_t shares[3] = {4, 4, 5};
  int32_t left = 0;
  for (int32_t i = 0; i < 3; ++i) {
    ZRect r = tabs->GetTabRect(i);
    // Tab 1 starts at 10 + 4 + 9 = 23 while tab 0 ends at 10 + 4 + 12 = 26, which gives the
    // overlap of 3. The last tab ends at 103, one overlap past the row's 100.
    EXPECT_EQ(r.left, left + i * kStep) << i;
    EXPECT_EQ(r.right - r.left, sizes[i] + shares[i] + kPad) << i;
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 19);
    left += sizes[i] + shares[i];
  }
  // Too wide: the shortage is shared the same way, truncated toward zero.
  // 61 - 87 = -26: -8 (not -9), -9, -9.
  tabs->clientRect = ZRect(0, 0, 61, 19);
  // Integer division gives -26 / 3 = -8, then -18 / 2 = -9. The first tab is therefore 10 - 8 + 12
  // = 14 wide and the second 20 - 9 + 12 = 23.
  EXPECT_EQ(tabs->GetTabRect(0).right - tabs->GetTabRect(0).left, 10 - 8 + kPad);
  EXPECT_EQ(tabs->GetTabRect(1).right - tabs->GetTabRect(1).left, 20 - 9 + kPad);
}

TEST_F(TabSet, AFitAllRowShowsNoArrows) {
  Make(true, {"One", "Two", "Three"});
  Layout();
  EXPECT_FALSE(tabs->leftButton->IsVisible());
  EXPECT_FALSE(tabs->rightButton->IsVisible());
  // The tabs fill the row from its left edge.
  EXPECT_EQ(tabs->GetTabRect(0).left, tabs->clientRect.left);
  uint8_t directions = 9;
  // The variable starts at 9 so that the 0 expected below has to be written by GetResizable.
  tabs->GetResizable(directions);
  EXPECT_EQ(directions, 0);
}

TEST_F(TabSet, ANarrowScrollingRowPagesWithItsArrows) {
  // Narrowed before Make, which copies the window's width into the row; five tabs then do not fit
  // and the arrows appear.
  window->size = ZPoint(160, 100);
  Make(false, {"First tab", "Second tab", "Third tab", "Fourth tab", "Fifth tab"});
  Layout();
  ASSERT_TRUE(tabs->leftButton->IsVisible());
  ASSERT_TRUE(tabs->rightButton->IsVisible());
  // At offset 0 nothing lies to the left, so the left arrow is visible but disabled. At the far
  // end the right arrow is the disabled one.
  EXPECT_FALSE(tabs->leftButton->HasFlag(kFlagEnabled));
  EXPECT_TRUE(tabs->rightButton->HasFlag(kFlagEnabled));
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
  // The arrows take their widths off the row.
  EXPECT_GE(tabs->clientRect.left, tabs->leftButton->pos.x + tabs->leftButton->GetWidth());
  EXPECT_LE(tabs->clientRect.right, tabs->rightButton->pos.x);
  // The last tab scrolls until its right edge meets the row's.
  tabs->SetSelected(4, true, false);
  EXPECT_GT(tabs->GetScrollOffset(), 0);
  EXPECT_EQ(tabs->GetTabRect(4).right, tabs->clientRect.right);
  EXPECT_TRUE(tabs->leftButton->HasFlag(kFlagEnabled));
  EXPECT_FALSE(tabs->rightButton->HasFlag(kFlagEnabled));
  // Back to the first: offset 0 again.
  tabs->SetSelected(0, true, false);
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
  // "Left" at offset 0 does nothing; "Right" pages on.
  tabs->ScrollLeft();
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
  tabs->ScrollRight();
  EXPECT_GT(tabs->GetScrollOffset(), 0);
  // Both selections above passed false as the last argument, and scrolling does not alter the
  // selection, so no change may have been posted.
  EXPECT_EQ(Changes(), 0);
}

TEST_F(TabSet, OneTabNeverScrolls) {
  Make(false, {"Only"});
  // Written straight into the field, so the 0 expected below has to come from ScrollToTab.
  tabs->scrollOffset = 40;
  tabs->ScrollToTab(0);
  EXPECT_EQ(tabs->GetScrollOffset(), 0);
}

// With three tabs the valid positions are 0 to 2, so a saved 7 becomes 2 and a saved -4 becomes 0.
// SaveState then writes the clamped value, not the 7 that was loaded.
TEST_F(TabSet, LoadStateClampsTheSelectionWithoutAnEvent) {
  Make(true, {"a", "b", "c"});
  Layout();
  ZXMLNode state;
  ZParseXML(state, "<s selected=\"7\"/>");
  tabs->LoadState(state);
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_EQ(Changes(), 0);
  ZXMLNode saved;
  ASSERT_TRUE(tabs->SaveState(saved));
  ASSERT_TRUE(saved.HasAttribute("selected"));
  // GetCachedAttribute reads the attribute that the HasAttribute call before it found, so the two
  // calls must stay together.
  EXPECT_EQ(saved.GetCachedAttribute().GetInt32(), 2);
  ZParseXML(state, "<s selected=\"-4\"/>");
  tabs->LoadState(state);
  EXPECT_EQ(tabs->GetSelected(), 0);
}

// 0x25 is the left arrow and 0x27 the right. The selection does not wrap: left from 0 stays at 0
// and right from 2 stays at 2, with no change posted, yet the key still counts as consumed.
TEST_F(TabSet, ArrowKeysStepAndAreConsumedAtTheEnds) {
  Make(true, {"a", "b", "c"});
  Layout();
  struct Case {
    int32_t from, key, to, changes;
  } cases[] = {{0, 0x25, 0, 0}, {0, 0x27, 1, 1}, {2, 0x27, 2, 0}, {2, 0x25, 1, 1}};
  for (const Case& c : cases) {
    tabs->SetSelected(c.from, true, false);
    // The silent selection above should add nothing; taking the total here leaves the difference
    // to the key alone.
    const int32_t before = Changes();
    EXPECT_EQ(Key(K::KeyDown, c.key), 1);
    EXPECT_EQ(tabs->GetSelected(), c.to);
    EXPECT_EQ(Changes() - before, c.changes);
    EXPECT_EQ(Key(K::KeyUp, c.key), 1);
  }
  // Other keys go on to the base.
  EXPECT_EQ(Key(K::KeyUp, 'A'), 0);
}

TEST_F(TabSet, AClickSelectsAndPostsOneChange) {
  Make(true, {"a", "b", "c"});
  Layout();
  ZPoint p = Centre(1);
  SendMouse(tabs, K::MouseLeftDown, p.x, p.y, KeyStateLeft);
  SendMouse(tabs, K::MouseLeftUp, p.x, p.y);
  EXPECT_EQ(tabs->GetSelected(), 1);
  EXPECT_EQ(Changes(), 1);
  // Cursor: a hand over the others, the base's over the selected one.
  ZStyleCursor* none = nullptr;
  ZPoint q = Centre(0);
  EXPECT_EQ(tabs->GetCursorAt(q.x, q.y, none), 4);
  EXPECT_NE(tabs->GetCursorAt(p.x, p.y, none), 4);
  // 9 is the move cursor. Without a display order the selected tab cannot be dragged to a new
  // place, so it must not appear here.
  EXPECT_NE(tabs->GetCursorAt(p.x, p.y, none), 9);
}

TEST_F(TabSet, TheRightReleaseOnAScrollingSetListsEveryTab) {
  Make(false, {"Delay", "Filter", "Mod", "Out"});
  Layout();
  tabs->choice = 2;
  ZPoint p = Centre(0);
  SendMouse(tabs, K::MouseRightDown, p.x, p.y, KeyStateRight);
  SendMouse(tabs, K::MouseRightUp, p.x, p.y);
  EXPECT_EQ(tabs->menuId, ZString("ZTabSetContextMenu"));
  ASSERT_EQ(tabs->rows.size(), 4u);
  const char* names[4] = {"Delay", "Filter", "Mod", "Out"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs->rows[size_t(i)], ZString(names[i]));
    // A row's command is the position of its tab, which is why the choice of 2 above selects the
    // third tab, "Out" being 3.
    EXPECT_EQ(tabs->values[size_t(i)], i);
  }
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_EQ(Changes(), 1);
  // A menu closed without a choice changes nothing.
  tabs->choice = -1;
  // RunTabMenu now answers 2, so the selection stays at 2 and the total at 1.
  SendMouse(tabs, K::MouseRightUp, p.x, p.y);
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_EQ(Changes(), 1);
}

TEST_F(TabSet, DraggingReordersTheDisplayOrderUntilTheFocusGoes) {
  Make(true, {"a", "b", "c"});
  std::vector<int32_t> order{0, 1, 2};
  // The tab set keeps the pointer and reorders this vector in place. Its entries are indices into
  // tabs, listed in display order.
  tabs->SetDisplayOrder(&order);
  Layout();
  struct OrderWatch : ZEventReceiver {
    void On(const ZTabSetEventInfo& e) { moves.push_back({e.first, e.second}); }
    std::vector<std::pair<int32_t, int32_t>> moves;
  } watch;
  tabs->orderEvent.Subscribe(&watch, &OrderWatch::On);
  const ZPoint a = Centre(0), c = Centre(2);
  SendMouse(tabs, K::MouseLeftDown, a.x, a.y, KeyStateLeft);
  SendMouse(tabs, K::MouseMove, c.x, c.y, KeyStateLeft);
  // The tab at position 0 is taken out and put in at position 2, and the others move up: {0, 1, 2}
  // becomes {1, 2, 0}. The event carries the old and the new position, 0 and 2.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));
  ASSERT_EQ(watch.moves.size(), 1u);
  EXPECT_EQ(watch.moves[0], std::make_pair(0, 2));
  // The selection is a display position, so it goes from 0 to 2 to stay on the dragged tab.
  // GetTab(2) looks up order[2] = 0 and so returns tabs[0].
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_EQ(tabs->GetTab(2), tabs->tabs[0].get());
  // The focus goes: the drag ends and moves only hover.
  ZInputEvent lost;
  lost.kind = K::FocusLost;
  tabs->ProcessEvent(lost);
  // -1 means that no tab is held. The next move still reports the left button as down, so it is
  // this reset that keeps it from reordering.
  EXPECT_EQ(tabs->pressed, -1);
  SendMouse(tabs, K::MouseMove, a.x, a.y, KeyStateLeft);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(watch.moves.size(), 1u);
  // With a display order the selected tab shows the move cursor.
  ZStyleCursor* none = nullptr;
  EXPECT_EQ(tabs->GetCursorAt(c.x, c.y, none), 9);
  // The vector is a local of this test, so the tab set has to let go of the pointer before it goes
  // out of scope.
  tabs->SetDisplayOrder(nullptr);
}

TEST_F(TabSet, PagesFollowTheSelection) {
  Make(true, {});
  ZControl* pages[3];
  for (int32_t i = 0; i < 3; ++i) {
    pages[i] = new ZControl(window.get(), ZString("Page"));
    tabs->AddTab(ZContentRef(ZString("p"), 24), pages[i]);
  }
  // Position 0 is selected from the start, so adding the tabs shows the first page and hides the
  // second.
  EXPECT_TRUE(pages[0]->IsVisible());
  EXPECT_FALSE(pages[1]->IsVisible());
  Layout();
  tabs->SetSelected(2, true, true);
  EXPECT_FALSE(pages[0]->IsVisible());
  EXPECT_TRUE(pages[2]->IsVisible());
  // Bound to an owner's integer: its value is the selection.
  int32_t owned = 1;
  // The binding goes both ways: the 1 already in the integer selects page 1 at once, and a later
  // SetSelected writes its 0 into the integer. The set's own integer keeps its 2 meanwhile.
  tabs->BindSelection(&owned, false);
  EXPECT_EQ(tabs->GetSelected(), 1);
  EXPECT_TRUE(pages[1]->IsVisible());
  tabs->SetSelected(0, true, false);
  EXPECT_EQ(owned, 0);
  // Unbound again: the own integer, which still holds the earlier 2.
  tabs->SetSelected(0, false, false);
  // A false second argument goes back to the set's own integer, and the 0 passed with it is not
  // selected.
  EXPECT_EQ(tabs->GetSelected(), 2);
  EXPECT_EQ(owned, 0);
  // Pop-up pages are off: a Ctrl+click only selects nothing new and opens no window.
  EXPECT_FALSE(tabs->PopOutTab(1));
}

TEST_F(TabSet, TheSelectedTabIsPaintedLastOverItsNeighbours) {
  Make(true, {"One", "Two", "Three"});
  Layout();
  tabs->SetSelected(1, true, false);
  // Drops what earlier painting may have recorded, so the order checked below belongs to this
  // Render.
  Recorded().order.clear();
  Render("tabset_selected_on_top");
  EXPECT_EQ(Recorded().order, (std::vector<bool>{false, false, true}));
  // The overlap of tab 0 and tab 1 shows the selected tab's colour.
  const ZRect second = tabs->GetTabRect(1);
  // One pixel into the 3 pixels shared by tabs 0 and 1. Tab 0 reaches here too, so the colour
  // tells which of them was painted later.
  EXPECT_EQ(Pixel(second.left + 1, 5), 0x60A0FFu);
  EXPECT_EQ(Pixel(tabs->GetTabRect(0).left + 2, 5), 0x505058u);
}

// With controlType 24 the set paints its tabs itself and does not call the style's PaintTabItem,
// so the recorded order stays empty.
TEST_F(TabSet, AsAMenuBarItPaintsNoTabButtons) {
  Make(true, {"One", "Two"});
  tabs->controlType = 24;
  Layout();
  Recorded().order.clear();
  Render("tabset_as_menubar");
  EXPECT_TRUE(Recorded().order.empty());
  // The selected tab filled with the accent, the others on the faint ground.
  const ZRect first = tabs->GetTabRect(0);
  EXPECT_EQ(Pixel(first.left + 2, 20), 0x60A0FFu);
  EXPECT_NE(Pixel(tabs->GetTabRect(1).right - 10, 20), 0x60A0FFu);
  EXPECT_NE(Pixel(tabs->GetTabRect(1).right - 10, 20), 0x303030u);
}

// A missing fitallbuttons attribute leaves kFitAll on, and "0" turns it off. An item without text
// still becomes a tab, so positions match the items in the description.
TEST_F(TabSet, DescriptionItemsBecomeTabs) {
  ZXMLNode node;
  ZParseXML(node,
            "<w><tabset id=\"t\" fitallbuttons=\"0\"><items><item text=\"Alpha\"/><item/><item text=\"Gamma\" "
            "size=\"40\"/></items></tabset><tabset id=\"empty\"/></w>");
  window->LoadAttributes(node);
  auto* t = dynamic_cast<ZTabSet*>(window->GetChild(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->controlType, 22);
  EXPECT_FALSE(t->options & ZTabSet::kFitAll);
  ASSERT_EQ(t->GetTabCount(), 3);
  EXPECT_EQ(t->GetTab(0)->content.GetText(), ZString("Alpha"));
  EXPECT_EQ(t->GetTab(1)->content.GetText(), ZString());
  auto* empty = dynamic_cast<ZTabSet*>(window->GetChild(1));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->options & ZTabSet::kFitAll);
  EXPECT_EQ(empty->GetTabCount(), 0);
  Layout();
  // No tabs: no size, no arrows, nothing painted, no selection to change.
  int32_t w = -1, h = -1;
  // Both values start at -1, so the zeros must have been written by this call.
  empty->GetPlasticBase(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(empty->leftButton->IsVisible());
  empty->SetSelected(3, true, true);
  EXPECT_EQ(empty->GetSelected(), 0);
  // Passes if painting a window that holds an empty tab set gets through; no pixels are compared.
  Render();
}

TEST_F(TabSet, MinimalWidthSumsTheTabsLessTheOverlaps) {
  Make(true, {"One", "Two", "Three"});
  int32_t w = 0, h = 0;
  tabs->GetPlasticBase(w, h);
  int32_t sum = 0;
  for (int32_t i = 0; i < 3; ++i) sum += tabs->GetTab(i)->size;
  EXPECT_GT(sum, 0);
  // Three tabs carry 12 pixels of margin each and share two overlaps of 3, so the width is the sum
  // of the sizes plus 36 - 6 = 30.
  EXPECT_EQ(w, kPad * 3 + sum - 2 * kOverlap);
  EXPECT_GT(h, 0);
  tabs->options = uint8_t(tabs->options & ~ZTabSet::kFitAll);
  int32_t w2 = 0, h2 = 0;
  tabs->GetPlasticBase(w2, h2);
  // A scrolling row has to fit just one tab, here "Three" with its margins, because the arrows
  // reach the others.
  EXPECT_EQ(w2, tabs->GetTab(2)->size + kPad);
  EXPECT_EQ(h2, h);
}

TEST_F(TabSet, EnableFlagsFadeTheTabAndToggleOnDoubleClick) {
  Make(true, {"a", "b"});
  bool on = true;
  // The tab works on the caller's bool through the pointer: the double-click below turns on to
  // false. A tab that was given no flag has no enable button.
  tabs->SetTabEnableFlag(1, &on);
  Layout();
  ASSERT_NE(tabs->GetTab(1)->enableButton, nullptr);
  EXPECT_TRUE(tabs->GetTab(1)->enableButton->IsVisible());
  EXPECT_EQ(tabs->GetTab(0)->enableButton, nullptr);
  struct EnableWatch : ZEventReceiver {
    void On(const ZTabSetEventInfo& e) { positions.push_back(e.first); }
    std::vector<int32_t> positions;
  } watch;
  tabs->enableEvent.Subscribe(&watch, &EnableWatch::On);
  ZPoint p = Centre(1);
  SendMouse(tabs, K::MouseLeftDoubleClick, p.x, p.y, KeyStateLeft);
  EXPECT_FALSE(on);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(watch.positions, std::vector<int32_t>{1});
  // The disabled tab keeps its text but draws it faded, through fadedContent with a text alpha of
  // 80.
  EXPECT_EQ(tabs->GetTab(1)->fadedContent->TextAlpha, 80);
  // A double-click on a tab without a flag is a press.
  ZPoint q = Centre(0);
  tabs->SetSelected(1, true, false);
  SendMouse(tabs, K::MouseLeftDoubleClick, q.x, q.y, KeyStateLeft);
  EXPECT_EQ(tabs->GetSelected(), 0);
  // The tab is held as after a single press, so a drag could start from it.
  EXPECT_EQ(tabs->pressed, 0);
}

TEST_F(TabSet, HelpDescribesTheTabSet) {
  Make(true, {"a"});
  ZXMLNode help;
  tabs->GetHelpText(help);
  ASSERT_TRUE(help.HasAttribute("controlname"));
  EXPECT_EQ(help.GetCachedAttribute().ToString(), ZString("Tab-set"));
  EXPECT_EQ(help.CountSubItemsDeep(ZString("controlitem")), 4);
}

} // namespace
