/*
 * Checks the geometry methods of the style against hand-computed numbers. Each test starts from a
 * fresh fixture whose outer, inner and window borders all differ, so a result shows which pair was
 * used. The tests then alter the panel, the window or the border tables and compare rectangles,
 * sizes and hit tests. Edge cases cover a type without caption records, types past the end of the
 * table and borders at the int32 limits.
 */
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ZStyleGeometryTest : public ::testing::Test {
protected:
  // The panel has type 3 and so picks up the entries at index 3. Its size of 100 x 50 is the base
  // of the expected rectangles.
  void SetUp() override {
    style.outerBorders[3] = ZPoint(2, 3);
    style.innerBorders[3] = ZPoint(4, 5);
    style.Metrics[ZStyle::kMetricWindowBorderX] = 6;
    style.Metrics[ZStyle::kMetricWindowBorderY] = 7;
    style.captionHeight = 18;
    style.topBorder = 2;
    panel = box.Add(3, ZPoint(100, 50));
  }
  ZFrameStyle style;
  ZStyleTestWindow box;
  ZControl* panel = nullptr;
};

// Outer right is 100 - 1 - 2 = 97 and outer bottom 50 - 1 - 3 = 46. With a caption both tops
// become 18 + 2 = 20, and the outer height is 30 + 3 + 20 = 53, or 55 with the inner border of 5.
TEST_F(ZStyleGeometryTest, APanelsRectanglesLieInsideItsBorders) {
  ZRect outer, inner;
  style.GetClientRects(panel, outer, inner);
  EXPECT_EQ(outer, ZRect(2, 3, 97, 46));
  EXPECT_EQ(inner, ZRect(4, 5, 95, 44));
  panel->captionType = 2;
  style.GetClientRects(panel, outer, inner);
  EXPECT_EQ(outer.top, 20);
  EXPECT_EQ(inner.top, 20);
  ZPoint size;
  EXPECT_EQ(style.GetOuterSize(size, panel, 80, 30, false), ZPoint(84, 53));
  EXPECT_EQ(style.GetOuterSize(size, panel, 80, 30, true), ZPoint(88, 55));
  EXPECT_EQ(style.AddBorders(panel, false, 10), 14);
  EXPECT_EQ(style.AddBorders(panel, true, 10), 16);
  EXPECT_EQ(style.SubtractBorders(panel, true, 10), 4);
}

// The top is the bare caption height 18, without the 2 of topBorder, while the hit test reaches to
// 20. The outer size is 10 + 2 * 6 = 22 by 10 + 7 + 18 = 35.
TEST_F(ZStyleGeometryTest, AWindowUsesTheWindowBordersAndLeavesTheTopBorderOut) {
  ZControl* window = box.window;
  window->size = ZPoint(200, 100);
  window->captionType = 2;
  ZRect outer, inner;
  style.GetClientRects(window, outer, inner);
  EXPECT_EQ(outer, ZRect(6, 18, 193, 92));
  EXPECT_EQ(inner, outer);
  // The hit test adds the top border for windows too.
  EXPECT_TRUE(style.IsInCaption(window, ZPoint(5, 19)));
  EXPECT_FALSE(style.IsInCaption(window, ZPoint(5, 20)));
  ZPoint size;
  EXPECT_EQ(style.GetCaptionSize(size, window), ZPoint(0, 18));
  EXPECT_EQ(style.GetOuterSize(size, window, 10, 10, true), ZPoint(22, 35));
}

// The inner border of 5 sets both results: the size doubles it to 10, while the hit test ends
// before row 5. The button's top drops from 9 to 0 because a nonzero captionType applies even a
// zero height.
TEST_F(ZStyleGeometryTest, WithoutACaptionTheInnerBordersBoundTheCaptionArea) {
  ZPoint size;
  EXPECT_EQ(style.GetCaptionSize(size, panel), ZPoint(0, 10));
  EXPECT_TRUE(style.IsInCaption(panel, ZPoint(0, 4)));
  EXPECT_FALSE(style.IsInCaption(panel, ZPoint(0, 5)));
  // Types without caption records have no caption height.
  ZControl* button = box.Add(8, ZPoint(10, 10));
  button->captionType = 2;
  EXPECT_EQ(style.GetCaptionSize(size, button), ZPoint(0, 0));
  ZRect r(0, 9, 5, 5);
  style.ApplyCaptionTop(button, r);
  EXPECT_EQ(r.top, 0);
}

// Type 25 is out of range, so its border entry of -3 is ignored and the result is zero. Type 24 is
// still valid and returns its own layout border.
TEST_F(ZStyleGeometryTest, NegativeBordersReportTheirOverhang) {
  ZPoint o;
  style.outerBorders[3] = ZPoint(-3, -1);
  EXPECT_EQ(style.GetBorderOverhang(o, panel), ZPoint(6, 2));
  style.outerBorders[3] = ZPoint(4, 0);
  EXPECT_EQ(style.GetBorderOverhang(o, panel), ZPoint(0, 0));
  panel->controlType = 25;
  style.outerBorders[25] = ZPoint(-3, -3);
  EXPECT_EQ(style.GetBorderOverhang(o, panel), ZPoint(0, 0));
  style.DefaultLayoutBorders[24] = ZPoint(5, 6);
  EXPECT_EQ(style.GetDefaultLayoutBorder(o, panel), ZPoint(0, 0));
  panel->controlType = 24;
  EXPECT_EQ(style.GetDefaultLayoutBorder(o, panel), ZPoint(5, 6));
}

// The widths 100 and 30 must survive, since only the y parts are cleared.
TEST_F(ZStyleGeometryTest, ResettingAWindowHeightClearsBothHeights) {
  panel->collapsedSize = ZPoint(30, 12);
  style.ResetWindowHeight(panel);
  EXPECT_EQ(panel->size, ZPoint(100, 0));
  EXPECT_EQ(panel->collapsedSize, ZPoint(30, 0));
}

// Doubling either limit leaves the int32 range, so the sums clamp. The overhang of INT32_MIN would
// be 2^32 and stops at INT32_MAX, while the positive x border gives 0.
TEST_F(ZStyleGeometryTest, HostileBordersSaturate) {
  style.outerBorders[3] = ZPoint(INT32_MAX, INT32_MIN);
  ZPoint o;
  EXPECT_EQ(style.GetOuterSize(o, panel, INT32_MAX, 0, false), ZPoint(INT32_MAX, INT32_MIN));
  EXPECT_EQ(style.GetBorderOverhang(o, panel), ZPoint(0, INT32_MAX));
}

}  // namespace
