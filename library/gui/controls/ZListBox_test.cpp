/*
 * Drives list boxes in a headless window with mouse and key events and checks the selection,
 * marks, scroll range, row order, saved state and help page that result. The fixture builds a
 * list, lays it out and subscribes a counter; At and Send then turn a row or point into an event
 * for ProcessEvent. Selection and reorder events are posted, so a test has to call Deliver before
 * it reads the counter. The helpers work on the list made last, so a second Make or MakeEmpty
 * redirects them.
 */
#include "library/gui/controls/ZListBox.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZTextListItem.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// The counter belongs to the fixture, not to a list, so its numbers add up over all lists that one
// test makes with Make. MakeEmpty subscribes nothing.
class ListBox : public ZHeadlessWindowTest {
protected:
  // A list of `count` rows named "r0", "r1" ... filling the window's client area.
  ZListBox& Make(int32_t count, uint8_t options = 0, int32_t width = 200, int32_t height = 160) {
    list = new ZListBox(window.get(), ZString("List"));
    auto* rows = new ZListItemArray;
    for (int32_t i = 0; i < count; ++i) rows->Append(new ZTextListItem(ZStringOfUtf8("r" + std::to_string(i))));
    list->SetItemSource(rows, true);
    // Or-ing keeps the flags the list already has, among them the one that makes it delete its
    // source.
    list->options |= options;
    // With automatic sizing off, the size set next is the one the tests measure against.
    list->SetFlag(kFlagAutomaticSize, false);
    list->size = ZPoint(width, height);
    window->Layout();
    list->UpdateDisplay();
    list->selectEvent.Subscribe(&counter, &Counter::OnSelect);
    list->itemsMovedEvent.Subscribe(&counter, &Counter::OnMoved);
    list->dragFinishedEvent.Subscribe(&counter, &Counter::OnFinished);
    return *list;
  }
  ZListBox& MakeEmpty(bool withSource) {
    list = new ZListBox(window.get(), ZString("List"));
    if (withSource) list->SetItemSource(new ZListItemArray, true);
    list->SetFlag(kFlagAutomaticSize, false);
    list->size = ZPoint(200, 100);
    window->Layout();
    list->UpdateDisplay();
    return *list;
  }
  // An event at a row's centre (control coordinates plus the list's place in the window).
  int32_t At(int32_t kind, int32_t row, uint8_t keys = 0, int32_t dx = 0) {
    // The centre is taken from the row's current cell, so a row that has moved or scrolled is hit
    // where it lies now. In lists with check boxes, dx can shift the point sideways.
    const ZRect cell = list->GetItemRect(row);
    return Send(kind, (cell.left + cell.right) / 2 + dx, (cell.top + cell.bottom) / 2, keys);
  }
  int32_t Send(int32_t kind, int32_t x, int32_t y, uint8_t keys = 0, int32_t key = 0) {
    ZInputEvent e;
    e.kind = kind;
    // Callers pass control coordinates, while ProcessEvent is given window coordinates, so the
    // list's place in the window is added.
    e.x = x + list->windowPos.x;
    e.y = y + list->windowPos.y;
    e.keyState = keys;
    e.key = key;
    return list->ProcessEvent(e);
  }
  // Collects indices in ascending order, so a test can compare the whole vector and also catch
  // marks that should have gone.
  std::vector<int32_t> Marked() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list->GetCount(); ++i)
      if (list->IsItemMarked(i)) out.push_back(i);
    return out;
  }
  // The id travels with its row, so after a reorder it tells which row now lies at an index.
  std::string Name(int32_t i) const { return Utf8Of(list->GetItem(i)->GetId()); }
  struct Counter : ZEventReceiver {
    void OnSelect(const ZControlEventInfo&) { ++selections; }
    void OnMoved(const ZListMoveEventInfo& e) { moved.push_back({e.start, e.target}); }
    void OnFinished(const ZListMoveEventInfo& e) { finished.push_back({e.start, e.target}); }
    int selections = 0;
    std::vector<std::pair<int32_t, int32_t>> moved, finished;
  } counter;
  void Deliver() { ZEventQueue::GUIQueue().ExecutePendingEvents(); }
  ZListBox* list = nullptr;
};

// With a row height of 20, the page is 100 and the range ends at pixel 199. Row 9 ends at that
// pixel, so the least position that shows it is 199 - 100 = 99, one less than five whole rows.
TEST_F(ListBox, TheScrollRangeCountsWholeRowsAndScrollIntoViewMovesTheLeastNeeded) {
  ZListBox& l = Make(10);
  const int32_t r = l.rowHeight;
  ASSERT_GT(r, 0);
  // Five rows fit: ten rows need twice the page.
  l.size.y = l.size.y - l.ClientHeight() + 5 * r;
  window->Layout();
  l.UpdateDisplay();
  ASSERT_EQ(l.ClientHeight(), 5 * r);
  EXPECT_EQ(l.scrollBar->page, 5 * r);
  EXPECT_EQ(l.scrollBar->max, 10 * r - 1);
  l.ScrollIntoView(9);
  EXPECT_EQ(l.scrollBar->position, 5 * r - 1) << "a row ending at position + page counts as visible";
  l.ScrollIntoView(0);
  EXPECT_EQ(l.scrollBar->position, 0);
}

// Index 4 in three columns is row 4 / 3 = 1, column 4 % 3 = 1. The division of the client width
// may leave spare pixels at the right edge, and a point there still belongs to the last column.
// The final point lies in row 2, column 2, which would be index 8 of only seven rows.
TEST_F(ListBox, ColumnsLayRowsOutAcrossThenDown) {
  ZListBox& l = Make(7);
  l.columnCount = 3;
  l.UpdateDisplay();
  const int32_t w = l.columnWidth, r = l.rowHeight;
  EXPECT_EQ(w, int32_t(l.clientRect.Width()) / 3);
  const ZRect four = l.GetItemRect(4);
  EXPECT_EQ(four.left, l.clientRect.left + w) << "middle column";
  EXPECT_EQ(four.top, l.clientRect.top + r) << "second row";
  EXPECT_EQ(l.HitTest(ZPoint(l.clientRect.right, l.clientRect.top + r + 1)), 5) << "the last column";
  EXPECT_EQ(l.HitTest(ZPoint(l.clientRect.left + 2 * w + 1, l.clientRect.top + 2 * r + 1)), -1)
      << "no row after the seventh";
}

// An empty source gives no rows and so an end of 0 - 1 = -1, whereas no source at all gives a
// fixed end of 1 and a disabled bar. The selected index is 0 even without rows, so it must not be
// taken as proof that a row exists.
TEST_F(ListBox, EmptyAndMissingSourcesGiveTheirScrollRanges) {
  EXPECT_EQ(MakeEmpty(true).scrollBar->max, -1);
  EXPECT_EQ(list->scrollBar->page, 1);
  EXPECT_EQ(list->HitTest(ZPoint(5, 5)), -1);
  EXPECT_EQ(MakeEmpty(false).scrollBar->max, 1);
  EXPECT_FALSE(list->scrollBar->HasFlag(kFlagEnabled));
  EXPECT_EQ(list->GetSelected(), 0);
}

TEST_F(ListBox, ShiftAndCtrlClicksMarkRanges) {
  ZListBox& l = Make(8, ZListBox::kMultiSelect);
  At(K::MouseLeftDown, 2);
  At(K::MouseLeftDown, 5, KeyStateShift);
  EXPECT_EQ(Marked(), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(l.GetSelected(), 5);
  EXPECT_EQ(l.anchor, 2);
  // The anchor stays at row 2 through Shift clicks, so the new range 0 to 2 replaces the old one
  // and rows 3 to 5 lose their marks.
  At(K::MouseLeftDown, 0, KeyStateShift);
  EXPECT_EQ(Marked(), (std::vector<int32_t>{0, 1, 2}));
  At(K::MouseLeftDown, 1, KeyStateCtrl);
  EXPECT_EQ(Marked(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(l.GetSelected(), 1) << "the Ctrl-clicked row becomes the selected one";
  Deliver();
  // Four clicks, four events: in multiple selection the Ctrl click that removes a mark posts as
  // well.
  EXPECT_EQ(counter.selections, 4) << "every pick posts";
  // Every row marked: a click on the selected, marked row clears them all.
  l.SelectAll(true, false);
  At(K::MouseLeftDown, 1);
  EXPECT_TRUE(Marked().empty());
  Send(K::KeyDown, 0, 0, KeyStateCtrl, 'A');
  EXPECT_EQ(int32_t(Marked().size()), 8);
  Send(K::KeyDown, 0, 0, 0, 0x1B);
  EXPECT_TRUE(Marked().empty());
}

// A new list starts with row 0 selected, and Select ignores the current index, so the first click
// posts nothing.
TEST_F(ListBox, InSingleSelectionOnlyAnotherRowPosts) {
  ZListBox& l = Make(4);
  At(K::MouseLeftDown, 0);
  Deliver();
  EXPECT_EQ(counter.selections, 0) << "row 0 was selected already";
  At(K::MouseLeftDown, 3);
  Deliver();
  EXPECT_EQ(counter.selections, 1);
  EXPECT_EQ(l.GetSelected(), 3);
  EXPECT_EQ(Send(K::KeyDown, 0, 0, 0, 0x25), 1) << "Left in one column is consumed";
  EXPECT_EQ(l.GetSelected(), 3);
}

TEST_F(ListBox, ACheckBoxPressTogglesWithoutSelectingAndADoubleClickTogglesOnce) {
  ZListBox& l = Make(4);
  l.listFlags |= ZListControl::kItemChecks;
  // The check boxes were switched on after Make, so the display is recomputed before the box's
  // place is asked for.
  l.UpdateDisplay();
  const ZRect box = l.GetCheckBoxRect(l.GetItemRect(2));
  const int32_t x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
  Send(K::MouseLeftDown, x, y);
  EXPECT_EQ(l.GetItem(2)->GetCheck(), 1);
  EXPECT_EQ(l.GetSelected(), 0);
  Send(K::MouseLeftUp, x, y);
  // The second press of a double-click arrives as its own event kind, without another
  // MouseLeftDown. Toggling on both would bring the check back to 0.
  Send(K::MouseLeftDoubleClick, x, y);
  EXPECT_EQ(l.GetItem(2)->GetCheck(), 1) << "the double-click's second press does not toggle again";
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(l.GetCursorAt(x, y, cursor), 4);
  l.GetItem(2)->SetEnabled(false);
  EXPECT_EQ(l.GetCursorAt(x, y, cursor), 5);
}

// The row moves at every step, yet each event reports the row where the drag began, so the start
// stays 1 while the target runs from 2 to 4. The rows passed over close up, leaving r0, r2, r3,
// r4, r1, r5, and the selection follows the dragged row.
TEST_F(ListBox, DraggingARowReportsEveryStepAndTheEndOnce) {
  ZListBox& l = Make(6, ZListBox::kItemMovable);
  At(K::MouseLeftDown, 1);
  ASSERT_EQ(l.GetSelected(), 1);
  for (int32_t row : {2, 3, 4}) At(K::MouseMove, row);
  At(K::MouseLeftUp, 4);
  Deliver();
  EXPECT_EQ(counter.moved, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, 3}, {1, 4}}));
  EXPECT_EQ(counter.finished, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}}));
  EXPECT_EQ(Name(4), "r1");
  EXPECT_EQ(Name(1), "r2");
  EXPECT_EQ(l.GetSelected(), 4);
  At(K::MouseLeftUp, 4);
  Deliver();
  EXPECT_EQ(counter.finished.size(), 1u) << "a second release reports nothing";
}

// Each marked row moves by the same distance but stops at the end on its own. Dragging 4 to 1 is a
// step of -3: row 4 lands on 1, while row 2 would reach -1 and stops at 0. In the last case row 0
// stays put and row 5 still moves to 2.
TEST_F(ListBox, MarkedRowsMoveTogetherAndStopAtTheEnds) {
  struct Case {
    std::vector<int32_t> marked;
    int32_t from, to;
    std::vector<int32_t> landed;
  } cases[] = {{{1, 3}, 3, 5, {3, 5}}, {{2, 4}, 4, 1, {0, 1}}, {{0, 5}, 5, 2, {0, 2}}};
  for (const Case& c : cases) {
    ZListBox& l = Make(6, ZListBox::kMultiSelect | ZListBox::kItemMovable);
    for (int32_t i : c.marked) l.GetItem(i)->SetMarked(true);
    l.Select(c.from, false);
    std::vector<std::string> names;
    for (int32_t i : c.marked) names.push_back(Name(i));
    // The press is set directly because a real click would apply the marking rules to the rows
    // prepared above.
    l.pressed = true;
    At(K::MouseMove, c.to);
    EXPECT_EQ(Marked(), c.landed) << c.from << " to " << c.to;
    for (size_t k = 0; k < names.size() && k < c.landed.size(); ++k) EXPECT_EQ(Name(c.landed[k]), names[k]);
    delete list;
  }
}

TEST_F(ListBox, SavedStatesNameRowsByIdAndSkipUnknownOnes) {
  ZListBox& l = Make(4);
  l.Select(2, false);
  ZXMLNode state;
  l.SaveState(state);
  ZString text;
  EXPECT_EQ(Utf8Of(state.GetAttributeString(text, "selected", ZString())), "r2");
  // Without check boxes and multiple selection, SaveState returns before it writes any entry.
  EXPECT_EQ(state.FindSubItem(ZString("item")), nullptr) << "nothing checked: only the selection";

  ZListBox& m = Make(4, ZListBox::kMultiSelect);
  m.listFlags |= ZListControl::kItemChecks;
  m.GetItem(1)->SetCheck(1);
  m.GetItem(3)->SetMarked(true);
  ZXMLNode saved;
  m.SaveState(saved);
  ZXMLNode* extra = ZXMLNode::NewPooled(ZString("item"));
  extra->SetAttribute("id", ZVariant::FromString(ZString("missing")));
  saved.AppendChild(extra);
  // The rows are changed against the saved state in both directions: row 1 and row 3 must be
  // restored, while the mark on row 0, which has no entry, must be cleared by the load.
  m.GetItem(1)->SetCheck(0);
  m.GetItem(3)->SetMarked(false);
  m.GetItem(0)->SetMarked(true);
  m.LoadState(saved);
  EXPECT_EQ(m.GetItem(1)->GetCheck(), 1);
  EXPECT_EQ(Marked(), (std::vector<int32_t>{3}));
  EXPECT_EQ(m.FindItemById(ZString("R3")), 3) << "ids match whatever their case";
  EXPECT_EQ(m.FindItemById(ZString()), -1);
}

TEST_F(ListBox, TheHelpPageFollowsTheOptions) {
  ZListBox& l = Make(2, ZListBox::kMultiSelect | ZListBox::kItemMovable);
  ZXMLNode help;
  l.GetHelpText(help);
  ZString name;
  EXPECT_EQ(Utf8Of(help.GetAttributeString(name, "controlname", ZString())), "Multi-selection listbox");
  int lines = 0;
  ZXMLSubItemIterator items;
  for (items.Start(&help, ZString("controlitem")); items.Next();) ++lines;
  // Five lines are common to all lists, one comes with movable rows and two with multiple
  // selection: 5 + 1 + 2 = 8. Adding a help line means changing this number.
  EXPECT_EQ(lines, 8);
}

} // namespace
