// The drawer's selection rectangle: corner order, fill and outline alphas.
#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StyleColours : ZDrawerToZBitmap {
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  ZColor GetStdColor(int32_t index) override { return index == 3 ? colour : ZColor(1, 1, 1); }
  ZColor colour = ZColor(0, 0, 255, 255);
};

std::vector<uint32_t> Paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZColor colour) {
  ZBitmap b;
  b.SetSize(20, 20);
  b.Fill(ZColor(0, 0, 0, 255));
  StyleColours d(&b);
  d.colour = colour;
  d.PaintSelectionRectangle(x1, y1, x2, y2, 3);
  return std::vector<uint32_t>(b.Pixels, b.Pixels + 400);
}

TEST(ZDrawerSelectionRectangle, CornersInAnyOrderDrawTheSameRectangle) {
  const std::vector<uint32_t> ordered = Paint(3, 4, 12, 15, ZColor(0, 0, 255));
  EXPECT_EQ(Paint(12, 15, 3, 4, ZColor(0, 0, 255)), ordered);
  EXPECT_EQ(Paint(12, 4, 3, 15, ZColor(0, 0, 255)), ordered);
  // Opaque outline in the style colour; a translucent inside; nothing outside.
  EXPECT_EQ(ordered[4 * 20 + 3] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(ordered[15 * 20 + 12] & 0xFFFFFF, 0x0000FFu);
  const uint32_t inside = ordered[8 * 20 + 7] & 0xFF;
  EXPECT_GT(inside, 0u);
  EXPECT_LT(inside, 0x40u);
  EXPECT_EQ(ordered[2 * 20 + 2] & 0xFFFFFF, 0u);
}

TEST(ZDrawerSelectionRectangle, FillAlphaIsFiftyOutOf256) {
  // Fill alpha ((255 + 1) x 50) >> 8 = 50 over black gives blue 50 (one of the drawer's
  // rounding steps either way); a style alpha of 0 fills nothing but still outlines.
  const std::vector<uint32_t> full = Paint(0, 0, 19, 19, ZColor(0, 0, 255, 255));
  EXPECT_NEAR(int(full[10 * 20 + 10] & 0xFF), 50, 1);
  const std::vector<uint32_t> none = Paint(0, 0, 19, 19, ZColor(0, 0, 255, 0));
  EXPECT_EQ(none[10 * 20 + 10] & 0xFFFFFF, 0u);
  EXPECT_EQ(none[0] & 0xFFFFFF, 0x0000FFu);
}

} // namespace
