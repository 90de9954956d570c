/*
 * Tests the shared list behaviour through real list boxes and trees in a test window: key
 * interest, attribute bounds, row ownership, row height, wheel forwarding and the scroll bar's
 * place. Ownership is observed by CountedRow, which counts live rows in an int of the test, so a
 * leaked or wrongly deleted row shows as a wrong count.
 */
#include "library/gui/controls/ZListControl.h"

#include "library/gui/controls/ZDirectItemSource.h"
#include "library/gui/controls/ZListBox.h"
#include "library/gui/controls/ZListItem.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZTreeControl.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

class ZListControlTest : public ZControlPaintTest {};

TEST_F(ZListControlTest, EveryListControlWantsAllKeysWhateverItHolds) {
  auto* list = new ZListBox(window.get(), "L");
  auto* tree = new ZTreeControl(window.get(), "T");
  for (ZControl* c : {static_cast<ZControl*>(list), static_cast<ZControl*>(tree)}) {
    uint8_t interest = 0;
    c->GetInputInterest(interest);
    EXPECT_EQ(interest, 3);
  }
}

TEST_F(ZListControlTest, ListAttributesAreReadOnlyWhenPresentAndKeptInBounds) {
  struct Case {
    const char* xml;
    bool checks;
    int32_t itemHeight;
    int32_t minRows;
  };
  // The constructor's values are item height 0 and two visible rows; the list starts
  // with item checks on here so that a missing "itemchecks" shows it is left alone.
  const Case cases[] = {
      {"<listbox/>", true, 0, 2},
      {"<listbox itemchecks=\"0\"/>", false, 0, 2},
      {"<listbox itemchecks=\"3\"/>", true, 0, 2},
      {"<listbox itemchecks=\"2\"/>", false, 0, 2},
      {"<listbox itemheight=\"18\" minvisiblerows=\"6\"/>", true, 18, 6},
      {"<listbox itemheight=\"-5\"/>", true, 0, 2},
      {"<listbox minvisiblerows=\"100000\"/>", true, 0, 1000},
      {"<listbox itemheight=\"2147483647\" minvisiblerows=\"-1\"/>", true, 1000, 0},
      {"<listbox itemheight=\"abc\"/>", true, 0, 2},
  };
  // A fresh list for each case keeps values from carrying over. Traced through the clamps: -5
  // becomes 0, 2147483647 becomes 1000, and "abc" is expected to read as 0.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.xml);
    ZListBox list(window.get(), "L");
    list.listFlags |= ZListControl::kItemChecks;
    ZXMLNode node("listbox");
    ZParseXML(node, k.xml);
    list.LoadAttributes(node);
    EXPECT_EQ((list.listFlags & ZListControl::kItemChecks) != 0, k.checks);
    EXPECT_EQ(list.itemHeight, k.itemHeight);
    EXPECT_EQ(list.minVisibleRows, k.minRows);
  }
}

// Adds one to the caller's counter while it lives. The counter is held by pointer, so it must
// outlive the row.
struct CountedRow : ZListItem {
  explicit CountedRow(int* alive) : alive_(alive) { ++*alive_; }
  ~CountedRow() override { --*alive_; }
  ZContentRef GetContent(ZControl*, uint8_t) override { return ZContentRef(); }
  int* alive_;
};

TEST_F(ZListControlTest, ADirectSourceOwnsItsRowsOnlyWhenToldSo) {
  int alive = 0;
  // The sources made with false leave this array alone, so it serves several of them in turn until
  // the owning source at the end deletes it.
  auto* rows = new ZListItemPointers;
  {
    ZDirectItemSource empty(rows, false);
    // A row on the stack that was not appended: the lookup must miss, and the row's own destructor
    // brings the count back to 0.
    CountedRow stranger(&alive);
    EXPECT_EQ(empty.IndexOf(&stranger), -1);
  }
  EXPECT_EQ(alive, 0);
  auto* a = new CountedRow(&alive);
  auto* b = new CountedRow(&alive);
  rows->Append(a);
  rows->Append(b);
  // The same row goes in twice, at 0 and 2, to show that IndexOf answers the first place while
  // GetItem(2) still finds it.
  rows->Append(a);
  {
    ZDirectItemSource borrowed(rows, false);
    EXPECT_EQ(borrowed.IndexOf(b), 1);
    EXPECT_EQ(borrowed.IndexOf(a), 0);  // the first index holding it
    EXPECT_EQ(borrowed.GetItem(2), a);
  }
  EXPECT_EQ(alive, 2);
  // The second entry of `a` must go before a source owns the array, because an owning source
  // deletes the row behind each entry and would delete `a` twice.
  rows->RemoveAt(2);
  { ZDirectItemSource owning(rows, true); }
  EXPECT_EQ(alive, 0);
}

} // namespace

namespace {

TEST_F(ZListControlTest, ASmallItemHeightChangesNothingAndShiftWheelsGoToTheControlBase) {
  auto* list = new ZListBox(window.get(), "L");
  list->itemHeight = 0;
  list->UpdateRowHeight(0, 0);
  const int32_t automatic = list->rowHeight;
  // The next step needs a height of 1 to lie below the automatic one, otherwise it would prove
  // nothing.
  ASSERT_GT(automatic, 1);
  list->itemHeight = 1;
  list->UpdateRowHeight(0, 0);
  EXPECT_EQ(list->rowHeight, automatic);
  list->itemHeight = automatic + 10;
  // With the fixed flag the height skips scaling, so the expected value is exactly automatic + 10
  // at whatever scale the window has.
  list->listFlags |= ZListControl::kFixedHeight;
  list->UpdateRowHeight(0, 0);
  EXPECT_EQ(list->rowHeight, automatic + 10);
  ZInputEvent wheel;
  wheel.control = window.get();
  wheel.kind = ZInputEventKind::MouseWheel;
  wheel.wheelDelta = -120;
  // One modifier at a time, since any single one must be enough to turn the wheel away.
  for (uint8_t keys : {KeyStateShift, KeyStateCtrl, KeyStateAlt}) {
    wheel.keyState = keys;
    EXPECT_EQ(list->ForwardWheel(wheel), -1) << int(keys);
  }
}

} // namespace

namespace {

TEST_F(ZListControlTest, TheScrollBarOfItsSideLayoutIsSeen) {
  int alive = 0;
  auto* list = new ZListBox(window.get(), "L");
  auto* rows = new ZListItemArray;
  // Fifty rows in a list 100 high would have to be 2 high to fit, so the bar is needed.
  for (int i = 0; i < 50; ++i) rows->Append(new CountedRow(&alive));
  list->SetItemSource(rows, true);
  list->SetFlag(kFlagAutomaticSize, false);
  list->pos = ZPoint(0, 0);
  list->size = ZPoint(150, 100);
  Layout();
  ASSERT_TRUE(list->scrollBar->IsVisible());
  EXPECT_GT(list->scrollBar->GetWidth(), 0);
  EXPECT_FALSE(list->scrollBar->visibleRect.IsEmpty());
  // The rows keep the rest of the client area.
  EXPECT_LT(list->clientRect.right, list->scrollBar->windowPos.x - list->windowPos.x);
  // Deleting here keeps those writes inside the lifetime of the local counter.
  delete list;  // its rows count down `alive`
}

} // namespace
