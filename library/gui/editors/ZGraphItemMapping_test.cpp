#include "library/gui/editors/ZGraphItemMapping.h"

#include "library/gui/drawer/ZDrawerToZBitmap.h"
#include "library/gui/graphics/ZBitmap.h"

#include <gtest/gtest.h>

namespace {

TEST(ZGraphItemMapping, TheVisibleRangeFillsTheRectangleYUp) {
  ZGraphItemMapping m;
  ZGraphItemMapping::Ranges r{-1.0, 3.0, -60.0, 0.0};
  ZGraphItemMapping::Zoom zoom{0.25, 0.75, 0.5, 1.0};
  const ZRect pixels(10, 20, 210, 120);
  m.Update(r, zoom, pixels, 0);
  EXPECT_DOUBLE_EQ(m.ToPixelX(-1.0), 10.0);
  EXPECT_DOUBLE_EQ(m.ToPixelX(3.0), 210.0);
  EXPECT_DOUBLE_EQ(m.ToPixelY(-60.0), 120.0);
  EXPECT_DOUBLE_EQ(m.ToPixelY(0.0), 20.0);
  EXPECT_DOUBLE_EQ(m.inverseRangeX, 0.25);
  // Following the zoom: X shows 0 .. 2, Y -30 .. 0.
  m.Update(r, zoom, pixels, ZGraphItemMapping::kFollowZoomX | ZGraphItemMapping::kFollowZoomY);
  EXPECT_DOUBLE_EQ(m.offsetX, 0.0);
  EXPECT_DOUBLE_EQ(m.ToPixelX(2.0), 210.0);
  EXPECT_DOUBLE_EQ(m.ToPixelY(-30.0), 120.0);
  EXPECT_DOUBLE_EQ(m.ToPixelY(-15.0), 70.0);
  EXPECT_DOUBLE_EQ(m.FromPixelX(110.0), 1.0);
  EXPECT_DOUBLE_EQ(m.FromPixelY(20.0), 0.0);
  // A range of no size maps everything to the origin instead of dividing by 0.
  m.Update(ZGraphItemMapping::Ranges{1.0, 1.0, 0.0, 1.0}, zoom, pixels, 0);
  EXPECT_DOUBLE_EQ(m.ToPixelX(5.0), 10.0);
}

TEST(ZGraphMarkers, LinesFadeOutwardsAndMarkersOutsideTheZoomAreSkipped) {
  ZBitmap target(101, 10);
  target.Fill(ZColor(0, 0, 0, 255));
  ZDrawerToZBitmap drawer(&target);
  const ZGraphMarker markers[] = {{0.5, 2, 1}, {0.05, 0, 0}, {0.95, 0, 0}};
  PaintGraphMarkers(drawer, ZRect(0, 0, 100, 9), markers, 3, 0.1, 0.9, ZColor(255, 255, 255, 240), false, true);
  // 0.5 of [0.1, 0.9] lands at x 50; the others are outside the zoom.
  // White blended over black: the red byte shows each line's alpha (240, 240 / 2, 240 / 3).
  auto red = [&](int32_t x) { return (*target.PixelAt(x, 5) >> 16) & 0xFF; };
  auto expected = [](uint32_t alpha) { return (255u * ((255u * (alpha + 1)) >> 8)) >> 8; };
  EXPECT_EQ(red(50), expected(240));
  EXPECT_EQ(red(49), expected(120));
  EXPECT_EQ(red(48), expected(80));
  EXPECT_EQ(red(51), expected(120));
  EXPECT_EQ(red(52), 0u);
  int32_t columns = 0;
  for (int32_t x = 0; x < 101; ++x) columns += red(x) != 0;
  EXPECT_EQ(columns, 4);
  for (int32_t y = 0; y < 10; ++y) EXPECT_NE(*target.PixelAt(50, y) & 0xFFFFFF, 0u) << y;
}

} // namespace
