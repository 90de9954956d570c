/*
 * Runs the layout kinds on probe controls inside a test window and checks positions, sizes and the
 * rectangle left over. ZRect edges are inclusive, so ZRect(0, 0, 39, 100) is 40 wide and 101 high,
 * and the expected numbers depend on that. The layouts get a null owner and are driven directly
 * through Place and MeasureMinimal, except one that is built on the panel and has to leave the
 * panel's list before the panel goes.
 */
#include "library/gui/layout/ZLayout.h"

#include "library/core/string/ZException.h"
#include "library/gui/controls/testing/ZControlTestSupport.h"
#include "library/gui/layout/ZCornerLayout.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZLinearLayout.h"
#include "library/gui/layout/ZOccupyBorderLayout.h"
#include "library/gui/layout/ZOverlayLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/styles/testing/ZTestStyle.h"
#include "library/gui/window/testing/ZGUITestSupport.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZLayoutTest : public ZGUITest {
protected:
  void SetUp() override {
    ZGUITest::SetUp();
    InitGUI(true);
    panel = std::make_unique<ZTestWindow>(module->GetRootControl(), 200, 100);
  }
  void TearDown() override {
    // The panel hangs under the module's root control, so it goes before the base class tears down
    // the GUI.
    panel.reset();
    ZGUITest::TearDown();
  }
  // Size and minimal size start equal; a test that needs them to differ changes one afterwards.
  // Flags, ratio and borders keep the probe's defaults.
  ZProbeControl* Child(int32_t w, int32_t h) {
    auto* c = new ZProbeControl(panel.get(), "c");
    c->size = ZPoint(w, h);
    c->minSize = ZPoint(w, h);
    return c;
  }
  std::unique_ptr<ZTestWindow> panel;
};

TEST_F(ZLayoutTest, EmptyLayoutsCostNoRoomExceptLinearOnes) {
  const ZRect area(10, 20, 109, 69);
  ZSideLayout side(nullptr, ZSideLayout::kLeft);
  ZOverlayLayout overlay(nullptr);
  ZGridLayout grid(nullptr, 2);
  EXPECT_EQ(side.Place(panel.get(), area), area);
  EXPECT_EQ(overlay.Place(panel.get(), area), area);
  EXPECT_EQ(grid.Place(panel.get(), area), area);
  // A linear layout claims the whole area even without controls, so layouts after it in an owner's
  // list would get an empty rectangle.
  for (int32_t direction : {ZLinearLayout::kRow, ZLinearLayout::kColumn}) {
    ZLinearLayout linear(nullptr, direction);
    EXPECT_TRUE(linear.Place(panel.get(), area).IsEmpty());
  }
  // One measure runs through all three layouts, so a contribution from any of them would show in
  // the sum.
  ZLayoutMeasure m;
  side.MeasureMinimal(panel.get(), m);
  grid.MeasureMinimal(panel.get(), m);
  overlay.MeasureMinimal(panel.get(), m);
  EXPECT_EQ(m.consumedX + m.consumedY + m.minClientX + m.minClientY, 0);
}

TEST_F(ZLayoutTest, AddResetsTheDataWordAndDefaultBordersApplyOnlyFromZero) {
  ZLinearLayout column(panel.get(), ZLinearLayout::kColumn);
  ZProbeControl* a = Child(10, 10);
  ZProbeControl* b = Child(10, 10);
  a->layoutData = 7;
  a->layoutBorder = ZPoint(3, 4);
  column.Add(a);
  // The default borders are still -1 here, which means unset: the data word is reset but the
  // border (3, 4) survives.
  EXPECT_EQ(a->layoutData, 0);
  EXPECT_EQ(a->layoutBorder, ZPoint(3, 4));
  EXPECT_EQ(a->placingLayout, &column);
  // Zero is a real default, unlike -1, so it replaces the 5 that b brings along.
  column.defaultBorderX = 0;
  column.defaultBorderY = 2;
  b->layoutBorder = ZPoint(5, 5);
  column.Add(b);
  EXPECT_EQ(b->layoutBorder, ZPoint(0, 2));
  // Removing what is not there still clears the link.
  column.RemoveControl(b);
  column.RemoveControl(b);
  EXPECT_EQ(b->placingLayout, nullptr);
  EXPECT_EQ(column.Count(), 1);
  // The constructor put this stack object into the panel's list; left there, the pointer would
  // dangle once the test returns and TearDown destroys the panel.
  panel->layouts.Clear(); // the layouts here are the test's
}

TEST_F(ZLayoutTest, SpacingIsTheStyleMetricPlusTheLayoutSpaceNeverNegative) {
  ZTestStyle style;
  style.spacing = 4;
  panel->ownStyle = &style;
  ZLinearLayout row(nullptr, ZLinearLayout::kRow);
  row.space = 3;
  EXPECT_EQ(row.Spacing(), 3); // no control: the space alone
  row.Add(Child(5, 5));
  // The style is asked through the first control, which finds it by way of the panel: 4 + 3 = 7.
  EXPECT_EQ(row.Spacing(), 7);
  row.space = -10;
  // 4 - 10 = -6 is raised to 0, so controls cannot be made to overlap by a negative space.
  EXPECT_EQ(row.Spacing(), 0);
  ZXMLNode node("vertical");
  node.SetAttribute("layoutspace", ZVariant::FromString("-2"));
  row.LoadAttributes(node);
  // The attribute replaces the -10 instead of adding to it: 4 - 2 = 2.
  EXPECT_EQ(row.Spacing(), 2);
  // The style is a local that dies before the panel does, so the panel has to let go of it first.
  panel->ownStyle = nullptr;
}

TEST_F(ZLayoutTest, ASideLayoutWithAnUnknownDirectionThrows) {
  // Neither the constructor nor Add rejects the direction; the error comes up when the layout is
  // placed or measured.
  ZSideLayout side(nullptr, 4);
  side.Add(Child(5, 5));
  ZLayoutMeasure m;
  try {
    side.Place(panel.get(), ZRect(0, 0, 9, 9));
    FAIL();
  } catch (const ZException& e) {
    EXPECT_TRUE(e.GetMessage() == "Invalid side-layout direction.");
  }
  EXPECT_THROW(side.MeasureMinimal(panel.get(), m), ZException);
}

} // namespace

namespace {

TEST_F(ZLayoutTest, RatioControlsShareAColumnTheLastTakingTheRest) {
  ZLinearLayout column(nullptr, ZLinearLayout::kColumn);
  ZProbeControl* a = Child(10, 10);
  ZProbeControl* b = Child(10, 10);
  column.Add(a);
  column.Add(b);
  // The height is 101 and the ratios are equal: the first gets 101 / 2 = 50 rounded down, and the
  // last takes the remaining 51, so no pixel is lost to rounding.
  column.Place(panel.get(), ZRect(0, 0, 39, 100));
  EXPECT_EQ(a->pos, ZPoint(0, 0));
  EXPECT_EQ(a->size.y, 50);
  EXPECT_EQ(b->pos, ZPoint(0, 50));
  EXPECT_EQ(b->size.y, 51);
  EXPECT_EQ(b->size.x, 40);
}

TEST_F(ZLayoutTest, ARatioControlThatMayNotGrowStopsAtItsMinimalSize) {
  ZLinearLayout column(nullptr, ZLinearLayout::kColumn);
  ZProbeControl* fixed = Child(10, 10);
  // Without this flag the control keeps its minimal height of 20 instead of taking an equal share
  // of 100 from the 200 available.
  fixed->SetFlag(kFlagResizableY, false);
  fixed->minSize = ZPoint(10, 20);
  ZProbeControl* free = Child(10, 10);
  column.Add(fixed);
  column.Add(free);
  column.Place(panel.get(), ZRect(0, 0, 9, 199));
  EXPECT_EQ(fixed->size.y, 20);
  // The second gets its share of what was left after the first.
  EXPECT_EQ(free->pos.y, 20);
  // 200 - 20 = 180: what the first control declines goes to the second.
  EXPECT_EQ(free->size.y, 180);
}

TEST_F(ZLayoutTest, ACollapsedControlInAColumnTakesItsCollapsedHeightAndBorders) {
  ZLinearLayout column(nullptr, ZLinearLayout::kColumn);
  ZProbeControl* folded = Child(10, 50);
  folded->collapsedSize = ZPoint(10, 12);
  folded->ownCollapsed = 1;
  folded->effectiveBorder = ZPoint(0, 3);
  ZProbeControl* rest = Child(10, 10);
  column.Add(folded);
  column.Add(rest);
  column.Place(panel.get(), ZRect(0, 0, 9, 99));
  // 12 collapsed plus a border of 3 above and below makes 18, which leaves 100 - 18 = 82 for the
  // other control.
  EXPECT_EQ(rest->pos.y, 18);
  EXPECT_EQ(rest->size.y, 82);
  // In a row collapsing keeps the ratio rule.
  ZLinearLayout row(nullptr, ZLinearLayout::kRow);
  ZProbeControl* r1 = Child(10, 10);
  r1->ownCollapsed = 1;
  r1->collapsedSize = ZPoint(5, 5);
  ZProbeControl* r2 = Child(10, 10);
  row.Add(r1);
  row.Add(r2);
  row.Place(panel.get(), ZRect(0, 0, 99, 9));
  // Half of the 100 wide row, not the collapsed width of 5.
  EXPECT_EQ(r1->size.x, 50);
}

TEST_F(ZLayoutTest, ABarOfExcludedControlsTakesNoRoom) {
  ZSideLayout left(nullptr, ZSideLayout::kLeft);
  ZProbeControl* c = Child(30, 10);
  // The flag takes the control out of the bar's extent although it stays in the layout's list.
  c->SetFlag(kFlagExcludedFromSides, true);
  left.Add(c);
  EXPECT_EQ(left.Place(panel.get(), ZRect(0, 0, 99, 99)), ZRect(0, 0, 99, 99));
  ZLayoutMeasure m;
  left.MeasureMinimal(panel.get(), m);
  EXPECT_EQ(m.consumedX, 0);
  // One counted control makes the bar.
  ZProbeControl* d = Child(40, 10);
  left.Add(d);
  // The bar is as wide as the counted control, 40; the excluded one adds nothing to it.
  EXPECT_EQ(left.Place(panel.get(), ZRect(0, 0, 99, 99)), ZRect(40, 0, 99, 99));
  left.MeasureMinimal(panel.get(), m);
  // The measure is reused, but the first pass left consumedX at 0, so the 40 comes from the second
  // control alone.
  EXPECT_EQ(m.consumedX, 40);
}

TEST_F(ZLayoutTest, SideBarsTakeTheirExtentFromEachEdge) {
  struct Case {
    uint32_t direction;
    // What must be left of a 100 by 50 area. The space of 5 is added behind the single control, so
    // vertical bars take 20 + 5 = 25 and horizontal ones 10 + 5 = 15; on the right that gives 99 -
    // 25 = 74, at the bottom 49 - 15 = 34.
    ZRect rest;
  } cases[] = {{ZSideLayout::kLeft, ZRect(25, 0, 99, 49)},
               {ZSideLayout::kRight, ZRect(0, 0, 74, 49)},
               {ZSideLayout::kTop, ZRect(0, 15, 99, 49)},
               {ZSideLayout::kBottom, ZRect(0, 0, 99, 34)}};
  for (const Case& c : cases) {
    ZSideLayout side(nullptr, c.direction);
    ZProbeControl* child = Child(20, 10);
    // Ratio 0 on both axes keeps the control at its own size.
    child->layoutRatio = ZPoint(0, 0);
    side.space = 5;
    side.Add(child);
    EXPECT_EQ(side.Place(panel.get(), ZRect(0, 0, 99, 49)), c.rest) << c.direction;
  }
}

TEST_F(ZLayoutTest, GridCellsFillRowByRow) {
  ZGridLayout grid(nullptr, 2);
  ZProbeControl* c[5];
  for (auto& x : c) {
    x = Child(10, 10);
    grid.Add(x);
  }
  // Five controls in two columns need three rows; the fifth lands in row 2, column 0, and the cell
  // beside it stays null.
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.Cell(2, 0), c[4]);
  EXPECT_EQ(grid.Cell(2, 1), nullptr);
  EXPECT_EQ(grid.Cell(0, 1), c[1]);
}

TEST_F(ZLayoutTest, AHorizontalSpanLeavesItsCellsEmptyAndIsClippedAtTheLastColumn) {
  ZGridLayout grid(nullptr, 3);
  ZProbeControl* wide = Child(10, 10);
  grid.Add(wide);
  ZXMLNode span("control");
  span.SetAttribute("hspan", ZVariant::FromString("2"));
  // The span is loaded after Add, so it has to move the fill position on from a cell that is
  // already taken. The next control then skips column 1 and lands in column 2.
  grid.LoadControlAttributes(wide, span);
  ZProbeControl* next = Child(10, 10);
  grid.Add(next);
  EXPECT_EQ(grid.Cell(0, 1), nullptr);
  EXPECT_EQ(grid.Cell(0, 2), next);
  // A span past the last column goes no further than the row; a huge one allocates nothing.
  ZProbeControl* huge = Child(10, 10);
  grid.Add(huge);
  ZXMLNode far("control");
  far.SetAttribute("hspan", ZVariant::FromString("2000000000"));
  grid.LoadControlAttributes(huge, far);
  ZProbeControl* after = Child(10, 10);
  grid.Add(after);
  // The clipped span uses up row 1 and no more, so the next control starts row 2.
  EXPECT_EQ(grid.Cell(2, 0), after);
  EXPECT_LE(grid.Rows(), 3);
  grid.Place(panel.get(), ZRect(0, 0, 299, 99));
  // The clipped span covers the three columns.
  EXPECT_EQ(huge->size.x, 300);
}

TEST_F(ZLayoutTest, GridRatiosShareTheWidthInProportion) {
  ZGridLayout grid(nullptr, 2);
  ZProbeControl* a = Child(10, 10);
  ZProbeControl* b = Child(10, 10);
  a->layoutRatio.x = 100;
  b->layoutRatio.x = 300;
  grid.Add(a);
  grid.Add(b);
  grid.Place(panel.get(), ZRect(0, 0, 399, 99));
  // The ratios add up to 400, the same as the width, so each column is as wide as its ratio: 100
  // and 300.
  EXPECT_EQ(a->size.x, 100);
  EXPECT_EQ(b->size.x, 300);
  EXPECT_EQ(b->pos.x, 100);
}

TEST_F(ZLayoutTest, VerticalFillSharesTheHeightAmongRatioRowsAndEmptyRowsAddNoSpacing) {
  ZGridLayout grid(nullptr, 1);
  grid.verticalFill = true;
  ZProbeControl* a = Child(10, 10);
  ZProbeControl* b = Child(10, 10);
  grid.Add(a);
  grid.Add(b);
  // With vertical fill the rows use up the whole height, so nothing is left for later layouts.
  EXPECT_TRUE(grid.Place(panel.get(), ZRect(0, 0, 49, 100)).IsEmpty());
  EXPECT_EQ(a->size.y, 50);
  // As in a linear column, the last row takes the odd pixel of 101.
  EXPECT_EQ(b->size.y, 51);
  EXPECT_EQ(b->pos.y, 50);
  // Without vertical fill: the rows' height from the top; an empty row costs nothing.
  ZTestStyle style;
  style.spacing = 4;
  panel->ownStyle = &style;
  ZGridLayout rows(nullptr, 1);
  ZProbeControl* first = Child(10, 10);
  ZProbeControl* hidden = Child(10, 10);
  ZProbeControl* last = Child(10, 10);
  // Its row has no visible control and so counts as empty.
  hidden->SetFlag(kFlagVisible, false);
  for (ZProbeControl* c : {first, hidden, last}) {
    c->layoutRatio = ZPoint(0, 0);
    rows.Add(c);
  }
  ZRect rest = rows.Place(panel.get(), ZRect(0, 0, 49, 199));
  // 10 for the first row plus a spacing of 4; the hidden row adds neither height nor a second
  // spacing.
  EXPECT_EQ(last->pos.y, 14);
  // The last row ends at 14 + 10 = 24, and one more spacing of 4 separates the grid from what
  // follows, giving 28.
  EXPECT_EQ(rest, ZRect(0, 28, 49, 199));
  panel->ownStyle = nullptr;
}

TEST_F(ZLayoutTest, AnOverlayShowsItsVisiblePageAndMeasuresAllWithCountHidden) {
  ZOverlayLayout overlay(nullptr);
  ZProbeControl* pages[3] = {Child(30, 10), Child(10, 40), Child(20, 20)};
  for (ZProbeControl* p : pages) {
    overlay.Add(p);
    p->SetFlag(kFlagVisible, false);
  }
  // With no visible page the overlay passes its area on untouched.
  EXPECT_EQ(overlay.Place(panel.get(), ZRect(0, 0, 99, 99)), ZRect(0, 0, 99, 99));
  pages[1]->SetFlag(kFlagVisible, true);
  // A marker position that placing would overwrite, which shows that a hidden page is left alone.
  pages[0]->pos = ZPoint(-1, -1);
  EXPECT_TRUE(overlay.Place(panel.get(), ZRect(0, 0, 99, 99)).IsEmpty());
  EXPECT_EQ(pages[1]->size, ZPoint(100, 100));
  EXPECT_EQ(pages[0]->pos, ZPoint(-1, -1));
  ZLayoutMeasure visibleOnly;
  overlay.MeasureMinimal(panel.get(), visibleOnly);
  EXPECT_EQ(visibleOnly.minClientX, 10);
  EXPECT_EQ(visibleOnly.minClientY, 40);
  overlay.countHidden = true;
  ZLayoutMeasure all;
  overlay.MeasureMinimal(panel.get(), all);
  // Each axis takes its own maximum over the pages: width 30 from the first, height 40 from the
  // second.
  EXPECT_EQ(all.minClientX, 30);
  EXPECT_EQ(all.minClientY, 40);
}

TEST_F(ZLayoutTest, OccupyBorderTakesItsInsetsTheBottomFromY1) {
  ZOccupyBorderLayout border(nullptr, 0, 0, 0, 0);
  ZXMLNode node("occupyborder");
  node.SetAttribute("x1", ZVariant::FromString("4"));
  node.SetAttribute("y1", ZVariant::FromString("6"));
  node.SetAttribute("x2", ZVariant::FromString("8"));
  border.LoadAttributes(node);
  EXPECT_EQ(border.insetBottom, 6);
  // Right edge 99 - 8 = 91, bottom edge 49 - 6 = 43.
  EXPECT_EQ(border.Place(panel.get(), ZRect(0, 0, 99, 49)), ZRect(4, 6, 91, 43));
  // Never narrower than nothing.
  EXPECT_EQ(border.Place(panel.get(), ZRect(0, 0, 5, 5)), ZRect(4, 6, 4, 6));
  ZLayoutMeasure m;
  border.MeasureMinimal(panel.get(), m);
  // Left and right insets together, 4 + 8; the height below is 6 + 6.
  EXPECT_EQ(m.consumedX, 12);
  EXPECT_EQ(m.consumedY, 12);
}

TEST_F(ZLayoutTest, ASecondCornerControlReplacesTheFirst) {
  ZCornerLayout corners(nullptr);
  ZProbeControl* first = Child(10, 10);
  ZProbeControl* second = Child(12, 14);
  ZXMLNode node("control");
  node.SetAttribute("target", ZVariant::FromString("CORNER1"));
  corners.LoadControlAttributes(first, node);
  corners.LoadControlAttributes(second, node);
  EXPECT_EQ(corners.Corner(1), second);
  // Being replaced detaches the first control fully: its link is cleared and it no longer counts.
  EXPECT_EQ(first->placingLayout, nullptr);
  EXPECT_EQ(corners.Count(), 1);
  EXPECT_EQ(second->layoutPlacement, 0);
  ZXMLNode bad("control");
  bad.SetAttribute("target", ZVariant::FromString("middle"));
  // An unknown target throws, and so does a missing one below; the second control keeps its corner
  // through both failures, as the placing at the end shows.
  EXPECT_THROW(corners.LoadControlAttributes(first, bad), ZException);
  ZXMLNode none("control");
  EXPECT_THROW(corners.LoadControlAttributes(first, none), ZException);
  // The corner sets the right and top extents of what it returns.
  EXPECT_EQ(corners.Place(panel.get(), ZRect(0, 0, 99, 99)), ZRect(0, 14, 87, 99));
}

} // namespace
