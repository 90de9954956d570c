/*
 * Checks row sizing and painting through complete documents: the fixture reads mark-up into a test
 * bench, lays it out and hands back the first block as a row, and the tests compare the resulting
 * widths, heights and pixels. Font-dependent expectations are built from the bench drawer's own
 * text width and line height.
 */
#include "library/gui/text/ZRichTextTableRow.h"

#include "library/gui/text/ZRichTextParagraph.h"
#include "library/gui/text/testing/ZRichTextTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TableRow : public testing::Test {
protected:
  // Replaces the document's blocks, so a row returned earlier must not be used after the next
  // call. The cast is unchecked: the mark-up has to start with a tr tag, otherwise the first block
  // is something else.
  ZRichTextTableRow& Row(const std::string& markup, int32_t width = 200, int32_t height = 1000) {
    bench.document.Blocks.Clear();
    bench.Read(markup.c_str());
    bench.document.Layout(bench.context, width, height);
    return *static_cast<ZRichTextTableRow*>(bench.document.Blocks[0]);
  }
  std::vector<int32_t> Widths(const ZRichTextTableRow& row) {
    std::vector<int32_t> w;
    for (const ZRichTextTableCell* cell : row.Cells) w.push_back(cell->ComputedWidth);
    return w;
  }
  int32_t Width(const char* text) { return bench.drawer.Font(0)->GetTextWidth(ZString(text)); }

  ZRichTextTestBench bench{200, 60};
};

TEST_F(TableRow, CellsShareTheWidthLeftByFrameSpacingAndFixedCells) {
  struct Case {
    const char* markup;
    std::vector<int32_t> widths;
  };
  // Rows are 200 wide, without frame or spacing unless the case sets them. In the 20% case the
  // other two cells split the remaining 80% into 40% each, which is 80 pixels.
  for (const Case& c : {
           Case{"<tr><td>a<td>b", {100, 100}},
           // Frame 2 x (3 + 2) and one spacing of 10 leave 180.
           Case{"<tr padding=3 border=2 cellspaces=10><td>a<td>b", {90, 90}},
           Case{"<tr><td width=20%>a<td>b<td>c", {40, 80, 80}},
           Case{"<tr><td width=60%>a<td width=40%>b<td>c", {120, 80, 0}},
           // Percentages beyond 100 leave the others nothing, never less.
           Case{"<tr><td width=80%>a<td width=50%>b<td>c", {160, 100, 0}},
           // A fixed cell is its width plus its frame (padding 2 each side).
           Case{"<tr><td width=36>a<td>b", {40, 160}},
           Case{"<tr><td width=LabelSpace padding=0>a<td>b", {27, 173}},
           Case{"<tr cellspaces=5><td width=20 padding=0><td width=20 padding=0><td>c", {20, 20, 150}},
       }) {
    EXPECT_EQ(Widths(Row(c.markup)), c.widths) << c.markup;
  }
  // The shares stay for later passes: the sharing cells of "60/40" are still 0 wide.
  ZRichTextTableRow& row = Row("<tr><td width=60%>a<td width=40%>b<td>c");
  // Reading the mark-up again would reset the shares, so the same row is laid out a second time at
  // half the width.
  row.Layout(bench.context, 100, 100);
  EXPECT_EQ(Widths(row), (std::vector<int32_t>{60, 40, 0}));
}

TEST_F(TableRow, AutosizeCellsTakeTheirContentsWidth) {
  // The measured width includes the cell's frame, and the frame is added once more.
  ZRichTextTableRow& row = Row("<tr><td autosize=1>word</td><td>rest");
  EXPECT_EQ(row.Cells[0]->ComputedWidth, Width("word") + 2 * 2 + 2 * 2);
  EXPECT_EQ(row.Cells[1]->ComputedWidth, 200 - row.Cells[0]->ComputedWidth);
}

TEST_F(TableRow, HeightsFollowTheContentTheGivenHeightAndTheLimit) {
  const int32_t line = bench.drawer.LineHeight(0);
  // The taller cell decides: two lines plus the default padding of 2 above and below.
  EXPECT_EQ(Row("<tr><td>a<p>b<td>c").Height, 2 * line + 4);
  EXPECT_EQ(Row("<tr height=100%><td>a", 200, 40).Height, 40);
  EXPECT_EQ(Row("<tr height=50%><td>a", 200, 100).Height, std::max(50, line + 4));
  EXPECT_EQ(Row("<tr height=60><td>a", 200, 40).Height, 40);
  EXPECT_EQ(Row("<tr height=60><td>a", 200, 100).Height, 60);
  ZRichTextTableRow& fixed = Row("<tr height=30><td>a<p>b<p>c");
  EXPECT_EQ(fixed.Measure(bench.context, 200, nullptr), 30);
  EXPECT_EQ(fixed.GetMinHeight(bench.context), 30);
  ZRichTextTableRow& free = Row("<tr><td>a<p>b<p>c");
  EXPECT_EQ(free.GetMinHeight(bench.context), 3 * line + 4);
  // The cell's limit is the row's less the frame.
  ZRichTextTableRow& limited = Row("<tr padding=5><td>a<p>b<p>c<p>d", 200, 2 * line + 10 + 4);
  // The row limit of 2 * line + 14, less the row's frame of 10 and the cell's of 4, leaves room
  // for two of the four paragraphs.
  EXPECT_EQ(limited.Cells[0]->Height, 2 * line + 4);
}

TEST_F(TableRow, MinimalAndUsedWidthsAskForTheRowThatFitsTheCells) {
  ZRichTextTableRow& row = Row("<tr cellspaces=6><td width=30 padding=0>x<td width=25%>longword<td>a");
  const int32_t cellMin = Width("longword") + 4;
  // The 25% cell needs a row whose quarter holds it, hence the division rounded up; the third cell
  // has the remaining 75% and asks for less. The fixed 30 and two gaps of 6 come on top.
  const int32_t expected = 30 + 6 * 2 + (cellMin * 100 + 24) / 25;
  EXPECT_EQ(row.GetMinWidth(bench.context), expected);
  int32_t used = 0;
  row.Measure(bench.context, 1000, &used);
  EXPECT_EQ(used, 30 + 12 + ((Width("longword") + 4) * 100 + 24) / 25);
  ZRichTextTableRow& empty = Row("<tr padding=4>");
  // A row without cells is only its frame, 2 * 4.
  EXPECT_EQ(empty.Measure(bench.context, 100, &used), 8);
  EXPECT_EQ(used, 8);
}

TEST_F(TableRow, CellsPaintSideBySideWithTheirVerticalAlignment) {
  // Two cells in a 60-pixel row; a 10 by 10 red block in the right one, which starts at
  // x = 100, lands at the top row given.
  struct Case {
    const char* valign;
    int32_t top;
  };
  // An empty valign lands where center does. A height of 10 in 60 pixels leaves 50, half of it
  // above the block when centred and all of it at the bottom.
  for (const Case& c : {Case{"top", 0}, Case{"center", 25}, Case{"", 25}, Case{"bottom", 50}}) {
    const std::string markup = std::string("<tr height=100%><td padding=0>a</td><td padding=0 valign=\"") + c.valign +
                               "\"><rectangle width=10 height=10>";
    bench.document.Blocks.Clear();
    bench.Read(markup.c_str());
    bench.Paint();
    EXPECT_EQ(bench.At(100, c.top), 0xFFFF0000u) << c.valign;
    EXPECT_EQ(bench.At(109, c.top + 9), 0xFFFF0000u) << c.valign;
    // The pixels above and below are probed only where the bitmap has them: there is no row -1
    // over top 0 and no row 60 under top 50.
    if (c.top > 0) {
      EXPECT_EQ(bench.At(100, c.top - 1), ZRichTextTestBench::kBack) << c.valign;
    }
    if (c.top < 50) {
      EXPECT_EQ(bench.At(100, c.top + 10), ZRichTextTestBench::kBack) << c.valign;
    }
    EXPECT_EQ(bench.At(110, c.top), ZRichTextTestBench::kBack) << c.valign;
    EXPECT_EQ(bench.At(99, c.top), ZRichTextTestBench::kBack) << c.valign;
  }
}

} // namespace
