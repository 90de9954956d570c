// The history graph's copies: rings unrolled in time order, empty rings, capacities.
#include "library/gui/ZHistoryGraph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// An empty copy has no element 0 to point at, so it becomes an empty vector through two null
// pointers.
std::vector<float> Values(const ZHistoryGraph& graph, int32_t which) {
  const ZAlignedArray<float>& v = graph.GetValues(which);
  return std::vector<float>(v.Count() > 0 ? &v[0] : nullptr, v.Count() > 0 ? &v[0] + v.Count() : nullptr);
}

// The second ring stays the same in every case, which shows that the first ring's start index does
// not leak into it.
TEST(ZHistoryGraph, UnrollsEachRingOldestFirst) {
  const float first[] = {10, 11, 12, 13, 14};
  const float second[] = {20, 21, 22};
  const struct {
    int32_t oldest;
    std::vector<float> expected;
  } cases[] = {
      {2, {12, 13, 14, 10, 11}},
      {0, {10, 11, 12, 13, 14}},
      {4, {14, 10, 11, 12, 13}},
      {5, {10, 11, 12, 13, 14}},   // outside the ring: read from the start
      {-1, {10, 11, 12, 13, 14}},
  };
  for (const auto& c : cases) {
    ZHistoryGraph graph;
    // Without this the second ring would not be unrolled at all.
    graph.SetTwoCurves(true);
    graph.SetSource(0, first, 5, c.oldest);
    graph.SetSource(1, second, 3, 1);
    graph.Unroll();
    EXPECT_EQ(Values(graph, 0), c.expected) << c.oldest;
    EXPECT_EQ(Values(graph, 1), (std::vector<float>{21, 22, 20})) << c.oldest;
  }
}

TEST(ZHistoryGraph, EmptyRingsLeaveASingleZero) {
  const float ring[] = {1, 2, 3};
  ZHistoryGraph graph;
  graph.SetTwoCurves(true);
  graph.SetSource(0, ring, 3, 0);
  graph.SetSource(1, ring, 3, 2);
  // This leaves 3, 1, 2 in the second copy, its oldest entry being at index 2.
  graph.Unroll();

  // An empty first ring stops there: the second copy keeps what it had.
  graph.SetSource(0, nullptr, 0, 0);
  // Unrolled, this would read 1, 2, 3; finding 3, 1, 2 afterwards proves the copy was not touched.
  graph.SetSource(1, ring, 3, 0);
  graph.Unroll();
  EXPECT_EQ(Values(graph, 0), std::vector<float>{0.0f});
  EXPECT_EQ(Values(graph, 1), (std::vector<float>{3, 1, 2}));

  graph.SetSource(0, ring, 3, 1);
  // A valid pointer with a count of 0 is as empty as a null one.
  graph.SetSource(1, ring, 0, 0);
  graph.Unroll();
  EXPECT_EQ(Values(graph, 0), (std::vector<float>{2, 3, 1}));
  EXPECT_EQ(Values(graph, 1), std::vector<float>{0.0f});
}

TEST(ZHistoryGraph, ASingleCurveLeavesTheSecondCopyAlone) {
  const float ring[] = {1, 2, 3, 4};
  ZHistoryGraph graph;
  graph.SetSource(0, ring, 4, 3);
  // The source is set, but two curves were not asked for, so the copy stays at its initial count
  // of 0.
  graph.SetSource(1, ring, 4, 0);
  graph.Unroll();
  EXPECT_EQ(Values(graph, 0), (std::vector<float>{4, 1, 2, 3}));
  EXPECT_EQ(graph.GetValues(1).Count(), 0);
}

TEST(ZHistoryGraph, CopyCapacityFollowsTheCount) {
  // Nine floats cover the largest step below, so each count reads inside the ring.
  std::vector<float> ring(9, 1.0f);
  ZHistoryGraph graph;
  const struct {
    int32_t count;
    int32_t capacity;
  } steps[] = {{2, 2}, {3, 4}, {5, 8}, {7, 8}, {9, 16}, {5, 8}, {1, 1}};
  for (const auto& s : steps) {
    graph.SetSource(0, ring.data(), s.count, 0);
    graph.Unroll();
    EXPECT_EQ(graph.GetValues(0).Count(), s.count);
    EXPECT_EQ(graph.GetValues(0).Capacity(), s.capacity) << s.count;
    // The first float must sit on a 32-byte boundary, whatever the capacity.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&graph.GetValues(0)[0]) % 32, 0u);
  }
}

} // namespace

// ---- Painting --------------------------------------------------------------------------

#include "library/gui/ZFillColors.h"
#include "library/gui/ZGraphEditor.h"
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

namespace {

// Paints into a small bitmap that the plot covers exactly, 10 columns by 21 rows. With the default
// range of 0 to 1, a value of 1 lands on row 0, 0.5 on row 10 and 0 on row 20. Fill and dots start
// switched off, so the ink comes from the white line alone unless a test asks for more.
class HistoryPaint : public ::testing::Test {
protected:
  HistoryPaint() : bitmap(10, 21) {
    bitmap.Fill(ZColor(0, 0, 0, 255));
    editor.PlotRect = ZRect(0, 0, 9, 20);
    graph.ownColor = ZColor(255, 255, 255, 255);
    graph.fillAlpha = 0;
    graph.dotAlpha = 0;
  }
  void Show(const std::vector<float>& values) {
    // The graph keeps a pointer to the ring, so the values live in the fixture rather than in the
    // argument.
    data = values;
    graph.SetSource(0, data.data(), int32_t(data.size()), 0);
    graph.Unroll();
    editor.AddGraph(graph);
    ZDrawerToZBitmap drawer(&bitmap);
    graph.Paint(editor, drawer);
  }
  int32_t InkInRow(int32_t y) {
    int32_t n = 0;
    // The mask drops the top eight bits, so the opaque black background counts as no ink.
    for (int32_t x = 0; x < 10; ++x) n += (*bitmap.PixelAt(x, y) & 0xFFFFFF) != 0;
    return n;
  }
  ZBitmap bitmap;
  ZGraphEditor editor;
  ZHistoryGraph graph;
  std::vector<float> data;
};

TEST_F(HistoryPaint, AHistoryLongerThanThePlotDrawsItsFirstEntriesOnePerColumn) {
  std::vector<float> values(10, 0.5f);
  values.resize(25, 1.0f); // beyond the plot's 10 columns: never drawn
  Show(values);
  EXPECT_EQ(InkInRow(10), 10);
  // The entries of 1 would have landed on this row.
  EXPECT_EQ(InkInRow(0), 0);
  EXPECT_EQ(graph.curve.Count(), 10);
  // Ten points over ten columns give a step of exactly 1.
  EXPECT_DOUBLE_EQ(graph.curve[3].x, 3.0);
}

TEST_F(HistoryPaint, ValuesOutsideTheRangeLandOnItsEdges) {
  // 5 is held to 1 and drawn on row 0; -3 is held to 0 and drawn on row 20.
  Show({5.0f, 5.0f, 5.0f, 5.0f, 5.0f, -3.0f, -3.0f, -3.0f, -3.0f, -3.0f});
  EXPECT_DOUBLE_EQ(graph.curve[0].y, 0.0);
  EXPECT_DOUBLE_EQ(graph.curve[9].y, 20.0);
  EXPECT_GT(InkInRow(0), 0);
  EXPECT_GT(InkInRow(20), 0);
}

TEST_F(HistoryPaint, NoFillLineOrDotsDrawsNothing) {
  graph.lineAlpha = 0;
  // A dot size alone draws nothing, because the fixture leaves the dots' alpha at 0.
  graph.dotSize = 3;
  Show({0.2f, 0.9f, 0.4f});
  for (int32_t y = 0; y < 21; ++y) EXPECT_EQ(InkInRow(y), 0) << y;
  // A fill down to the base line of 0 fills below the curve.
  graph.fillAlpha = 1.0f;
  Show(std::vector<float>(10, 0.5f));
  // The curve runs along row 10 and the base line along row 20, so row 15 lies inside the fill and
  // row 5 above it.
  EXPECT_EQ(InkInRow(15), 10);
  EXPECT_EQ(InkInRow(5), 0);
  // Hidden: nothing at all.
  bitmap.Fill(ZColor(0, 0, 0, 255));
  // The bitmap was blackened again just before, otherwise the fill painted above would still be
  // counted.
  graph.visible = false;
  Show(std::vector<float>(10, 0.5f));
  EXPECT_EQ(InkInRow(15), 0);
}

// The expected alpha combines the style's alpha with the item's own: 200 at half opacity is 100,
// and a style alpha of 255 then gives 255 * 101 >> 8 = 100. At opacity 0 the result is still 1.
TEST(ZGraphItem, TheColourIsTheStyleColourOrTheOwnOneAtTheOpacityAndNeverTransparent) {
  ZBitmap bitmap(1, 1);
  ZDrawerToZBitmap drawer(&bitmap);
  ZHistoryGraph item;
  const ZColor style = drawer.GetStdColor(item.colorIndex);
  EXPECT_EQ(item.GetColor(drawer).alpha, style.alpha <= 1 ? 1 : style.alpha);
  item.opacity = 0.0f;
  EXPECT_EQ(item.GetColor(drawer).alpha, 1);
  item.opacity = 0.5f;
  item.ownColor = ZColor(10, 20, 30, 200);
  const ZColor own = item.GetColor(drawer);
  EXPECT_EQ(own.red, 10);
  EXPECT_EQ(own.alpha, uint8_t((style.alpha * (100 + 1)) >> 8));
  double x0, x1, y0, y1;
  ZGraphItem plain;
  plain.GetRange(x0, x1, y0, y1);
  EXPECT_EQ(x1, 1.0);
  // Starting from 5 shows that GetMarker really writes its zeros.
  int32_t a = 5, b = 5;
  plain.GetMarker(a, b);
  EXPECT_EQ(a + b, 0);
  ZGraphEditor editor;
  ZStyleCursor* cursor = nullptr;
  EXPECT_EQ(plain.GetCursor(editor, 0, 0, cursor), -1);
}

// Half of 255 is 127.5 and is cut to 127; ten times that stops at 255, and a negative factor stops
// at 0.
TEST(ZFillColors, ScalingKeepsTheAlphaInItsRange) {
  ZFillColors fill(ZColor(1, 2, 3, 255), ZColor(1, 2, 3, 255));
  EXPECT_TRUE(fill.IsSolid());
  fill.ScaleAlpha(0.5);
  EXPECT_EQ(fill.GetColor1().alpha, 127);
  fill.ScaleAlpha(10.0);
  EXPECT_EQ(fill.GetColor2().alpha, 255);
  fill.ScaleAlpha(-1.0);
  EXPECT_EQ(fill.GetColor1().alpha, 0);
  // One step of difference in blue is enough for a fill not to be solid.
  EXPECT_FALSE(ZFillColors(ZColor(0, 0, 0), ZColor(0, 0, 1)).IsSolid());
}

} // namespace
