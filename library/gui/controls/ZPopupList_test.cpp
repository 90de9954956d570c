/*
 * Drives a root menu and its submenus without a native window: rows are added through Row, the
 * root is measured and placed by Open, and selections, keys and presses go straight to the menu
 * under test. The outcome is read from the root's modalResult, which is 0 while the menu is open,
 * 1 after a choice and 2 after a cancel. Row events are queued on the GUI queue, so the tests run
 * ExecutePendingEvents before they look at the results.
 */
#include "library/gui/controls/ZPopupList.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZMenu.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kEscape = 0x1B, kLeft = 0x25, kRight = 0x27, kEnter = 0x0D;

// Commands are kept in the order they arrive and repeats are kept too, so a row that fired twice
// shows as two entries.
struct RowLog : ZEventReceiver {
  void OnFired(const ZPopupRowEvent& e) { fired.push_back(e.row->command); }
  std::vector<int32_t> fired;
};

class ZPopupListTest : public ZControlPaintTest {
protected:
  void SetUp() override {
    ZControlPaintTest::SetUp();
    menu = std::make_unique<ZMenu>(window.get(), ZString());
  }
  // The menu must go here and not with the fixture's members: log is declared after it and would
  // be destroyed first, while rows are still subscribed to it. The menu's parent window is also
  // still alive at this point.
  void TearDown() override {
    menu.reset();
    ZControlPaintTest::TearDown();
  }
  // The list owns the row, so the returned pointer is good only as long as the list. The title is
  // borrowed and must outlive the row.
  ZPopupRow* Row(ZPopupList* list, const char* title, int32_t command) {
    auto* row = new ZPopupRow(ZString(title), ZString(), ZPopupRow::kNoIcon, command);
    row->firedEvent.Subscribe(&log, &RowLog::OnFired);
    list->AddRow(row);
    return row;
  }
  // Root rows "Open" (1) and "More" with a submenu of "Deep" (7) and "Deeper" (8).
  ZMenu* BuildWithSubmenu() {
    Row(menu.get(), "Open", 1);
    ZPopupRow* more = Row(menu.get(), "More", 0);
    // The submenu's parent control is the window, not the root menu. What ties it to the root is
    // the row, which owns it and deletes it.
    auto* sub = new ZMenu(window.get(), ZString());
    Row(sub, "Deep", 7);
    Row(sub, "Deeper", 8);
    more->SetSubmenu(sub, true);
    return sub;
  }
  // The event is handed to the given list directly, so a test picks which menu of the chain
  // receives the key.
  static void Key(ZPopupList* list, int32_t code) {
    ZInputEvent e;
    e.kind = K::KeyDown;
    e.key = code;
    list->ProcessEvent(e);
  }
  // Places the root at a screen point with its measured size.
  void Open(ZPoint at) {
    // The measured size is taken over before PlaceAt, so that the menu is placed at its final
    // size.
    menu->ComputeMinimalSize();
    menu->size = menu->minSize;
    menu->PlaceAt(at);
  }

  std::unique_ptr<ZMenu> menu;
  RowLog log;
};

TEST_F(ZPopupListTest, EscapeInASubmenuCancelsTheWholeChainWithoutARowEvent) {
  ZMenu* sub = BuildWithSubmenu();
  Open(ZPoint(100, 100));
  // Selecting with true opens the row's submenu once the queue has run.
  menu->Select(1, true);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(menu->openChild, sub);
  EXPECT_EQ(sub->parentPopup, menu.get());
  // "Deeper" is selected before Escape, so the empty log below shows that a cancel ignores the
  // current selection.
  sub->Select(1, false);
  Key(sub, kEscape);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  // The key went to the submenu, yet the result lands in the root, which also drops its link to
  // the open child.
  EXPECT_EQ(menu->modalResult, 2);
  EXPECT_EQ(menu->chosenValue, -1);
  EXPECT_EQ(menu->chosenRow, nullptr);
  EXPECT_EQ(menu->openChild, nullptr);
  EXPECT_TRUE(log.fired.empty());
}

TEST_F(ZPopupListTest, EnterOnASubmenuRowReachesTheRootAndFiresTheRowOnce) {
  ZMenu* sub = BuildWithSubmenu();
  Open(ZPoint(100, 100));
  Key(menu.get(), 0x28);  // Down: "More", which opens its submenu
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(menu->openChild, sub);
  sub->Select(1, false);
  Key(sub, kEnter);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(menu->modalResult, 1);
  EXPECT_EQ(menu->chosenValue, 8);
  ASSERT_NE(menu->chosenRow, nullptr);
  EXPECT_EQ(menu->chosenRow->command, 8);
  // The single entry shows that "Deeper" fired once and that the root's "More" row, with command
  // 0, did not fire on the way up.
  EXPECT_EQ(log.fired, std::vector<int32_t>{8});
}

TEST_F(ZPopupListTest, LeftAndRightWithoutAReportOwnerChangeNothingInTheRoot) {
  BuildWithSubmenu();
  Open(ZPoint(100, 100));
  menu->Select(0, false);
  Key(menu.get(), kLeft);
  Key(menu.get(), kRight);  // "Open" has no submenu
  // A result of 0 means that neither key closed the menu.
  EXPECT_EQ(menu->modalResult, 0);
  EXPECT_EQ(menu->openChild, nullptr);
  EXPECT_EQ(menu->GetSelected(), 0);
}

TEST_F(ZPopupListTest, HoveringADisabledRowWithASubmenuClosesTheOpenOneAndOpensNone) {
  ZMenu* sub = BuildWithSubmenu();
  auto* other = new ZMenu(window.get(), ZString());
  Row(other, "X", 3);
  ZPopupRow* third = Row(menu.get(), "Off", 0);
  third->SetSubmenu(other, true);
  third->enabled = 0;
  Open(ZPoint(100, 100));
  menu->Select(1, true);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(menu->openChild, sub);
  // With this option cleared, the selection can land on the disabled row 2 instead of passing over
  // it.
  menu->options = uint8_t(menu->options & ~ZListBox::kSkipDisabled);
  menu->Select(2, true);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(menu->openChild, nullptr);
  // The disabled row's submenu was never linked into the chain, not merely closed again.
  EXPECT_EQ(other->parentPopup, nullptr);
}

TEST_F(ZPopupListTest, ASubmenuThatWouldLeaveTheWorkAreaIsShiftedLeftNotFlipped) {
  // The edges are inclusive: 0 to 799 is 800 pixels wide, which is why the sums of position and
  // width below are compared with 800.
  headlessService->workArea = ZRect(0, 0, 799, 599);
  ZMenu* sub = BuildWithSubmenu();
  Open(ZPoint(700, 100));
  int32_t rootRight = menu->pos.x + menu->GetWidth();
  // The root itself must fit, or the submenu's shift would not be the only thing under test.
  ASSERT_LE(rootRight, 800);
  menu->Select(1, true);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(menu->openChild, sub);
  EXPECT_EQ(sub->pos.x + sub->GetWidth(), 800);
  // Shifted, so it overlaps its parent instead of opening on the parent's left side.
  EXPECT_GT(sub->pos.x + sub->GetWidth(), menu->pos.x);
  // A flipped submenu would start exactly its own width left of the root, so a larger x rules that
  // out.
  EXPECT_GT(sub->pos.x, menu->pos.x - sub->GetWidth());
  EXPECT_EQ(sub->pos.y, menu->pos.y + menu->GetItemRect(1).top);
}

TEST_F(ZPopupListTest, RowsThatDoNotFitTheWorkAreaHeightAreLaidOutInColumns) {
  headlessService->workArea = ZRect(0, 0, 999, 199);
  // Titles are borrowed texts: they outlive the menu.
  static std::vector<std::string> titles;
  // All titles are stored before the first row is made. A later push_back could move the strings
  // and leave rows with pointers into freed storage.
  for (int32_t i = 0; i < 40; ++i) titles.push_back("Row " + std::to_string(i));
  for (int32_t i = 0; i < 40; ++i) Row(menu.get(), titles[size_t(i)].c_str(), i + 1);
  Open(ZPoint(0, 0));
  EXPECT_GT(menu->columnCount, 1);
  EXPECT_LE(menu->GetHeight(), 200);
  // This rounds up: 40 rows in 3 columns give (40 + 2) / 3 = 14 rows in the fullest column.
  int32_t perColumn = (40 + menu->columnCount - 1) / menu->columnCount;
  EXPECT_LE(perColumn * menu->rowHeight, 200);
  // Every row lies inside the work area, beside the others rather than below them.
  ZRect first = menu->GetItemRect(0), last = menu->GetItemRect(39);
  EXPECT_LE(last.bottom, 199);
  EXPECT_GT(last.left, first.right);
  // The same rows in a tall work area stay in one column.
  menu.reset(new ZMenu(window.get(), ZString()));
  headlessService->workArea = ZRect(0, 0, 999, 4999);
  // The new work area takes effect in Open, which measures the rows again, so it may be set before
  // or after they are added.
  for (int32_t i = 0; i < 40; ++i) Row(menu.get(), titles[size_t(i)].c_str(), i + 1);
  Open(ZPoint(0, 0));
  EXPECT_EQ(menu->columnCount, 1);
}

TEST_F(ZPopupListTest, TitlesAreEncodedWhileDescriptionsKeepTheirMarkup) {
  ZString markup = ZPopupRow::MakeMarkup(ZString("a < b & c"), ZString("<i>quick</i>"), ZPopupRow::kNoIcon);
  std::string text = Utf8Of(markup);
  // The title's "<" and "&" turn into entities, while the description's own tags pass through
  // unchanged.
  EXPECT_NE(text.find("<b>a &lt; b &amp; c</b>"), std::string::npos) << text;
  EXPECT_NE(text.find("<alpha value=128><i>quick</i></td>"), std::string::npos) << text;
  // No icon: an empty icon cell.
  EXPECT_NE(text.find("<center></center>"), std::string::npos) << text;
  std::string withIcon = Utf8Of(ZPopupRow::MakeMarkup(ZString("Help"), ZString(), 30));
  EXPECT_NE(withIcon.find("<center><img icon=help align=center valign=center></center>"), std::string::npos)
      << withIcon;
  // The row shows its mark-up, the title in it as it stands.
  ZPopupRow row(ZString("a < b & c"), ZString(), ZPopupRow::kNoIcon, 1);
  ASSERT_NE(row.content.Get(), nullptr);
  EXPECT_NE(row.content->Flags & ZContent::kRichText, 0);
  EXPECT_NE(Utf8Of(row.GetMarkup()).find("<b>a &lt; b &amp; c</b>"), std::string::npos);
}

TEST_F(ZPopupListTest, AMenuOfDisabledRowsOnlyEndsWithEscape) {
  ZPopupRow* a = Row(menu.get(), "A", 1);
  ZPopupRow* b = Row(menu.get(), "B", 2);
  a->enabled = 0;
  b->enabled = 0;
  Open(ZPoint(10, 10));
  // Enter has no enabled row to choose, so the menu stays open with result 0 and only Escape ends
  // it.
  Key(menu.get(), kEnter);
  EXPECT_EQ(menu->modalResult, 0);
  Key(menu.get(), kEscape);
  EXPECT_EQ(menu->modalResult, 2);
  EXPECT_EQ(menu->chosenValue, -1);
  EXPECT_TRUE(log.fired.empty());
}

TEST_F(ZPopupListTest, APressOutsideTheChainCancelsItAndInsideDoesNot) {
  ZMenu* sub = BuildWithSubmenu();
  Open(ZPoint(100, 100));
  menu->Select(1, true);
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  ASSERT_EQ(menu->openChild, sub);
  ZInputEvent inside;
  // Coordinates are relative to the menu that gets the event: (2, 2) lies in the submenu, and the
  // x of -5 used later lies left of it.
  inside.kind = K::MouseLeftDown;
  inside.x = 2;
  inside.y = 2;
  sub->ProcessEvent(inside);
  EXPECT_EQ(menu->modalResult, 0);
  ZInputEvent outside = inside;
  outside.x = -5;
  sub->ProcessEvent(outside);
  EXPECT_EQ(menu->modalResult, 2);
  EXPECT_EQ(menu->openChild, nullptr);
}

} // namespace
