/*
 * Checks the splitter grid without a real drag device: layout shares, minimum repair, divider
 * dragging, cursors, painting, saved state and loading from a description. Most tests build a grid
 * with Make, fill it with Cell, run Layout and then compare sizes worked out by hand. Input goes
 * through SendMouse, so hit testing, dragging and the size changes run together as they do in use.
 * A style that records painted dividers stands in for the normal one, and its metrics fix the
 * numbers that the expectations rest on.
 */
#include "library/gui/controls/ZSplitter.h"

#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace K = ZInputEventKind;

// The test style with divider sizes, recording the dividers it paints.
class SplitterStyle : public ZControlTestStyle {
public:
  // With the splitter's default spacing of 2 on both sides, a divider of 4 takes a step of 4 + 2 x
  // 2 = 8 pixels. Changing either metric shifts nearly all expected sizes, zones and pointer
  // positions below.
  SplitterStyle() {
    metrics[22] = 4; // "HSplitterSize"
    metrics[23] = 4; // "VSplitterSize"
  }
  static ZStyle* Make() { return new SplitterStyle; }
  // Returns the same derived type, so the cast in Recorded holds for a cloned style too. The clone
  // starts with an empty list; earlier records are not carried over.
  ZStyle* Clone() override { return new SplitterStyle; }
  void PaintSplitter(ZControl*, ZDrawer& drawer, const ZRect& rect, int32_t direction, bool dragging) override {
    painted.push_back({rect, direction, dragging});
    // The dragged divider gets its own colour so that a test can confirm the state from a pixel as
    // well as from the record.
    drawer.FillRectangle(rect.left, rect.top, rect.right, rect.bottom,
                         dragging ? ZColor(0xFF, 0, 0) : ZColor(0x80, 0x80, 0x80), 1);
  }
  struct Divider {
    ZRect rect;
    int32_t direction;
    bool dragging;
  };
  // Grows with each painted divider, so a test clears it before the render it wants to count.
  std::vector<Divider> painted;
};

// Holds one splitter per test. Make has to run before Cell, since Cell uses the splitter as parent
// and the grid must already have the cell.
class Splitter : public ZControlPaintTest {
protected:
  // Set in the constructor, so the factory is in place before gtest calls SetUp.
  Splitter() { styleFactory = &SplitterStyle::Make; }
  // A splitter filling a window of the given client size.
  ZSplitter& Make(int32_t columns, int32_t rows, int32_t width, int32_t height) {
    window->size = ZPoint(width, height);
    splitter = new ZSplitter(window.get(), ZString("Split"), false);
    window->SetClientControl(splitter);
    splitter->SetSize(columns, rows);
    return *splitter;
  }
  // A cell control of the minimal size (w, h) with the layout ratios (rx, ry).
  ZProbeControl* Cell(int32_t column, int32_t row, int32_t w, int32_t h, int32_t rx, int32_t ry) {
    auto* c = new ZProbeControl(splitter, ZString("Cell"));
    c->minClientSize = ZPoint(w, h);
    c->layoutRatio = ZPoint(rx, ry);
    // Minimum and ratio are set before this call because SetCell takes the ratio as the size of a
    // column or row that has none yet. A ratio assigned later would come too late for that.
    splitter->SetCell(column, row, c);
    return c;
  }
  SplitterStyle& Recorded() { return *static_cast<SplitterStyle*>(window->GetStyle()); }

  ZSplitter* splitter = nullptr;
};

TEST_F(Splitter, RatiosShareTheSpaceLeftByTheDividers) {
  Make(2, 1, 400, 100);
  ZProbeControl* a = Cell(0, 0, 50, 10, 100, 100);
  ZProbeControl* b = Cell(1, 0, 50, 10, 300, 100);
  Layout();
  // 400 - (4 + 2 x 2) = 392 pixels: 98 and 294.
  EXPECT_NEAR(splitter->GetColumnSize(0), 98.0, 1e-10);
  EXPECT_NEAR(splitter->GetColumnSize(1), 294.0, 1e-10);
  EXPECT_EQ(a->pos.x, 0);
  EXPECT_EQ(a->GetWidth(), 98);
  // Column 0 ends at 98 and the divider step adds 8, so the second cell starts at 98 + 8 = 106.
  EXPECT_EQ(b->pos.x, 106);
  EXPECT_EQ(b->GetWidth(), 294);
  EXPECT_EQ(b->GetHeight(), 100);
}

TEST_F(Splitter, RatiosBelowTheMinimaAreOverriddenByThem) {
  Make(2, 1, 400, 100);
  Cell(0, 0, 100, 10, 1, 100);
  Cell(1, 0, 200, 10, 3, 100);
  Layout();
  // Raised to the minima 101 and 201 first: the sizes follow them, not 1:3.
  const double a = splitter->GetColumnSize(0), b = splitter->GetColumnSize(1);
  // Scaling 101 and 201 (sum 302) to 392 gives about 131.1 and 260.9. Both stay above their
  // minima, so the repair step has nothing to do here.
  EXPECT_NEAR(a + b, 392.0, 1e-9);
  EXPECT_NEAR(a / b, 101.0 / 201.0, 1e-9);
  // The entry's minimum is one more than the control's minimal width of 100.
  EXPECT_EQ(splitter->ColumnEntry(0).minimal, 101);
}

TEST_F(Splitter, RepairTakesMissingPixelsFromTheSurplusInOrder) {
  // A fresh entry's size pointer refers to its own ownSize, so writing through it sets the size
  // that DistributeSizes scales.
  std::vector<ZSplitter::Entry> entries(3);
  const double sizes[3] = {10, 500, 490};
  const int32_t minima[3] = {50, 20, 20};
  for (int i = 0; i < 3; ++i) {
    *entries[size_t(i)].size = sizes[i];
    entries[size_t(i)].minimal = minima[i];
  }
  // 1: 50, 500, 490 (1040) scaled to 100: 4.8, 48.1, 47.1; 45 missing, 28 + 27 spare.
  ZSplitter::DistributeSizes(100, entries);
  // Whole pixels are moved: the gap of about 45.2 counts as 45, the second entry gives its 28 and
  // the third the remaining 17. The repaired entry is set to exactly 50, so the total is about
  // 100.19 and may exceed the available 100 by a fraction.
  EXPECT_NEAR(*entries[0].size, 50.0, 1e-10);
  EXPECT_NEAR(*entries[1].size, 500.0 * 100 / 1040 - 28, 1e-9);
  EXPECT_NEAR(*entries[2].size, 490.0 * 100 / 1040 - 17, 1e-9);
  // Not enough surplus: nothing repaired.
  for (int i = 0; i < 3; ++i) {
    *entries[size_t(i)].size = 1;
    entries[size_t(i)].minimal = 40;
  }
  // Each size is first raised to 40, then 120 is scaled to 60, leaving 20 each. No entry is above
  // its minimum, so there is no surplus to hand out.
  ZSplitter::DistributeSizes(60, entries);
  for (auto& e : entries) EXPECT_NEAR(*e.size, 20.0, 1e-10);
}

TEST_F(Splitter, ADragStopsAtEitherMinimumAndKeepsThePairTotal) {
  Make(2, 1, 400, 100);
  Cell(0, 0, 60, 10, 100, 100);
  Cell(1, 0, 80, 10, 100, 100);
  Layout();
  ASSERT_NEAR(splitter->GetColumnSize(0), 196.0, 1e-10);
  // The divider zone after column 0 starts at 196; grab it 3 pixels in.
  SendMouse(splitter, K::MouseLeftDown, 199, 50, KeyStateLeft);
  // The press keeps the offset 199 - 196 = 3. Each later move places the zone start at pointer x
  // minus 3, independent of the moves before it.
  EXPECT_EQ(splitter->GetDraggedColumn(), 0);
  EXPECT_EQ(splitter->GetDraggedRow(), -1);
  SendMouse(splitter, K::MouseMove, 250, 50, KeyStateLeft);
  // 250 - 3 = 247, and the neighbour gets the rest of the pair, 392 - 247 = 145.
  EXPECT_NEAR(splitter->GetColumnSize(0), 247.0, 1e-10);
  EXPECT_NEAR(splitter->GetColumnSize(1), 145.0, 1e-10);
  SendMouse(splitter, K::MouseMove, 5, 50, KeyStateLeft);
  // 5 - 3 = 2 is below the left minimum of 60 + 1, so the drag stops at 61.
  EXPECT_NEAR(splitter->GetColumnSize(0), 61.0, 1e-10);
  EXPECT_NEAR(splitter->GetColumnSize(1), 331.0, 1e-10);
  SendMouse(splitter, K::MouseMove, 399, 50, KeyStateLeft);
  // 399 - 3 = 396 would leave the right column nothing; the limit is 392 - 81 = 311.
  EXPECT_NEAR(splitter->GetColumnSize(0), 311.0, 1e-10);
  EXPECT_NEAR(splitter->GetColumnSize(1), 81.0, 1e-10);
  SendMouse(splitter, K::MouseLeftUp, 399, 50);
  EXPECT_EQ(splitter->GetDraggedColumn(), -1);
  // Moves without a drag change nothing.
  SendMouse(splitter, K::MouseMove, 100, 50);
  EXPECT_NEAR(splitter->GetColumnSize(0), 311.0, 1e-10);
}

TEST_F(Splitter, CursorsAndAPressWhereTheZonesCrossDragsBoth) {
  Make(2, 2, 400, 200);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) Cell(c, r, 20, 20, 100, 100);
  Layout();
  // Columns 196 + 196, rows (200 - 8) / 2 = 96 each: zones at x 196..203 and y 96..103.
  ZStyleCursor* none = nullptr;
  // Expected cursors are 12 over a column divider, 11 over a row divider, 10 where they cross and
  // 0 elsewhere. The points at 196, 203 and 204 pin both edges of the 8 pixel zone: 203 is still
  // inside, 204 is not.
  struct Case {
    int32_t x, y, cursor;
  } cases[] = {{10, 10, 0}, {196, 10, 12}, {203, 150, 12}, {204, 10, 0}, {10, 96, 11}, {200, 100, 10}};
  for (const Case& c : cases) EXPECT_EQ(splitter->GetCursorAt(c.x, c.y, none), c.cursor) << c.x << "," << c.y;
  SendMouse(splitter, K::MouseLeftDown, 200, 100, KeyStateLeft);
  EXPECT_EQ(splitter->GetDraggedColumn(), 0);
  EXPECT_EQ(splitter->GetDraggedRow(), 0);
  // During the drag the cursor stays, wherever the pointer is.
  EXPECT_EQ(splitter->GetCursorAt(10, 10, none), 10);
  SendMouse(splitter, K::MouseMove, 150, 60, KeyStateLeft);
  // Both grab offsets are 4, so the pointer at (150, 60) gives 150 - 4 = 146 and 60 - 4 = 56, and
  // the second row gets 192 - 56 = 136.
  EXPECT_NEAR(splitter->GetColumnSize(0), 146.0, 1e-10);
  EXPECT_NEAR(splitter->GetRowSize(0), 56.0, 1e-10);
  EXPECT_NEAR(splitter->GetRowSize(1), 136.0, 1e-10);
  SendMouse(splitter, K::MouseLeftUp, 150, 60);
}

TEST_F(Splitter, ANonInteractiveGridShowsNoDividerCursorAndIgnoresPresses) {
  Make(2, 2, 400, 200);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) Cell(c, r, 20, 20, 100, 100);
  splitter->interactive = false;
  Layout();
  ZStyleCursor* none = nullptr;
  // One point on the column divider, one on the row divider and one on the crossing; with dragging
  // enabled these would give 12, 11 and 10.
  for (ZPoint p : {ZPoint(196, 10), ZPoint(10, 96), ZPoint(200, 100)}) {
    EXPECT_EQ(splitter->GetCursorAt(p.x, p.y, none), 0) << p.x << "," << p.y;
  }
  SendMouse(splitter, K::MouseLeftDown, 200, 100, KeyStateLeft);
  EXPECT_EQ(splitter->GetDraggedColumn(), -1);
  EXPECT_EQ(splitter->GetDraggedRow(), -1);
  SendMouse(splitter, K::MouseMove, 150, 60, KeyStateLeft);
  EXPECT_NEAR(splitter->GetColumnSize(0), 196.0, 1e-10);
  EXPECT_NEAR(splitter->GetRowSize(0), 96.0, 1e-10);
  SendMouse(splitter, K::MouseLeftUp, 150, 60);
}

TEST_F(Splitter, PaintsEachDividerAndShowsTheDraggedOne) {
  Make(3, 2, 300, 200);
  // No cell has a control; the empty columns share 300 - 2 x 8 = 284 pixels, about 94.67 each.
  Layout();
  Recorded().painted.clear();
  Render();
  // Three columns have two dividers and two rows have one. The column dividers come first, so
  // index 2 is the row divider.
  ASSERT_EQ(Recorded().painted.size(), 3u);
  // Refers into the recorded list, so it must not be used after the list is cleared further down.
  const auto& first = Recorded().painted[0];
  EXPECT_EQ(first.direction, 2);
  EXPECT_FALSE(first.dragging);
  // Column 0 spans to its size; the painted divider is the V pixels in the zone's middle.
  const int32_t o = int32_t(splitter->GetColumnSize(0));
  // The rectangle's right and bottom edges are inclusive: o + 2 to o + 5 is 4 pixels, and 199 is
  // the last line of a height of 200.
  EXPECT_EQ(first.rect, ZRect(o + 2, 0, o + 5, 199));
  EXPECT_EQ(Recorded().painted[2].direction, 1);
  const int32_t p = int32_t(splitter->GetRowSize(0)) + 2;
  // x = 150 lies inside the middle column, clear of both column dividers, so the press grabs the
  // row divider alone.
  SendMouse(splitter, K::MouseLeftDown, 150, p + 1, KeyStateLeft);
  Recorded().painted.clear();
  Render();
  ASSERT_EQ(Recorded().painted.size(), 3u);
  EXPECT_TRUE(Recorded().painted[2].dragging);
  EXPECT_FALSE(Recorded().painted[0].dragging);
  EXPECT_EQ(Pixel(150, p + 1), 0xFF0000u);
}

TEST_F(Splitter, RestoredSizesActAsProportions) {
  Make(1, 2, 100, 200);
  Cell(0, 0, 10, 10, 100, 100);
  Cell(0, 1, 10, 10, 100, 100);
  ZXMLNode state;
  ZParseXML(state, "<s row0=\"300\" row1=\"100\"/>");
  splitter->LoadState(state);
  Layout();
  // 200 - 8 = 192 pixels at 3:1.
  EXPECT_NEAR(splitter->GetRowSize(0), 144.0, 1e-10);
  EXPECT_NEAR(splitter->GetRowSize(1), 48.0, 1e-10);
  ZXMLNode saved;
  ASSERT_TRUE(splitter->SaveState(saved));
  // HasAttribute comes first each time because GetCachedAttribute then reads the attribute it
  // found.
  ASSERT_TRUE(saved.HasAttribute("row0"));
  EXPECT_NEAR(saved.GetCachedAttribute().GetDouble(), 144.0, 1e-10);
  // The single column has no divider beside it and fills the whole width of 100.
  ASSERT_TRUE(saved.HasAttribute("columns0"));
  EXPECT_NEAR(saved.GetCachedAttribute().GetDouble(), 100.0, 1e-10);
  EXPECT_FALSE(saved.HasAttribute("columns1"));
}

TEST_F(Splitter, UnusableSavedSizesAreIgnored) {
  Make(1, 2, 100, 200);
  Cell(0, 0, 10, 10, 100, 100);
  Cell(0, 1, 10, 10, 100, 100);
  // Only row0 is given, so row 1 keeps its size. Had -5 been accepted, the two rows would no
  // longer share 192 pixels equally.
  for (const char* bad : {"nan", "-5", "inf", "-inf"}) {
    ZXMLNode state;
    ZParseXML(state, (std::string("<s row0=\"") + bad + "\"/>").c_str());
    splitter->LoadState(state);
    Layout();
    EXPECT_NEAR(splitter->GetRowSize(0), 96.0, 1e-10) << bad;
    EXPECT_NEAR(splitter->GetRowSize(1), 96.0, 1e-10) << bad;
  }
  // A huge one still gives a layout inside the splitter.
  ZXMLNode state;
  ZParseXML(state, "<s row0=\"1e300\" row1=\"1e300\"/>");
  splitter->LoadState(state);
  Layout();
  EXPECT_NEAR(splitter->GetRowSize(0) + splitter->GetRowSize(1), 192.0, 1e-6);
}

TEST_F(Splitter, CellsOutsideTheGridAreIgnored) {
  Make(2, 1, 200, 100);
  auto* stray = new ZProbeControl(splitter, ZString("Stray"));
  // The control is returned even though it is not stored, so the return value does not tell
  // whether the cell exists.
  EXPECT_EQ(splitter->SetCell(5, 5, stray), stray);
  EXPECT_EQ(splitter->SetCell(-1, 0, stray), stray);
  EXPECT_EQ(splitter->SetCell(2, 0, stray), stray);
  EXPECT_EQ(splitter->GetCell(0, 0), nullptr);
  EXPECT_EQ(splitter->GetCell(1, 0), nullptr);
  // Checked before Layout, while a zero still shows that the stray control's ratio was not taken;
  // a layout would scale the sizes to fill the splitter.
  EXPECT_EQ(splitter->GetColumnSize(0), 0.0);
  Layout();
}

TEST_F(Splitter, NoColumnsGiveAnEmptyGrid) {
  Make(0, 3, 200, 100);
  splitter->SetFlag(kFlagAutomaticSize, false);
  Layout();
  // Starting at -1 shows that GetPlasticBase really writes the zeros. The height is 0 as well,
  // although the grid has three rows.
  int32_t w = -1, h = -1;
  splitter->GetPlasticBase(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  ZStyleCursor* none = nullptr;
  EXPECT_EQ(splitter->GetCursorAt(100, 50, none), 0);
  Recorded().painted.clear();
  Render();
  EXPECT_TRUE(Recorded().painted.empty());
  SendMouse(splitter, K::MouseLeftDown, 100, 50, KeyStateLeft);
  EXPECT_EQ(splitter->GetDraggedColumn(), -1);
  // Negative counts are none; huge ones are limited.
  splitter->SetSize(-3, -1);
  EXPECT_EQ(splitter->GetColumnCount(), 0);
  EXPECT_EQ(splitter->GetRowCount(), 0);
  splitter->SetSize(2147483647, 3);
  EXPECT_EQ(splitter->GetColumnCount(), 256);
}

TEST_F(Splitter, MinimalSizeIsTheMinimaAndTheDividers) {
  Make(2, 2, 400, 300);
  Cell(0, 0, 30, 40, 100, 0);
  Cell(1, 1, 50, 20, 0, 0);
  int32_t w = 0, h = 0;
  Layout();
  splitter->GetPlasticBase(w, h);
  // Columns 31 + 51 and rows 41 + 21, one divider step (8) each way.
  EXPECT_EQ(w, 31 + 51 + 8);
  EXPECT_EQ(h, 41 + 21 + 8);
  uint8_t directions = 0;
  splitter->GetResizable(directions);
  // One control has a horizontal ratio and both vertical ratios are 0.
  EXPECT_EQ(directions, 1);
}

TEST_F(Splitter, ResizingKeepsCellsAndSizes) {
  Make(2, 2, 400, 300);
  ZProbeControl* a = Cell(1, 0, 10, 10, 70, 30);
  splitter->SetSize(3, 1);
  EXPECT_EQ(splitter->GetCell(1, 0), a);
  // No layout has run, so the sizes are still the raw ratios 70 and 30 taken by SetCell, now
  // carried over to the larger grid.
  EXPECT_NEAR(splitter->GetColumnSize(1), 70.0, 1e-10);
  EXPECT_NEAR(splitter->GetRowSize(0), 30.0, 1e-10);
  EXPECT_EQ(splitter->GetCell(2, 0), nullptr);
  splitter->SetSize(1, 1);
  EXPECT_EQ(splitter->GetCell(1, 0), nullptr);
  // The dropped cell's control stays a child.
  EXPECT_EQ(a->parent, splitter);
}

TEST_F(Splitter, DescriptionChildrenFillTheCellsRowByRow) {
  ZXMLNode node;
  ZParseXML(node,
            "<w><splitter id=\"s\" columns=\"2\" rows=\"2\" background=\"1\"><panel id=\"a\" layoutratiox=\"20\"/>"
            "<panel id=\"b\" layoutratiox=\"60\"/><panel id=\"c\" layoutratioy=\"30\"/><panel id=\"d\"/>"
            "<panel id=\"e\"/></splitter></w>");
  window->LoadAttributes(node);
  auto* s = dynamic_cast<ZSplitter*>(window->GetChild(0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->controlType, 4);
  const char* ids[4] = {"a", "b", "c", "d"};
  // i % 2 is the column and i / 2 the row: i = 2 gives column 0, row 1, which holds "c".
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_NE(s->GetCell(i % 2, i / 2), nullptr);
    EXPECT_EQ(s->GetCell(i % 2, i / 2)->id, ZString(ids[i]));
  }
  // The fifth panel finds no free cell but is still a child of the splitter.
  EXPECT_EQ(s->GetChildCount(), 5);
  // Column sizes from the first control of each column, row sizes likewise.
  EXPECT_NEAR(s->GetColumnSize(0), 20.0, 1e-10);
  EXPECT_NEAR(s->GetColumnSize(1), 60.0, 1e-10);
  // Panel "a" gives no vertical ratio, so the row starts at 100; "c" is the first in row 1 and
  // supplies its 30.
  EXPECT_NEAR(s->GetRowSize(0), 100.0, 1e-10);
  EXPECT_NEAR(s->GetRowSize(1), 30.0, 1e-10);
}

TEST_F(Splitter, BadCountsInTheDescriptionGiveAnEmptyGrid) {
  for (const char* xml : {"<w><splitter columns=\"-3\"><panel/></splitter></w>",
                          "<w><splitter columns=\"0\" rows=\"2\"><panel/></splitter></w>"}) {
    // Removes the splitter of the previous round, so that GetChild(0) below finds the new one.
    window->DestroyChildren(0);
    ZXMLNode node;
    ZParseXML(node, xml);
    window->LoadAttributes(node);
    auto* s = dynamic_cast<ZSplitter*>(window->GetChild(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetColumnCount(), 0);
    EXPECT_EQ(s->GetCell(0, 0), nullptr);
    // The panel is a child without a cell here, and the layout has to cope with that.
    Layout();
  }
}

} // namespace
