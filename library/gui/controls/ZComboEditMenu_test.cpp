/*
 * Checks the combo edit's popup menu without a real display: how it measures rows into columns,
 * and how keys, focus loss and mouse releases end it. Rows are built from blocks of known size, so
 * expected widths and heights can be calculated. Measuring also stores the column count and row
 * height in the menu, which the tests read afterwards. The input tests open the menu with row 0
 * selected, feed it events directly and then look at the chosen row and modal result. Clicks are
 * only queued, so the GUI queue must be run before counting them.
 */
#include "library/gui/controls/ZComboEditMenu.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/content/ZContentElement.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZPopupRow.h"
#include "library/gui/controls/testing/ZHeadlessWindowTest.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

namespace K = ZInputEventKind;

// A content block of a fixed size that wraps into lines when narrower.
class Block : public ZContentElement {
public:
  Block(int32_t w, int32_t h) : w_(w), h_(h) {}
  ZContentElement* Clone() const override { return new Block(w_, h_); }
  void Paint(const ZContentRef&, ZDrawer*, const ZRect&, uint8_t) override {}
  void GetSize(const ZContentRef&, ZDrawer*, int32_t& width, int32_t& height) override {
    width = w_;
    height = h_;
  }
  bool CanWrap(const ZContentRef&) override { return true; }
  int32_t GetWidthForHeight(const ZContentRef&, ZDrawer*, int32_t) override { return w_; }
  int32_t GetHeightForWidth(const ZContentRef&, ZDrawer*, int32_t width, int32_t* used) override {
    // Rounds the line count up, and max keeps a width of 0 from dividing by zero. A 450-wide block
    // at width 200 gives (450 + 199) / 200 = 3 lines.
    const int32_t lines = width >= w_ ? 1 : (w_ + std::max(width, 1) - 1) / std::max(width, 1);
    if (used) *used = std::min(width, w_);
    return h_ * lines;
  }
  int32_t GetMinimalWidth(const ZContentRef&, ZDrawer*) override { return 1; }
  int32_t GetHeight(const ZContentRef&, ZDrawer*) override { return h_; }

private:
  int32_t w_, h_;
};

ZPopupRow* BlockRow(int32_t w, int32_t h) {
  ZContentRef content(ZString(), 0);
  ZContent* c = content.MakePrivate();
  c->SetCustomElement(new Block(w, h), true);
  // Zero borders leave the block's own size as the content's size, so the tests can calculate with
  // it.
  c->SetBorders(ZPoint(0, 0));
  return new ZPopupRow(content);
}

struct Fired : ZEventReceiver {
  void On(const ZPopupRowEvent&) { ++count; }
  int count = 0;
};

class ComboEditMenu : public ZHeadlessWindowTest {
protected:
  void SetUp() override {
    ZHeadlessWindowTest::SetUp();
    // The cast relies on the base SetUp having installed the headless window system, so it must
    // run first.
    system = static_cast<ZHeadlessWindowSystem*>(ZWindows::Get()->GetWindowSystem());
    menu = std::make_unique<ZComboEditMenu>(window.get());
  }
  void TearDown() override {
    // The menu was built on the window, so it goes before the base class tears the window down.
    menu.reset();
    ZHeadlessWindowTest::TearDown();
  }
  ZPoint Measure() {
    int32_t w = 0, h = 0;
    // Has side effects the tests depend on: it updates columnCount and rowHeight in the menu.
    menu->GetPlasticBase(w, h);
    return ZPoint(w, h);
  }
  int32_t Key(int32_t kind, int32_t key) {
    ZInputEvent e;
    e.kind = kind;
    e.key = key;
    return menu->ProcessEvent(e);
  }
  // Also used to reopen the menu after a choice; the tests expect the earlier choice and modal
  // result to be gone by then.
  void Open() {
    menu->Show();
    menu->Select(0, false);
  }

  ZHeadlessWindowSystem* system = nullptr;
  std::unique_ptr<ZComboEditMenu> menu;
};

TEST_F(ComboEditMenu, ASingleColumnIsTheWidestRowAndOneRowHeightPerRow) {
  menu->singleColumn = true;
  for (int32_t w : {40, 90, 65}) menu->AddRow(BlockRow(w, 5));
  const ZPoint size = Measure();
  EXPECT_EQ(menu->columnCount, 1);
  EXPECT_EQ(size.x, 90);
  EXPECT_GE(menu->rowHeight, 5);
  EXPECT_EQ(size.y, 3 * menu->rowHeight);
}

TEST_F(ComboEditMenu, ManyRowsTakeColumnsUpToWhatFitsSideBySide) {
  // The right and bottom edges are inclusive, so this area is 400 by 300 pixels.
  system->workArea = ZRect(0, 0, 399, 299);
  struct Case {
    int32_t rows, width;
  } cases[] = {{3, 60}, {50, 60}, {500, 60}, {500, 300}};
  for (const Case& c : cases) {
    menu->ClearRows();
    // The previous case left its own column count behind; each case starts again from one.
    menu->columnCount = 1;
    for (int32_t i = 0; i < c.rows; ++i) menu->AddRow(BlockRow(c.width, 10));
    const ZPoint size = Measure();
    const int32_t pitch = menu->rowHeight;
    ASSERT_GT(pitch, 0);
    const int32_t perColumn = 300 / pitch;
    // Rounds up. With a pitch of 12, for instance, 25 rows fit in a column, so 50 rows need 2
    // columns and 500 need 20. Only 400 / 64 = 6 columns of 60-wide rows fit, and 400 / 304 = 1 of
    // the 300-wide ones.
    const int32_t needed = (c.rows + perColumn - 1) / perColumn;
    const int32_t fit = 400 / (c.width + 4);
    EXPECT_EQ(menu->columnCount, std::max(1, std::min(needed, fit))) << c.rows << " x " << c.width;
    EXPECT_EQ(size.x, (c.width + 4) * menu->columnCount) << c.rows;
    // Lines are rounded up as well: 500 rows in 6 columns take (500 + 5) / 6 = 84 lines.
    EXPECT_EQ(size.y, (c.rows + menu->columnCount - 1) / menu->columnCount * pitch) << c.rows;
  }
  // Rows run across the columns first: row 1 is the second column of the first line.
  menu->ClearRows();
  for (int32_t i = 0; i < 50; ++i) menu->AddRow(BlockRow(60, 10));
  // The size and the visible flag are set by hand so that ComputeGeometry can place the rows
  // without the menu being shown.
  menu->size = Measure();
  ASSERT_GT(menu->columnCount, 1);
  menu->SetFlag(kFlagVisible, true);
  menu->ComputeGeometry();
  const ZRect first = menu->GetItemRect(0), second = menu->GetItemRect(1);
  EXPECT_EQ(second.top, first.top);
  EXPECT_GT(second.left, first.left);
}

TEST_F(ComboEditMenu, ARowWiderThanTheWorkAreaWrapsEveryRowAtItsWidth) {
  system->workArea = ZRect(0, 0, 199, 599);
  menu->AddRow(BlockRow(50, 10));
  menu->AddRow(BlockRow(450, 10));
  const ZPoint size = Measure();
  // The wide row wraps into three lines at 200 pixels: one column of 30-pixel rows.
  EXPECT_EQ(menu->columnCount, 1);
  // Holds exactly when the row height is at least 32, that is the 30 pixels of the wrapped block
  // and 2 more.
  EXPECT_EQ(menu->rowHeight, std::max(32, menu->rowHeight));
  EXPECT_EQ(size.x, 200 + 4);
  EXPECT_EQ(size.y, 2 * menu->rowHeight);
}

TEST_F(ComboEditMenu, AnEmptyMenuIsFiveByColumnWide) {
  // With no rows there is nothing to derive a column count from, so the value set here must
  // survive the measuring.
  menu->columnCount = 3;
  const ZPoint size = Measure();
  EXPECT_EQ(menu->columnCount, 3);
  EXPECT_GE(size.x, 5 * 3);
  // Ten thousand rows still measure, and the corner stays in the work area.
  for (int32_t i = 0; i < 10000; ++i) menu->AddRow(new ZPopupRow(ZString("row")));
  menu->Show();
  EXPECT_GE(menu->pos.x, 0);
  EXPECT_GE(menu->pos.y, 0);
  // Only the top-left corner is bounded; nothing is claimed about the far edges of so large a
  // menu.
  EXPECT_LE(menu->pos.x, 1279);
  EXPECT_LE(menu->pos.y, 1023);
  EXPECT_GE(menu->columnCount, 1);
}

TEST_F(ComboEditMenu, EnterChoosesAnEnabledRowAndPostsItsClick) {
  Fired fired;
  for (const char* t : {"44100", "48000"}) menu->AddRow(new ZPopupRow(ZString(t)));
  menu->GetRow(0)->firedEvent.Subscribe(&fired, &Fired::On);
  // Enter and Space must behave alike. The second pass also shows that reopening resets the chosen
  // command to -1.
  for (int32_t key : {0x0D, 0x20}) {
    Open();
    EXPECT_EQ(menu->GetChosenCommand(), -1);
    EXPECT_EQ(Key(K::KeyDown, key), 1);
    EXPECT_EQ(menu->chosenRow, menu->GetRow(0));
    EXPECT_EQ(menu->GetChosenCommand(), 0);
    EXPECT_EQ(menu->modalResult, 1);
  }
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  // One click for each key, both still waiting in the queue until the line above ran it.
  EXPECT_EQ(fired.count, 2);
  // A disabled row: nothing, the menu stays open.
  Open();
  // Disabled after opening, so the row is already selected and only its enabled state can stop
  // Enter.
  menu->GetRow(0)->enabled = 0;
  Key(K::KeyDown, 0x0D);
  EXPECT_EQ(menu->chosenRow, nullptr);
  EXPECT_EQ(menu->modalResult, 0);
}

TEST_F(ComboEditMenu, EscapeAndTheFocusLossCloseWithoutAChoice) {
  for (const char* t : {"a", "b"}) menu->AddRow(new ZPopupRow(ZString(t)));
  Open();
  for (int32_t key : {0x25, 0x27}) {
    EXPECT_EQ(Key(K::KeyDown, key), 1) << "Left and Right are swallowed";
    EXPECT_EQ(menu->modalResult, 0);
  }
  // The release of Enter is consumed but chooses nothing: the command is still -1 after the Escape
  // below.
  EXPECT_EQ(Key(K::KeyUp, 0x0D), 1);
  EXPECT_EQ(Key(K::KeyDown, 0x1B), 1);
  EXPECT_EQ(menu->modalResult, 2);
  EXPECT_EQ(menu->GetChosenCommand(), -1);
  // Focus loss while open closes with 2; a second loss after closing changes nothing.
  Open();
  ZInputEvent lost;
  lost.kind = K::WindowActivation;
  lost.active = 0;
  menu->ProcessEvent(lost);
  EXPECT_EQ(menu->modalResult, 2);
  // A marker value: a second close that reset the choice would overwrite it.
  menu->chosenValue = 7;
  menu->ProcessEvent(lost);
  EXPECT_EQ(menu->chosenValue, 7);
}

TEST_F(ComboEditMenu, ALeftReleaseOnARowChoosesItAndTheCursorShowsWhereRowsAre) {
  for (const char* t : {"a", "b", "c"}) menu->AddRow(new ZPopupRow(ZString(t)));
  menu->singleColumn = true;
  Open();
  // The window gets its minimal size by hand, then the geometry is computed so the rows have
  // rectangles to aim at.
  menu->size = menu->minSize;
  menu->SetFlag(kFlagVisible, true);
  menu->ComputeGeometry();
  const ZRect row = menu->GetItemRect(1);
  ZStyleCursor* none = nullptr;
  EXPECT_EQ(menu->GetCursorAt((row.left + row.right) / 2, (row.top + row.bottom) / 2, none), 4);
  EXPECT_EQ(menu->GetCursorAt(row.left, menu->GetItemRect(2).bottom + 5, none), 5);
  ZInputEvent e;
  e.x = (row.left + row.right) / 2;
  e.y = (row.top + row.bottom) / 2;
  // Opening selected row 0, so choosing row 1 can only come from the pointer's position.
  e.kind = K::MouseMove;
  menu->ProcessEvent(e);
  e.kind = K::MouseLeftUp;
  menu->ProcessEvent(e);
  EXPECT_EQ(menu->chosenRow, menu->GetRow(1));
  EXPECT_EQ(menu->modalResult, 1);
}

} // namespace
