/*
 * Runs the graph operations of the bitmap drawer on a small black canvas and compares the exact
 * set of pixels that changed. The canvas draws through a FillWatcher, whose override receives the
 * virtual polygon fill, notes the list it was handed and then passes the call on to the real fill.
 * So a test can check both the closed outline during the call and, afterwards, that the caller's
 * list is back to its own points. Curves and single pixels are checked by their pixel values
 * instead.
 */
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZGraphColors.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <utility>

namespace {

// Opaque black; a pixel counts as painted once it differs from this value, so painting with it
// would go unnoticed.
constexpr uint32_t kBack = 0xFF000000u;
constexpr uint32_t kInk = 0xFFFFFFFFu;

ZPointListF Curve(std::initializer_list<ZPointF> points) {
  ZPointListF list;
  for (ZPointF p : points) list.Append(p);
  return list;
}

using Pixels = std::set<std::pair<int, int>>;

// Each entry is a row y with its first and last x, both included: {5, 0, 8} stands for the nine
// pixels (0, 5) to (8, 5).
Pixels Rows(std::initializer_list<std::tuple<int, int, int>> rows) {
  Pixels out;
  for (auto [y, x0, x1] : rows)
    for (int x = x0; x <= x1; ++x) out.emplace(x, y);
  return out;
}

// A drawer that notes what its polygon fill is handed (and fills it).
class FillWatcher : public ZDrawerToZBitmap {
public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  using ZDrawerToZBitmap::FillPolygon;
  void FillPolygon(const ZPointListF& points, ZColor color, int32_t blendOp, ZPoint offset) override {
    // Noted before the fill runs, because the graph operation cuts the list back as soon as this
    // call has returned.
    handed = &points;
    count = points.Count();
    inlineDuringCall = points.IsInline();
    ZDrawerToZBitmap::FillPolygon(points, color, blendOp, offset);
  }
  const ZPointListF* handed = nullptr;
  int32_t count = 0;
  // Starts true, so a test that expects false also proves that the override was reached.
  bool inlineDuringCall = true;
};

struct Canvas {
  Canvas() : bitmap(16, 16), drawer(&bitmap) { bitmap.Fill(ZColor::FromValue(kBack)); }
  Pixels Painted() const {
    Pixels out;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (*bitmap.PixelAt(x, y) != kBack) out.emplace(x, y);
    return out;
  }
  // Declared before the drawer, which keeps a pointer to it.
  ZBitmap bitmap;
  FillWatcher drawer;
  ZGraphColors2 colors{ZColor(255, 0, 0), ZColor::FromValue(kInk)};
};

TEST(ZDrawerGraphs, FilledGraphsRunDownToTheBaseline) {
  struct Case {
    ZPointListF curve;
    int32_t baseline;
    Pixels pixels;
  };
  // In the first case the outline is closed through (8, 9) and (0, 9). Row 3 meets the slopes at x
  // = 2 and x = 6, hence {3, 2, 6}.
  const Case cases[] = {
      {Curve({{0, 5}, {4, 1}, {8, 5}}), 9,
       Rows({{1, 4, 4}, {2, 3, 5}, {3, 2, 6}, {4, 1, 7}, {5, 0, 8}, {6, 0, 8}, {7, 0, 8}, {8, 0, 8}, {9, 0, 8}})},
      // Crossing the baseline: both lobes and the dip below it are painted.
      {Curve({{0, 2}, {4, 8}, {8, 2}}), 5,
       Rows({{2, 0, 0}, {2, 8, 8}, {3, 0, 0}, {3, 8, 8}, {4, 0, 1}, {4, 7, 8}, {5, 0, 8}, {6, 3, 5}, {7, 4, 4},
             {8, 4, 4}})},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    // The operation appends to the list it is given, so it works on a copy and the table's curve
    // stays for the comparison.
    ZPointListF curve = c.curve;
    canvas.drawer.PaintHorizontalGraph(curve, c.baseline, &canvas.colors, 1, ZPoint(0, 0));
    EXPECT_EQ(canvas.Painted(), c.pixels);  // 61 and 22 pixels
    EXPECT_EQ(canvas.drawer.count, 5);  // the drawer's own fill got the closed outline
    ASSERT_EQ(curve.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(curve[i].y, c.curve[i].y);
  }
  // One point: nothing, the list as it was.
  Canvas canvas;
  ZPointListF one = Curve({{3, 3}});
  canvas.drawer.PaintHorizontalGraph(one, 9, &canvas.colors, 1, ZPoint(0, 0));
  EXPECT_TRUE(canvas.Painted().empty());
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(canvas.drawer.handed, nullptr);
}

TEST(ZDrawerGraphs, IntervalGraphsFillTheBandBetweenTwoCurves) {
  Canvas canvas;
  // The lower curve is appended backwards, giving (0, 2) to (8, 2), then (8, 6) to (0, 6): a
  // rectangle of 9 x 5 pixels. Appended forwards, the outline would cross itself.
  ZPointListF upper = Curve({{0, 2}, {4, 2}, {8, 2}});
  const ZPointListF lower = Curve({{0, 6}, {4, 6}, {8, 6}});
  canvas.drawer.PaintHorizontalIntervalGraph(upper, lower, ZColor::FromValue(kInk), 1, ZPoint(0, 0));
  Pixels band;
  for (int y = 2; y <= 6; ++y)
    for (int x = 0; x <= 8; ++x) band.emplace(x, y);
  EXPECT_EQ(canvas.Painted(), band);
  EXPECT_EQ(upper.Count(), 3);
  EXPECT_EQ(lower.Count(), 3);
  // An upper curve of one point paints nothing whatever the lower holds.
  Canvas empty;
  ZPointListF single = Curve({{0, 2}});
  empty.drawer.PaintHorizontalIntervalGraph(single, lower, ZColor::FromValue(kInk), 1, ZPoint(0, 0));
  EXPECT_TRUE(empty.Painted().empty());
  EXPECT_EQ(single.Count(), 1);
}

TEST(ZDrawerGraphs, AnInlineCurveGrowsForTheCallAndComesBack) {
  Canvas canvas;
  ZPointListF curve;
  // With the two baseline corners 31 points become 33, one more than the 32 that fit inline, so
  // the storage must move out for the call.
  for (int32_t i = 0; i < 31; ++i) curve.Append(ZPointF{i * 0.5, 3.0 + (i % 3)});
  ASSERT_TRUE(curve.IsInline());
  const ZPointListF before = curve;
  canvas.drawer.PaintHorizontalGraph(curve, 12, &canvas.colors, 1, ZPoint(0, 0));
  EXPECT_EQ(canvas.drawer.handed, &curve);
  EXPECT_EQ(canvas.drawer.count, 33);
  EXPECT_FALSE(canvas.drawer.inlineDuringCall);
  EXPECT_TRUE(curve.IsInline());
  ASSERT_EQ(curve.Count(), 31);
  for (int32_t i = 0; i < 31; ++i) {
    EXPECT_EQ(curve[i].x, before[i].x);
    EXPECT_EQ(curve[i].y, before[i].y);
  }
}

TEST(ZDrawerGraphs, CurvesAreDrawnAsSubPixelPolylinesWhateverThePenWidth) {
  const ZPointListF curve = Curve({{1, 1.5}, {5, 4.25}, {14, 2}});
  Canvas thin, wide, reference;
  // Only colour and blend operation reach the kernel, so widths 1 and 5 have to give identical
  // pixels.
  thin.drawer.PaintHorizontalPolyLine(curve, ZPen(ZColor::FromValue(kInk), 1, 1), ZPoint(1, 2));
  wide.drawer.PaintHorizontalPolyLine(curve, ZPen(ZColor::FromValue(kInk), 5, 1), ZPoint(1, 2));
  reference.drawer.PolyLineF(curve, ZPen(ZColor::FromValue(kInk), 1, 1), ZPoint(1, 2));
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(thin.bitmap.Pixels[i], reference.bitmap.Pixels[i]);
    EXPECT_EQ(wide.bitmap.Pixels[i], reference.bitmap.Pixels[i]);
  }
  EXPECT_FALSE(thin.Painted().empty());
}

TEST(ZDrawerGraphs, SetPixelStoresTheColourInsideTheClipOnly) {
  Canvas canvas;
  canvas.bitmap.SetClipRect(ZRect(2, 3, 9, 10));
  // Half transparent on purpose: the value must arrive unblended, alpha byte included.
  const ZColor half = ZColor::FromValue(0x80336699u);
  struct Case {
    ZPoint at;
    bool stored;
  };
  // The right and bottom edges belong to the clip: (9, 10) is stored, while x = 10 and y = 11 are
  // just outside.
  for (const Case& c : {Case{{9, 10}, true}, Case{{2, 3}, true}, Case{{10, 5}, false}, Case{{5, 11}, false},
                        Case{{1, 5}, false}, Case{{5, 2}, false}}) {
    canvas.drawer.SetPixel(c.at, half);
    EXPECT_EQ(*canvas.bitmap.PixelAt(c.at.x, c.at.y), c.stored ? 0x80336699u : kBack) << c.at.x << "," << c.at.y;
  }
}

} // namespace
