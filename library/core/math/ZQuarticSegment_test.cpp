/*
 * Checks placed shapes by evaluating the polynomial at the box's edges and middle, and the slope
 * and constant left by a box without usable width.
 */
#include "library/core/math/ZQuarticSegment.h"

#include <gtest/gtest.h>

namespace {

double ValueAt(const ZQuarticSegment& s, double x) {
  double u = x + s.offset;
  return (((s.c4 * u + s.c3) * u + s.c2) * u + s.c1) * u + s.c0;
}

TEST(ZQuarticSegment, PlacedShapeSpansItsBox) {
  // 6u² - 8u³ + 3u⁴: from 0 to 1 with flat ends.
  ZQuarticSegment s{0, 3, -8, 6, 0, 0};
  s.Place(2, 10, 4, 20);
  EXPECT_EQ(s.offset, -2);
  EXPECT_NEAR(ValueAt(s, 2), 10, 1e-12);
  EXPECT_NEAR(ValueAt(s, 4), 20, 1e-12);
  EXPECT_NEAR(ValueAt(s, 3), 10 + 10 * (6 * 0.25 - 8 * 0.125 + 3 * 0.0625), 1e-12);
}

TEST(ZQuarticSegment, NarrowBoxCountsAsMinimumWidth) {
  // Zero, negative and tiny widths all become 1e-5, so the slope is 1 / 1e-5 = 1e5.
  for (double x1 : {5.0, 4.0, 5.0 + 1e-7}) {
    ZQuarticSegment s{0, 0, 0, 0, 1, 0};
    s.Place(5, 0, x1, 1);
    EXPECT_DOUBLE_EQ(s.c1, 1e5) << x1;
    EXPECT_DOUBLE_EQ(s.c0, 0);
  }
}

} // namespace
